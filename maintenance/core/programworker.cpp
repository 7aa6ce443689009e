/*
 * Runs one upgrade job from start to outcome: programming and verifying firmware, or programming,
 * verifying or saving the EEPROM. Run reads the node descriptor, hands over to Firmware or Eeprom,
 * and builds the outcome from the message, icon, last result and stop flag that the passes leave
 * in the members. The file is read and checked before anything is programmed, and a program pass
 * is followed by a verify pass over the same data. The passes return false to end the job, and
 * they ask the job control before each record or block, so a stop falls between transfers.
 */
#include "maintenance/core/programworker.h"

#include "link/common.h"
#include "link/linkhooks.h"
#include "link/tcframe.h"
#include "link/tuningcontrol.h"
#include "maintenance/core/eepromimage.h"
#include "maintenance/core/firmwarefile.h"
#include "maintenance/core/imagefile.h"
#include "maintenance/core/upgradetexts.h"
#include "platform/trace.h"
#include "session/workermsg.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace orv {

namespace {

// A packet without layers is the device on the link.
const uint8_t* Packet(const uint8_t* packet) {
    return packet[0] ? packet : nullptr;
}

// The job's progress in whatever units it counts, reported only when the bar's position moves.
class ProgressCounter {
public:
    explicit ProgressCounter(IJobReport& report) : m_report(report) {}
    void Start(uint64_t total) {
        // The total has to be set before a pass starts, because the passes only add to it.
        m_total = total;
        m_done = 0;
    }
    void Add(uint64_t n) {
        m_done += n;
        Show();
    }
    void Show() {
        // Capping at the total keeps the bar from passing 1000 if more steps are made than were
        // counted. 50 of 200 steps give 250, and a total of 0 shows 0.
        const int permille =
            m_total ? static_cast<int>(std::min<uint64_t>(m_done, m_total) * 1000 / m_total) : 0;
        if (permille != m_iShown) {
            m_iShown = permille;
            m_report.ProgressPermille(permille);
        }
    }

private:
    IJobReport& m_report;
    uint64_t m_total = 0;
    uint64_t m_done = 0;
    // No position equals -1, so the first Show always reports.
    int m_iShown = -1;
};

// One run of the job.
class ProgramJob {
public:
    ProgramJob(const UpgradeParam& job, JobControl& control, IJobReport& report)
        : m_job(job), m_control(control), m_report(report), m_progress(report) {}

    UpgradeOutcome Run();

private:
    // The message of an ending job; false so that the passes can return it.
    bool Fail(int row) {
        // Only the message and icon are set here; m_iLast stays with the caller, which stores the
        // link result or the mismatch code itself.
        m_text = LocalText(g_WorkerMsg, row);
        m_icon = MsgIcon::Stop;
        return false;
    }
    bool FailText(std::string text) {
        m_text = std::move(text);
        m_icon = MsgIcon::Stop;
        return false;
    }
    bool Pause() {
        if (m_control.CheckPoint())
            return true;
        // A stop and a failure both return false from the passes; this flag is how Run tells them
        // apart.
        m_bStopped = true;
        return false;
    }
    bool Firmware();
    bool FirmwareProgram(const std::vector<AbnRecord>& records);
    bool FirmwareVerify(const std::vector<AbnRecord>& records, bool markInFile);
    bool MarkMismatch(uint32_t address, uint8_t fileUpper, const uint8_t* device);
    int WriteRecord(CPmEngine& engine, uint32_t address, const AbnRecord& record);
    uint64_t CountProgramRows(const std::vector<AbnRecord>& records);
    bool Eeprom();

