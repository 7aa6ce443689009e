#pragma once
// The program-memory transfer engine: firmware records go in one by one and come out as whole
// pages of 8 rows, with the words the file leaves out read back from the device first. The boot
// loader below the application is never written, and the MP flag word (the first word of the
// application) stays 0xFFFF while a job writes and becomes 0x1234 only at the end, so an
// interrupted job leaves the application marked invalid; a file that writes no page leaves the
// mark as it was.
#include "maintenance/core/pmgeometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace orv {

inline constexpr int kPmPageBufferBytes = 1536; // 8 rows of at most 64 words
inline constexpr uint16_t kMpFlagProgramming = 0xFFFF;
inline constexpr uint16_t kMpFlagComplete = 0x1234;
inline constexpr int kMaxCpuIndex = 3; // 4 would set the EEPROM bit of the cpu byte

// Record kinds handed to TcWriteOneRecord.
inline constexpr int kPmRecordEnd = 0;
inline constexpr int kPmRecordInfo = 1;
inline constexpr int kPmRecordData = 2;

// The information record of a firmware file, decoded.
struct FileInfo {
    uint8_t bProductCode[8] = {}; // zero-padded
    uint16_t wVersion = 0;
    uint8_t bCpuIndex = 0;
};

// Splits the information text of a record (text length in byte 1, text from byte 5; size is the
// whole record's size) into product, version and CPU index. 1 valid, 0 not.
int DecodeFileInfo(const uint8_t* record, size_t size, FileInfo* info);

// Product codes as the device and the files give them (8 bytes, blank- or NUL-padded) are the
// same code when they agree up to their padding.
bool SameProductCode(const uint8_t a[8], const uint8_t b[8]);
// The code as text: up to the first NUL, trailing blanks dropped.
std::string ProductCodeText(const uint8_t code[8]);

class CPmEngine {
public:
    // geometry: the target's program memory (FlashGeometryUsable); productCode: the target's
    // model code (descriptor bytes 1..8).
    CPmEngine(const PmGeometry& geometry, const uint8_t productCode[8]);

    // kind 1: information record (data: its text, count its length); kind 2: data record at
    // address (count bytes, 3 per word); kind 0: end of the file. skipConfigWords leaves the
    // two words below the program end as the device has them.
    int TcWriteOneRecord(const uint8_t* packet, int kind, uint8_t cpu, uint32_t address,
                         const uint8_t* data, uint8_t count, int skipConfigWords,
                         uint32_t wBootLoaderSize);
    int TcWrite8RowPM(const uint8_t* packet, uint8_t cpu, uint16_t high, uint16_t low,
                      const uint8_t* page);
    int TcRead8RowPM(const uint8_t* packet, uint8_t cpu, uint16_t high, uint16_t low,
                     uint8_t* page);
    int TcSetMpFlag(const uint8_t* packet, uint8_t cpu, uint16_t value, uint32_t wBootLoaderSize);
    void TcClearRowMap();

    // Called after every row that goes over the link (progress while a page is written).
    std::function<void()> onRow;
    // Counts the rows a file would cost without sending anything (read-backs read as erased).
    void SetDryRun(bool dryRun) { m_bDryRun = dryRun; }

private:
    int FlushPage(const uint8_t* packet, uint8_t cpu);
    uint32_t CurrentPage() const { return (uint32_t{m_wPageHigh} << 16) | m_wPageLow; }
    bool NoPage() const { return m_wPageHigh == 0xFFFF && m_wPageLow == 0xFFFF; }

    PmGeometry m_g;
    uint8_t m_TargetCode[8];
    uint16_t m_wPageHigh = 0xFFFF;
    uint16_t m_wPageLow = 0xFFFF;
    uint32_t m_dwPending = 0;
    int m_bFirstRecord = 1;
    bool m_bWrotePage = false;
    bool m_bDryRun = false;
    uint8_t m_Image[kPmPageBufferBytes] = {};
    uint8_t m_SlotMap[kPmPageBufferBytes] = {};
    uint8_t m_ReadBack[kPmPageBufferBytes] = {};
    uint32_t m_BootLoaderSize = 0xFFFFFFFF;
};

} // namespace orv
