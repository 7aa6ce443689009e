#pragma once
// The firmware file (".abn"): records of ':' N address(2, little-endian) type data[N] check,
// where the 8-bit sum from N through the check byte is 0. Types: 0x20 information text
// "PRODUCT_VVV_C", 0x00 data (N/3 words of 3 bytes, least significant first, word i at address
// + 2i), 0x04 upper 16 bits of the address of the data records that follow, 0x01 end.
#include "link/byteorder.h"
#include "maintenance/core/pmengine.h"
#include "maintenance/core/pmgeometry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

inline constexpr uint8_t kAbnMark = ':';
inline constexpr uint8_t kAbnData = 0x00;
inline constexpr uint8_t kAbnEnd = 0x01;
inline constexpr uint8_t kAbnUpperAddress = 0x04;
inline constexpr uint8_t kAbnInfo = 0x20;
inline constexpr int kAbnHeaderBytes = 5;

struct AbnRecord {
    uint8_t bType = 0;
    uint16_t wAddress = 0;
    std::vector<uint8_t> data;
    size_t offset = 0; // where the record starts in the file
};

// Appends the record with its mark and check byte (data of at most 255 bytes).
void EncodeAbnRecord(const AbnRecord& record, std::vector<uint8_t>* out);
// The record's bytes as they stand in a file.
std::vector<uint8_t> AbnRecordBytes(const AbnRecord& record);

// Reads every record of a file held in memory. maxData is the longest data part allowed. 0 when
// the file is sound, else the row of the workers' texts: 8 a damaged or cut record, 10 a
// record whose check byte does not make the sum 0. A file that ends right after a header ends
// there as a complete file.
int ParseAbnFile(const std::vector<uint8_t>& bytes, uint32_t maxData,
                 std::vector<AbnRecord>* records);

// What the check of a whole file found.
struct AbnCheck {
    int iErrorRow = 0;    // 0 sound; else the workers' text row (8, 9 or 27)
    std::string fileCode; // row 9: the file's product code
    FileInfo info;        // the decoded information record
    uint32_t dwTotal = 0; // the sum of N over all records
};

// The checks before anything is written: one information record, first, naming this device's
// product; one end record, last; data and upper-address records present and bytes to send;
// data records of whole words at even addresses inside one page (else row 8); and at least one
// data record in the program (else row 27: such a file would change nothing but the mark).
AbnCheck CheckAbnRecords(const std::vector<AbnRecord>& records, const PmGeometry& geometry,
                         const uint8_t deviceCode[8]);

// The one walk of a file's addresses: calls visit(address, record) for every record but the
// upper-address ones, in file order. A data record's address is its full address: the upper 16
// bits come from the last upper-address record before it (0 before the first; one shorter than
// its two bytes changes nothing); the other records get the address in force. A visit that
// returns false ends the walk, and so false is returned; true when it went through.
template <typename Visit>
bool ForEachAbnRecord(const std::vector<AbnRecord>& records, Visit&& visit) {
    uint32_t address = 0;
    for (const AbnRecord& r : records) {
        if (r.bType == kAbnUpperAddress) {
            if (r.data.size() >= 2)
                address = (address & 0xFFFF) | (uint32_t{Le16(r.data.data())} << 16);
            continue;
        }
        if (r.bType == kAbnData)
            address = (address & 0xFFFF0000u) | r.wAddress;
        if (!visit(address, r))
            return false;
    }
    return true;
}

// The same walk, visiting the data records only.
template <typename Visit>
bool ForEachAbnData(const std::vector<AbnRecord>& records, Visit&& visit) {
    return ForEachAbnRecord(records, [&visit](uint32_t address, const AbnRecord& r) {
        return r.bType != kAbnData || visit(address, r);
    });
}

// A data record that the job writes and compares: words from the boot-loader end up to the
// program end (below lies the boot loader, beyond it no program memory).
inline bool AbnRecordInProgram(uint32_t address, const AbnRecord& record, const PmGeometry& g) {
    return address >= g.dwBootLoaderSize && address < g.dwProgramEnd && !record.data.empty();
}

// The information text of a record as DecodeFileInfo reads it.
int DecodeFileInfo(const AbnRecord& record, FileInfo* info);

} // namespace orv