    const UpgradeParam& m_job;
    JobControl& m_control;
    IJobReport& m_report;
    ProgressCounter m_progress;
    std::string m_text;
    MsgIcon m_icon = MsgIcon::Information;
    int m_iLast = Err_None;
    bool m_bStopped = false;
    FileInfo m_info;
};

// One record of a program pass into the engine: the information and end records, and the data
// records from the boot-loader end up (the boot loader stays as it is).
int ProgramJob::WriteRecord(CPmEngine& engine, uint32_t address, const AbnRecord& r) {
    const uint32_t boot = m_job.geometry.dwBootLoaderSize;
    const uint8_t cpu = m_info.bCpuIndex;
    const uint8_t n = static_cast<uint8_t>(r.data.size());
    switch (r.bType) {
    case kAbnInfo:
        return engine.TcWriteOneRecord(nullptr, kPmRecordInfo, cpu, 0, r.data.data(), n,
                                       m_job.bNoConfigWords, boot);
    case kAbnEnd:
        return engine.TcWriteOneRecord(nullptr, kPmRecordEnd, cpu, 0, nullptr, 0,
                                       m_job.bNoConfigWords, boot);
    case kAbnData:
        if (address < boot)
            return Err_None;
        return engine.TcWriteOneRecord(nullptr, kPmRecordData, cpu, address, r.data.data(), n,
                                       m_job.bNoConfigWords, boot);
    default:
        // Record types not handled here count as success, so they don't end the pass.
        return Err_None;
    }
}

// The rows a program pass will move: the same pass with an engine that leaves the link alone.
uint64_t ProgramJob::CountProgramRows(const std::vector<AbnRecord>& records) {
    // A separate engine keeps the count apart from the real pass, while the shared WriteRecord
    // makes both take the same decisions. A file that exactly fills the first application page,
    // with no words skipped, costs 24 rows: 8 to write the page, then 8 read and 8 written to set
    // the mark.
    CPmEngine dry(m_job.geometry, m_job.nodeDesc.Product_Code);
    dry.SetDryRun(true);
    uint64_t rows = 0;
    dry.onRow = [&rows] { ++rows; };
    ForEachAbnRecord(records, [&](uint32_t address, const AbnRecord& r) {
        // The result is ignored, since this pass only estimates; the real pass stops at the first
        // error.
        WriteRecord(dry, address, r);
        return true;
    });
    return rows;
}

bool ProgramJob::FirmwareProgram(const std::vector<AbnRecord>& records) {
    ORV_TRACE("\r\nProgramming ...\r\n\r\n");
    CPmEngine engine(m_job.geometry, m_job.nodeDesc.Product_Code);
    // One step per row matches the unit CountProgramRows counts in.
    engine.onRow = [this] { m_progress.Add(1); };
    return ForEachAbnRecord(records, [&](uint32_t address, const AbnRecord& r) {
        if (!Pause())
            return false;
        const int rc = WriteRecord(engine, address, r);
        // Stored before the test, so that Run has the code of the failing record.
        m_iLast = rc;
        if (rc != Err_None)
            return FailText(FormatText(LocalText(g_WorkerMsg, 11), rc));
        return true;
    });
}

// The MP flag word: its low 16 bits hold the engine's mark of a whole program, whatever the file
// holds there (a job cut before its end left 0xFFFF, and the device would not start); only the
// upper byte is the file's. Ends the job when the mark is not there.
bool ProgramJob::MarkMismatch(uint32_t address, uint8_t fileUpper, const uint8_t* d) {
    // The word is held low byte first, so 0x1234 is expected as 0x34 in d[0] and 0x12 in d[1].
    const uint8_t markLow = kMpFlagComplete & 0xFF;
    const uint8_t markHigh = kMpFlagComplete >> 8;
    // The sense is the reverse of the passes: false means the mark is there, and callers end the
    // job on true.
    if (d[0] == markLow && d[1] == markHigh)
        return false;
    m_text = FormatText(LocalText(g_WorkerMsg, 26), address, fileUpper, markHigh, markLow, d[2],
                        d[1], d[0]);
    ORV_TRACE("%s", m_text.c_str());
    m_icon = MsgIcon::Stop;
    m_iLast = Err_Verify_Mismatch;
    return true;
}

bool ProgramJob::FirmwareVerify(const std::vector<AbnRecord>& records, bool markInFile) {
    ORV_TRACE("\r\nVerifying code ...\r\n\r\n");
    const PmGeometry& g = m_job.geometry;
    const uint32_t boot = g.dwBootLoaderSize;
    const uint32_t end = g.dwProgramEnd;
    // Words below this address are compared in all three bytes, words above it in the low two, and
    // the word at it not at all. With a program end of 0x2000 and a span of 4 it is 0x1FFA, so
    // 0x1FFC and 0x1FFE get the two-byte comparison.
    const uint32_t skipped = end - (g.dwConfigWordsSpan + 2);
    if (!markInFile) {
        // The file leaves the mark's word out, and the device still starts only with the mark:
        // read it on its own (its upper byte is then whatever the device holds).
        if (!Pause())
            return false;
        uint8_t word[3] = {};
        const int rc = TcReadPM(nullptr, m_info.bCpuIndex, boot, word, sizeof word);
        // This is the extra read that Firmware adds to the total when the file has no record at
        // the mark.
        m_progress.Add(1);
        m_iLast = rc;
        if (rc != Err_None)
            return FailText(FormatText(LocalText(g_WorkerMsg, 12), rc));
        // The device's own upper byte is passed as the file's, so the message shows no difference
        // there.
        if (MarkMismatch(boot, word[2], word))
            return false;
    }
    // Below the boot-loader end nothing was written; at the program end nothing could be.
    return ForEachAbnData(records, [&](uint32_t address, const AbnRecord& r) {
        if (!Pause())
            return false;
        // Firmware counts its reads with the same test; the two must agree or the bar ends in the
        // wrong place.
        if (!AbnRecordInProgram(address, r, g))
            return true;
        // The length is cast to 8 bits, so 256 bytes hold any reply.
        uint8_t device[256] = {};
        const uint8_t n = static_cast<uint8_t>(r.data.size());
        const int rc = TcReadPM(nullptr, m_info.bCpuIndex, address, device, n);
        m_progress.Add(1);
        m_iLast = rc;
        if (rc != Err_None)
            return FailText(FormatText(LocalText(g_WorkerMsg, 12), rc));
        for (uint32_t i = 0; i < n / 3u; ++i) {
            const uint32_t a = address + 2 * i;
            const uint8_t* f = r.data.data() + 3 * i;
            const uint8_t* d = device + 3 * i;
            if (m_job.bNoConfigWords && end >= 4 && a >= end - 4)
                continue; // the job left the device's configuration words alone
            std::string text;
            if (a == boot) {
                // MarkMismatch has already set the message, icon and result, so there is nothing
                // to add.
                if (MarkMismatch(a, f[2], d))
                    return false;
                // The message shows the mark as the expected low bytes, not what the file has
                // there, because the engine replaced those.
                if (f[2] != d[2])
                    text = FormatText(LocalText(g_WorkerMsg, 25), a, f[2], kMpFlagComplete >> 8,
                                      kMpFlagComplete & 0xFF, d[2], d[1], d[0]);
            } else if (a < skipped) {
                if (std::memcmp(f, d, 3) != 0)
                    text = FormatText(LocalText(g_WorkerMsg, 25), a, f[2], f[1], f[0], d[2], d[1],
                                      d[0]);
            } else if (a > skipped) {
                if (f[0] != d[0] || f[1] != d[1])
                    text = FormatText(LocalText(g_WorkerMsg, 13), a, f[1], f[0], d[1], d[0]);
            }
            if (!text.empty()) {
                ORV_TRACE("%s", text.c_str());
                // The read itself succeeded, so the mismatch code has to replace its Err_None. The
                // first difference ends the job.
                m_iLast = Err_Verify_Mismatch;
                return FailText(text);
            }
        }
        return true;
    });
}

bool ProgramJob::Firmware() {
    const PmGeometry& g = m_job.geometry;
    // Tested first because the masks, row sizes and page buffers used from here on depend on it.
    if (!FlashGeometryUsable(g))
        return FailText(LocalText(g_UpgradeRefusal, 4));
    std::vector<uint8_t> bytes;
    const FileReadResult read = ReadWholeFile(m_job.szFileName, &bytes);
    if (read == FileReadResult::CannotOpen)
        return FailText(FormatText(LocalText(g_WorkerMsg, 15), m_job.szFileName.c_str()));
    if (read == FileReadResult::ReadFailed)
        return Fail(14);
    if (read == FileReadResult::TooLarge)
        return Fail(8);

    ORV_TRACE("\r\nVerifying ABN file ...\r\n\r\n");
    std::vector<AbnRecord> records;
    const int parsed = ParseAbnFile(bytes, g.dwWriteRowBytes, &records);
    // A nonzero parse result is itself the row of the message to show.
    if (parsed != 0)
        return Fail(parsed);
    const AbnCheck check = CheckAbnRecords(records, g, m_job.nodeDesc.Product_Code);
    // Row 9 is handled apart because its text takes the two product codes, the file's and the
    // device's.
    if (check.iErrorRow == 9)
        return FailText(FormatText(LocalText(g_WorkerMsg, 9), check.fileCode.c_str(),
                                   ProductCodeText(m_job.nodeDesc.Product_Code).c_str()));
    if (check.iErrorRow != 0)
        return Fail(check.iErrorRow);
    // Must be set before counting or either pass, as they all take the CPU index from it.
    m_info = check.info;

    // This walk moves nothing over the link; it finds how many reads the verify pass will make and
    // whether a record starts at the mark's address.
    uint64_t verifyReads = 0;
    bool markInFile = false;
    ForEachAbnData(records, [&](uint32_t address, const AbnRecord& r) {
        if (AbnRecordInProgram(address, r, g)) {
            ++verifyReads;
            markInFile = markInFile || address == g.dwBootLoaderSize;
        }
        return true;
    });
    if (!markInFile)
        ++verifyReads; // the mark is read on its own
    const bool program = m_job.bOperation == kUpgradeProgram;
    // One bar covers both passes: 24 rows to program and 9 reads to verify make 33 steps, while
    // verifying alone makes 9.
    m_progress.Start((program ? CountProgramRows(records) : 0) + verifyReads);
    if (program && !FirmwareProgram(records))
        return false;
    return FirmwareVerify(records, markInFile);
}

bool ProgramJob::Eeprom() {
    const uint32_t size = m_job.dwEepromBytes;
    // Without a size there would be no blocks, and the job would end as a success having done
    // nothing.
    if (size == 0)
        return FailText(LocalText(g_UpgradeRefusal, 5));
    const char* path = m_job.szFileName.c_str();
    const bool backup = m_job.bOperation == kUpgradeBackup;
    const bool program = m_job.bOperation == kUpgradeProgram;
    std::vector<uint8_t> file;
    if (!backup) {
        const FileReadResult read = ReadWholeFile(m_job.szFileName, &file);
        if (read == FileReadResult::CannotOpen)
            return FailText(FormatText(LocalText(g_WorkerMsg, 15), path));
        if (read != FileReadResult::Ok)
            return FailText(FormatText(LocalText(g_WorkerMsg, 17), path));
        // The file may have changed since the page looked at it.
        if (!EepromImageFits(file, size))
            return FailText(FormatText(GetPlainText(g_UpgradeMsg, 11, g_bLanguage), path));
    } else {
        // A backup starts with the header and appends the blocks in address order, which gives the
        // same layout that programming and verifying read.
        file.assign(kEepromMagic, kEepromMagic + kEepromHeaderBytes);
    }
    // Rounded up so that a partial last block counts. If a block had 64 bytes, 100 bytes would
    // make 2 blocks, and blockBytes would give 64 and 36.
    const uint32_t blocks = (size + kEepromBlockBytes - 1) / kEepromBlockBytes;
    // Programming goes over the blocks twice, once to write and once to compare.
    m_progress.Start(uint64_t{blocks} * (program ? 2 : 1));
    auto blockBytes = [size](uint32_t address) {
        return static_cast<uint8_t>(std::min<uint32_t>(kEepromBlockBytes, size - address));
    };

    if (program) {
        ORV_TRACE("\r\nnProgramming ...\r\n");
        for (uint32_t address = 0; address < size; address += kEepromBlockBytes) {
            if (!Pause())
                return false;
            const uint8_t n = blockBytes(address);
            // Device address 0 corresponds to the first byte after the file's header.
            const int rc = TcWriteEeprom(Packet(m_job.bAddressPacket), 0, address,
                                         file.data() + kEepromHeaderBytes + address, n);
            m_iLast = rc;
            if (rc != Err_None)
                return Fail(18);
            m_progress.Add(1);
        }
    }
    // Backup and verify share this loop: both read the device block by block, then either keep the
    // bytes or compare them. After programming it starts only when all blocks are written.
    ORV_TRACE(backup ? "\r\nSaving code ...\r\n" : "\r\nVerifying code ...\r\n");
    for (uint32_t address = 0; address < size; address += kEepromBlockBytes) {
        if (!Pause())
            return false;
        const uint8_t n = blockBytes(address);
        uint8_t device[kEepromBlockBytes] = {};
        const int rc = TcReadEeprom(Packet(m_job.bAddressPacket), 0, address, device, n);
        m_iLast = rc;
        if (rc != Err_None)
            return Fail(19);
        if (backup) {
            file.insert(file.end(), device, device + n);
        } else {
            const uint8_t* f = file.data() + kEepromHeaderBytes + address;
            for (uint32_t k = 0; k < n; ++k) {
                if (f[k] != device[k]) {
                    // The message names the address of the differing byte, not of its block.
                    m_text = FormatText(LocalText(g_WorkerMsg, 20), address + k, f[k], device[k]);
                    ORV_TRACE("%s", m_text.c_str());
                    m_icon = MsgIcon::Stop;
                    m_iLast = Err_Verify_Mismatch;
                    return false;
                }
            }
        }
        m_progress.Add(1);
    }
    // The file is written only after every block was read, so a stopped or failed backup never
    // gets as far as touching it.
    if (backup && !WriteFileReplacing(m_job.szFileName, file))
        return FailText(FormatText(LocalText(g_WorkerMsg, 16), path));
    return true;
}

UpgradeOutcome ProgramJob::Run() {
    UpgradeOutcome out;
    m_report.ProgressPermille(0);
    NodeDescriptor start;
    const int rc = TcGetNodeDescriptor(nullptr, &start);
    m_iLast = rc;
    bool done = false;
    if (rc != Err_None) {
        // Without a descriptor neither pass is started, but the common ending below still runs.
        Fail(6);
    } else {
        // Remembered from before the job, because it decides below whether the device is switched
        // to the main program.
        out.iStartBootLoader = IsBootLoaderRunning(start) ? 1 : 0;
        if (m_job.bTarget == kTargetFirmware && m_job.bOperation == kUpgradeBackup)
            Fail(7);
        else
            done = m_job.bTarget == kTargetFirmware ? Firmware() : Eeprom();
    }
    // A stopped job leaves before the mode change and without a message; the caller still gets
    // iStartBootLoader and the last result.
    if (m_bStopped) {
        ORV_TRACE("\r\n------lTerminateWorkerThread==TRUE\r\n");
        out.end.bStopped = true;
        out.end.iResult = m_iLast;
        return out;
    }
    if (done) {
        m_icon = MsgIcon::Information;
        // Programming and saving share one success text; verifying has its own.
        m_text = LocalText(g_WorkerMsg, m_job.bOperation == kUpgradeVerify ? 1 : 5);
        LinkShowIcon(false);
    }
    TcSuppressModeCheck(0);
    // The result of the switch replaces that of the passes, so bDone and the text, not iResult,
    // tell how the job itself went.
    if (out.iStartBootLoader == 1)
        m_iLast = TcChangeMode(Packet(m_job.bAddressPacket), kModeMainProgram);
    out.bMainProgram = m_iLast == Err_None;
    out.end.iResult = m_iLast;
    out.end.text = m_text;
    out.end.bDone = done;
    out.icon = m_icon;
    m_report.Progress(0); // back to the bar's percent range for the other jobs
    LinkShowIcon(false);
    return out;
}

} // namespace

UpgradeOutcome ProgramThreadProc(const UpgradeParam& job, JobControl& control, IJobReport& report) {
    // The object lives for one call, so no message, result or stop flag carries over to the next
    // job. It refers to the arguments without copying them.
    ProgramJob run(job, control, report);
    return run.Run();
}

} // namespace orv
