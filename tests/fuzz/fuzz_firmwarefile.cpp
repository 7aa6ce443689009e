// The firmware file (".abn") as the upgrade page and the programming job read it: whatever the
// file holds, the page's first-record check and the job's record reader accept or refuse it with
// one of their rows; records that were read encode back to the very bytes they came from; a file
// that passes every check goes through the program-memory engine (without the link) with no
// write outside its page image.
#include "tests/fuzz/fuzztarget.h"

#include "link/resultcodes.h"
#include "maintenance/core/firmwarefile.h"
#include "maintenance/core/upgraderules.h"
#include "tests/support/firmwarebuilder.h"

#include <cstring>

using namespace orv;

namespace {

const uint8_t kCode[8] = {'M', 'X', '0', '8', '0', '8', ' ', ' '};

// The test devices' program memory (rows of 128 address units, boot loader to 0x400) and a
// family with short rows, six configuration words and its boot loader to 0x800.
PmGeometry Geometry(uint8_t bootEnd64, uint8_t row4, uint16_t end64, uint16_t deviceId) {
    NodeDescriptor d;
    d.bBootLoaderEnd64 = bootEnd64;
    d.bRowSize4 = row4;
    d.wProgramEnd64 = end64;
    d.wDeviceId = deviceId;
    return MakeFlashGeometry(d);
}
const PmGeometry kGeometries[] = {Geometry(16, 32, 0x2B0, 0x0400), Geometry(32, 8, 0x100, 0x1000)};

bool SameRecords(const std::vector<AbnRecord>& a, const std::vector<AbnRecord>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].bType != b[i].bType || a[i].wAddress != b[i].wAddress || a[i].data != b[i].data ||
            a[i].offset != b[i].offset)
            return false;
    return true;
}

// The program pass as the job makes it, with the engine's dry run in place of the link.
void DryProgram(const std::vector<AbnRecord>& records, const PmGeometry& g, uint8_t cpu) {
    for (int skipConfig = 0; skipConfig < 2; ++skipConfig) {
        CPmEngine engine(g, kCode);
        engine.SetDryRun(true);
        uint64_t rows = 0;
        engine.onRow = [&rows] { ++rows; };
        const uint32_t boot = g.dwBootLoaderSize;
        uint32_t address = 0;
        for (const AbnRecord& r : records) {
            const uint8_t n = static_cast<uint8_t>(r.data.size());
            int rc = Err_None;
            if (r.bType == kAbnInfo) {
                rc = engine.TcWriteOneRecord(nullptr, kPmRecordInfo, cpu, 0, r.data.data(), n,
                                             skipConfig, boot);
            } else if (r.bType == kAbnEnd) {
                const uint64_t before = rows;
                rc = engine.TcWriteOneRecord(nullptr, kPmRecordEnd, cpu, 0, nullptr, 0, skipConfig,
                                             boot);
                // A checked file ends with the mark written, never with the mark left erased.
                ORV_FUZZ_CHECK(rows > before);
            } else if (r.bType == kAbnUpperAddress) {
                address =
                    (address & 0xFFFF) | (uint32_t{r.data[0]} << 16) | (uint32_t{r.data[1]} << 24);
            } else if (r.bType == kAbnData) {
                address = (address & 0xFFFF0000u) | r.wAddress;
                if (address >= boot)
                    rc = engine.TcWriteOneRecord(nullptr, kPmRecordData, cpu, address,
                                                 r.data.data(), n, skipConfig, boot);
            }
            // A checked file is never refused by the engine.
            ORV_FUZZ_CHECK(rc == Err_None);
        }
    }
}

} // namespace

std::vector<orvfuzz::Input> orvfuzz::Seeds() {
    // A small image for each geometry, one that lies beyond the program end and crosses into the
    // next 64 K of addresses, the same after a program, and a file cut right after a record
    // header (read as complete).
    Input cut = orvtest::BuildFirmware("MX0808_106_0", 0x400, 40, 192, 3);
    cut.insert(cut.end(), {':', 0x03, 0x00, 0x00, 0x00});
    const Input far = orvtest::BuildFirmware("MX0808_106_1", 0xFF00, 400, 192, 9);
    Input mixed = orvtest::BuildFirmware("MX0808_106_1", 0x400, 100, 192, 4);
    const size_t endRecord = kAbnHeaderBytes + 1, infoRecord = kAbnHeaderBytes + 12 + 1;
    mixed.erase(mixed.end() - static_cast<long>(endRecord), mixed.end());
    mixed.insert(mixed.end(), far.begin() + infoRecord, far.end());
    return {orvtest::BuildFirmware("MX0808_106_0", 0x400, 300, 192, 5),
            orvtest::BuildFirmware("MX0808_201_2", 0x800, 200, 48, 7), far, mixed, cut};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    FileInfo pageInfo;
    const int first = CheckAbnFirstRecord(bytes, &pageInfo);
    ORV_FUZZ_CHECK(first >= 0 && first <= 9);

    for (const PmGeometry& g : kGeometries) {
        ORV_FUZZ_CHECK(FlashGeometryUsable(g));
        std::vector<AbnRecord> records;
        const int parsed = ParseAbnFile(bytes, g.dwWriteRowBytes, &records);
        ORV_FUZZ_CHECK(parsed == 0 || parsed == 8 || parsed == 10);
        if (parsed != 0)
            continue;

        // Load, save, load: the records are the file (a bare header at the end is dropped).
        std::vector<uint8_t> again;
        for (const AbnRecord& r : records) {
            ORV_FUZZ_CHECK(r.data.size() <= g.dwWriteRowBytes);
            ORV_FUZZ_CHECK(r.offset == again.size());
            EncodeAbnRecord(r, &again);
        }
        const size_t rest = bytes.size() - again.size();
        ORV_FUZZ_CHECK(again.size() <= bytes.size() && (rest == 0 || rest == kAbnHeaderBytes));
        ORV_FUZZ_CHECK(std::equal(again.begin(), again.end(), bytes.begin()));
        std::vector<AbnRecord> reread;
        ORV_FUZZ_CHECK(ParseAbnFile(again, g.dwWriteRowBytes, &reread) == 0);
        ORV_FUZZ_CHECK(SameRecords(records, reread));

        const AbnCheck check = CheckAbnRecords(records, g, kCode);
        ORV_FUZZ_CHECK(check.iErrorRow == 0 || check.iErrorRow == 8 || check.iErrorRow == 9 ||
                       check.iErrorRow == 27);
        if (check.iErrorRow != 0)
            continue;
        // The page and the job read the same information record.
        ORV_FUZZ_CHECK(first == 0);
        ORV_FUZZ_CHECK(std::memcmp(pageInfo.bProductCode, check.info.bProductCode, 8) == 0 &&
                       pageInfo.wVersion == check.info.wVersion &&
                       pageInfo.bCpuIndex == check.info.bCpuIndex);
        ORV_FUZZ_CHECK(check.dwTotal > 0);
        DryProgram(records, g, check.info.bCpuIndex);
    }
    return 0;
}
