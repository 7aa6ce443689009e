/*
 * Turns firmware files into records and back, and judges whether the records suit a device.
 * ParseAbnFile looks at framing and byte sums alone; CheckAbnRecords then takes its records and
 * tests their order, product code and page limits, and uses the header's address walk for the last
 * test. Both report a text row, with 0 for a sound file.
 */
#include "maintenance/core/firmwarefile.h"

namespace orv {

void EncodeAbnRecord(const AbnRecord& record, std::vector<uint8_t>* out) {
    // N is a single byte in the file, so longer data is cut to 255 bytes; otherwise the count
    // would wrap and disagree with the data.
    const size_t n = record.data.size() > 255 ? 255 : record.data.size();
    const size_t start = out->size();
    out->push_back(kAbnMark);
    out->push_back(static_cast<uint8_t>(n));
    uint8_t address[2];
    PutLe16(address, record.wAddress);
    out->insert(out->end(), address, address + 2);
    out->push_back(record.bType);
    out->insert(out->end(), record.data.begin(), record.data.begin() + static_cast<long>(n));
    uint8_t sum = 0;
    // Summing begins after the mark, and from start because out may already hold earlier records.
    // An end record at address 0 without data sums to 1 and gets the check byte 0xFF.
    for (size_t i = start + 1; i < out->size(); ++i)
        sum = static_cast<uint8_t>(sum + (*out)[i]);
    out->push_back(static_cast<uint8_t>(0x100 - sum));
}

std::vector<uint8_t> AbnRecordBytes(const AbnRecord& record) {
    std::vector<uint8_t> out;
    EncodeAbnRecord(record, &out);
    return out;
}

int ParseAbnFile(const std::vector<uint8_t>& bytes, uint32_t maxData,
                 std::vector<AbnRecord>* records) {
    records->clear();
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t left = bytes.size() - pos;
        if (left < static_cast<size_t>(kAbnHeaderBytes))
            return 8;
        const uint8_t* h = bytes.data() + pos;
        if (h[0] != kAbnMark || h[1] > maxData)
            return 8;
        const size_t n = h[1];
        if (left == static_cast<size_t>(kAbnHeaderBytes))
            return 0; // nothing after the header: the file ends there
        // The extra 1 is the check byte: a record with N = 3 needs 5 + 3 + 1 = 9 bytes.
        if (left < kAbnHeaderBytes + n + 1)
            return 8;
        uint8_t sum = 0;
        for (size_t i = 1; i < kAbnHeaderBytes + n + 1; ++i)
            sum = static_cast<uint8_t>(sum + h[i]);
        if (sum != 0)
            return 10;
        AbnRecord r;
        r.bType = h[4];
        r.wAddress = Le16(h + 2);
        r.data.assign(h + kAbnHeaderBytes, h + kAbnHeaderBytes + n);
        r.offset = pos;
        records->push_back(std::move(r));
        pos += kAbnHeaderBytes + n + 1;
    }
    return 0;
}

int DecodeFileInfo(const AbnRecord& record, FileInfo* info) {
    // The other overload reads raw file bytes, so the record is first encoded again with its mark
    // and check byte.
    std::vector<uint8_t> raw = AbnRecordBytes(record);
    return DecodeFileInfo(raw.data(), raw.size(), info);
}

AbnCheck CheckAbnRecords(const std::vector<AbnRecord>& records, const PmGeometry& g,
                         const uint8_t deviceCode[8]) {
    AbnCheck c;
    unsigned seen = 0;
    int infoCount = 0, endCount = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const AbnRecord& r = records[i];
        c.dwTotal += static_cast<uint32_t>(r.data.size());
        switch (r.bType) {
        case kAbnInfo:
            ++infoCount;
            if (i != 0 || !DecodeFileInfo(r, &c.info)) {
                c.iErrorRow = 8;
                return c;
            }
            if (!SameProductCode(c.info.bProductCode, deviceCode)) {
                c.iErrorRow = 9;
                c.fileCode = ProductCodeText(c.info.bProductCode);
                return c;
            }
            // seen gathers one bit per required type: 1 information, 2 data, 4 end, 8 upper
            // address. The final test wants 0x0F, which is all four.
            seen |= 1;
            break;
        case kAbnData: {
            const size_t n = r.data.size();
            const uint32_t offset = r.wAddress & g.dwPageOffsetMask;
            // A word takes 3 bytes in the file but 2 addresses in the device: 192 bytes are 64
            // words and span 128 addresses, which may not run past the page end.
            if (n % 3 != 0 || (r.wAddress & 1) != 0 || offset + n / 3 * 2 > g.dwPageSize) {
                c.iErrorRow = 8;
                return c;
            }
            seen |= 2;
            break;
        }
        case kAbnEnd:
            ++endCount;
            if (i + 1 != records.size()) {
                c.iErrorRow = 8;
                return c;
            }
            seen |= 4;
            break;
        case kAbnUpperAddress:
            if (r.data.size() < 2) {
                c.iErrorRow = 8;
                return c;
            }
            seen |= 8;
            break;
        default:
            break; // checked and counted, otherwise ignored
        }
    }
    if (seen != 0x0F || c.dwTotal == 0 || infoCount != 1 || endCount != 1) {
        c.iErrorRow = 8;
        return c;
    }
    bool program = false;
    // The walk stops at the first record inside the program, so program stays true once it is set.
    ForEachAbnData(records, [&](uint32_t address, const AbnRecord& r) {
        program = AbnRecordInProgram(address, r, g);
        return !program; // one is enough
    });
    if (!program)
        c.iErrorRow = 27;
    return c;
}

} // namespace orv
