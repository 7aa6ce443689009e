// The programming job against the simulator: a whole firmware job with verify, a job cut off by a
// dropped link, verify mismatches, and the EEPROM program, verify and backup.
#include "jobreport.h"
#include "link/common.h"
#include "maintenance/core/programworker.h"
#include "programrig.h"
#include "session/workermsg.h"
#include "tests/shell/tempfolder.h"
#include "tests/support/firmwarebuilder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>

namespace orv {
namespace {

using orvtest::TempFolder;

class ProgramJobTest : public orvtest::ProgramRig {
protected:
    UpgradeOutcome Run(uint8_t target, uint8_t operation, const std::string& path,
                       uint8_t noConfigWords = 0) {
        UpgradeParam job;
        job.szFileName = path;
        job.bTarget = target;
        job.bOperation = operation;
        job.bNoConfigWords = noConfigWords;
        job.nodeDesc = RootDesc();
        job.geometry = MakeFlashGeometry(job.nodeDesc);
        job.dwEepromBytes = 4096;
        job.bAddressPacket[0] = 1; // the root of a detected topology
        JobControl control;
        report.Clear();
        return ProgramThreadProc(job, control, report);
    }
    std::string Firmware(const std::vector<uint8_t>& bytes, const char* name = "fw.abn") {
        TempFolder::Write(m_folder.File(name), bytes);
        return m_folder.File(name);
    }
    // The words a test image puts at address, as the device holds them.
    static std::vector<uint8_t> Words(uint32_t address, uint32_t words, uint8_t seed) {
        std::vector<uint8_t> out;
        for (uint32_t i = 0; i < words; ++i) {
            const uint32_t v = orvtest::ImageWord(address + 2 * i, seed);
            out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)});
        }
        return out;
    }
    TempFolder m_folder;
    orvtest::RecordingReport report;
};

TEST_F(ProgramJobTest, ProgramsAndVerifiesAFirmwareAndLeavesTheBootLoader) {
    EnterBootLoader();
    // 3000 words from the boot-loader end.
    auto file = orvtest::BuildFirmware("MX0808_106_0", 0x400, 3000, 192, 5);
    const std::string path = Firmware(file);
    const UpgradeOutcome out = Run(kTargetFirmware, kUpgradeProgram, path);
    EXPECT_EQ(out.end.text, LocalText(g_WorkerMsg, 5));
    EXPECT_EQ(out.icon, MsgIcon::Information);
    EXPECT_EQ(out.iStartBootLoader, 1);
    EXPECT_TRUE(out.bMainProgram);
    EXPECT_FALSE(engine.Chain().Root()->DeviceFlags() & 0x0400);
    EXPECT_EQ(MpFlag(), 0x1234);
    EXPECT_EQ(Memory(0x400, 3000), Words(0x400, 3000, 5));
    // The bar runs up to the end and goes back to 0; it never runs backwards on the way.
    ASSERT_FALSE(report.permilles.empty());
    EXPECT_EQ(report.permilles.back(), 1000);
    EXPECT_TRUE(std::is_sorted(report.permilles.begin(), report.permilles.end()));
    EXPECT_EQ(report.percent.back(), 0);

    // Verify alone: identical.
    EXPECT_EQ(Run(kTargetFirmware, kUpgradeVerify, path).end.text, LocalText(g_WorkerMsg, 1));
}

TEST_F(ProgramJobTest, VerifyFindsADifferentWordAndSkipsConfigurationWords) {
    EnterBootLoader();
    const std::string path = Firmware(orvtest::BuildFirmware("MX0808_106_0", 0x800, 640, 192, 2));
    ASSERT_EQ(Run(kTargetFirmware, kUpgradeProgram, path).end.text, LocalText(g_WorkerMsg, 5));
    EXPECT_EQ(Run(kTargetFirmware, kUpgradeVerify, path).end.text, LocalText(g_WorkerMsg, 1));
    PutMemory(0x900, {0x01, 0x02, 0x03});
    const UpgradeOutcome bad = Run(kTargetFirmware, kUpgradeVerify, path);
    const uint32_t v = orvtest::TestWord(0x900, 2);
    EXPECT_EQ(bad.end.text, FormatText(LocalText(g_WorkerMsg, 25), 0x900, v >> 16, (v >> 8) & 0xFF,
                                       v & 0xFF, 0x03, 0x02, 0x01));
    EXPECT_EQ(bad.icon, MsgIcon::Stop);
}

TEST_F(ProgramJobTest, ConfigurationWordsAreComparedOnlyInTheirLowBytesOrNotAtAll) {
    EnterBootLoader();
    const uint32_t end = 0xAC00;
    const uint32_t start = end - 128; // the last row: it holds the configuration words
    const std::string path = Firmware(orvtest::BuildFirmware("MX0808_106_0", start, 64, 192, 4));
    ASSERT_EQ(Run(kTargetFirmware, kUpgradeProgram, path).end.text, LocalText(g_WorkerMsg, 5));
    // A configuration word that differs in its upper byte only: no mismatch.
    auto word = Memory(end - 2, 1);
    word[2] ^= 0xFF;
    PutMemory(end - 2, word);
    EXPECT_EQ(Run(kTargetFirmware, kUpgradeVerify, path).end.text, LocalText(g_WorkerMsg, 1));
    // The word at program end - (span + 2) is never compared.
    PutMemory(end - 6, {0, 0, 0});
    EXPECT_EQ(Run(kTargetFirmware, kUpgradeVerify, path).end.text, LocalText(g_WorkerMsg, 1));
    // A low byte that differs is found, unless the job keeps the device's configuration words.
    word[0] ^= 0xFF;
    PutMemory(end - 2, word);
    EXPECT_NE(Run(kTargetFirmware, kUpgradeVerify, path).end.text, LocalText(g_WorkerMsg, 1));
    EXPECT_EQ(Run(kTargetFirmware, kUpgradeVerify, path, 1).end.text, LocalText(g_WorkerMsg, 1));
}

TEST_F(ProgramJobTest, ADroppedLinkLeavesTheApplicationMarkedInvalid) {
    EnterBootLoader();
    const std::string path = Firmware(orvtest::BuildFirmware("MX0808_106_0", 0x400, 3000, 192, 6));
    auto faults = engine.Faults();
    faults.dropAfterFrames = 40; // the descriptor, the first pages, then nothing
    engine.SetFaults(faults);
    const UpgradeOutcome out = Run(kTargetFirmware, kUpgradeProgram, path);
    EXPECT_EQ(out.icon, MsgIcon::Stop);
    EXPECT_NE(out.end.text.find("Failed to program"), std::string::npos) << out.end.text;
    EXPECT_FALSE(out.bMainProgram);
    engine.SetFaults({});
    EXPECT_EQ(MpFlag(), 0xFFFF);
    // The boot loader refuses to start the half-written application.
    EXPECT_EQ(TcChangeMode(nullptr, 0), 0x88);
    EXPECT_TRUE(engine.Chain().Root()->DeviceFlags() & 0x0400);
    // Programming again finishes the job.
    EXPECT_EQ(Run(kTargetFirmware, kUpgradeProgram, path).end.text, LocalText(g_WorkerMsg, 5));
    EXPECT_EQ(MpFlag(), 0x1234);
}

// A test image whose word at the boot-loader end (the first word of its data) holds word.
std::vector<uint8_t> WithBootEndWord(const std::vector<uint8_t>& file,
                                     const std::array<uint8_t, 3>& word) {
    std::vector<AbnRecord> records;
    EXPECT_EQ(ParseAbnFile(file, 192, &records), 0);
    std::vector<uint8_t> out;
    bool placed = false;
    for (AbnRecord& r : records) {
        if (!placed && r.bType == kAbnData && r.wAddress == orvtest::kTestMpAddress) {
            std::copy(word.begin(), word.end(), r.data.begin());
            placed = true;
        }
        EncodeAbnRecord(r, &out);
    }
    EXPECT_TRUE(placed);
    return out;
}

// The word at the boot-loader end is the application's valid mark: the engine writes 0x1234 into
// its low 16 bits whatever the file holds there, so the check after programming and a later
// Verify compare those bits with that mark, not with the file; the upper byte is the file's.
TEST_F(ProgramJobTest, WordAtTheBootLoaderEndHoldsTheMarkAndTheFilesUpperByte) {
    struct Case {
        const char* name;
        std::array<uint8_t, 3> word; // as the file holds it, low byte first
    };
    const Case cases[] = {{"Erased", {0xFF, 0xFF, 0x00}},
                          {"Zero", {0x00, 0x00, 0x00}},
                          {"UpperByteSet", {0xFF, 0xFF, 0x5A}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnterBootLoader();
        const std::string path = Firmware(
            WithBootEndWord(orvtest::BuildFirmware("MX0808_106_0", 0x400, 640, 192, 7), c.word));
        const UpgradeOutcome out = Run(kTargetFirmware, kUpgradeProgram, path);
        EXPECT_EQ(out.end.text, LocalText(g_WorkerMsg, 5));
        EXPECT_EQ(out.icon, MsgIcon::Information);
        EXPECT_TRUE(out.bMainProgram);
        EXPECT_EQ(Memory(orvtest::kTestMpAddress, 1),
                  (std::vector<uint8_t>{0x34, 0x12, c.word[2]}));
        EXPECT_EQ(Run(kTargetFirmware, kUpgradeVerify, path).end.text, LocalText(g_WorkerMsg, 1));
    }
    // An upper byte that differs from the file's is a mismatch.
    PutMemory(orvtest::kTestMpAddress, {0x34, 0x12, 0x00});
    const UpgradeOutcome bad = Run(kTargetFirmware, kUpgradeVerify, m_folder.File("fw.abn"));
    EXPECT_EQ(bad.end.text, FormatText(LocalText(g_WorkerMsg, 25), orvtest::kTestMpAddress, 0x5A,
                                       0x12, 0x34, 0x00, 0x12, 0x34));
    EXPECT_EQ(bad.icon, MsgIcon::Stop);
}

// A device whose mark is not the engine's (a Program cut after its last page, before the mark was
// written) holds every word of the file and still does not start: Verify says so.
TEST_F(ProgramJobTest, VerifyComparesTheMarkOfAWholeProgram) {
    EnterBootLoader();
    const std::string path = Firmware(orvtest::BuildFirmware("MX0808_106_0", 0x400, 640, 192, 7));
    ASSERT_EQ(Run(kTargetFirmware, kUpgradeProgram, path).end.text, LocalText(g_WorkerMsg, 5));
    const uint8_t upper = Memory(orvtest::kTestMpAddress, 1)[2];
    struct Case {
        const char* name;
        uint8_t low, high; // the mark as the device holds it
        bool passes;
    };
    const Case cases[] = {{"Erased", 0xFF, 0xFF, false},
                          {"TheEnginesMark", 0x34, 0x12, true},
                          {"BytesSwapped", 0x12, 0x34, false},
                          {"HighByteOnly", 0xFF, 0x12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutMemory(orvtest::kTestMpAddress, {c.low, c.high, upper});
        const UpgradeOutcome out = Run(kTargetFirmware, kUpgradeVerify, path);
        if (c.passes) {
            EXPECT_EQ(out.end.text, LocalText(g_WorkerMsg, 1));
            EXPECT_EQ(out.icon, MsgIcon::Information);
        } else {
            EXPECT_EQ(out.end.text, FormatText(LocalText(g_WorkerMsg, 26), orvtest::kTestMpAddress,
                                               upper, 0x12, 0x34, upper, c.high, c.low));
            EXPECT_EQ(out.icon, MsgIcon::Stop);
        }
    }
}

// The check after programming compares the mark too: a device that does not keep it fails the
// Program that wrote it, and the boot loader stays.
TEST_F(ProgramJobTest, AProgramWhoseMarkDoesNotHoldFailsItsCheck) {
    EnterBootLoader();
    constexpr uint32_t mark = orvtest::kTestMpAddress;
    engine.SetHandler(
        TC_WRITE_PM, [](orvsim::SimEngine&, orvsim::SimDevice& d, const orvsim::SimFrame& f) {
            const std::vector<uint8_t>& p = f.params;
            if (p.size() < 5 || p.size() != 5u + p[4])
                return orvsim::SimReply::MakeStatus(0x88);
            const uint32_t address = p[1] | (p[2] << 8) | (p[3] << 16);
            orvsim::SimWriteMemory(d, p[0], address, std::vector<uint8_t>(p.begin() + 5, p.end()));
            // Every word holds but the mark's low 16 bits, which stay erased.
            std::vector<uint8_t> word = orvsim::SimProgramWords(d, mark, 1);
            word[0] = word[1] = 0xFF;
            orvsim::SimWriteMemory(d, 0, mark, word);
            return orvsim::SimReply::MakeStatus(0x80);
        });
    const std::string path = Firmware(orvtest::BuildFirmware("MX0808_106_0", 0x400, 640, 192, 7));
    const UpgradeOutcome out = Run(kTargetFirmware, kUpgradeProgram, path);
    const uint8_t upper = Memory(mark, 1)[2];
    EXPECT_EQ(out.end.text,
              FormatText(LocalText(g_WorkerMsg, 26), mark, upper, 0x12, 0x34, upper, 0xFF, 0xFF));
    EXPECT_EQ(out.icon, MsgIcon::Stop);
    EXPECT_FALSE(out.bMainProgram);
    EXPECT_TRUE(engine.Chain().Root()->DeviceFlags() & 0x0400);
}

// The mark decides whether the device starts, so every Verify and the check after every Program
// read it, whatever words the file gives; a file with no word for the program memory is refused
// before anything is written. Never "Done !" with the mark erased.
TEST_F(ProgramJobTest, EveryJobReadsTheMarkWhateverTheFileCovers) {
    const std::string above = Firmware(orvtest::BuildFirmware("MX0808_106_0", 0x800, 640, 192, 8),
                                       "above.abn"); // a page above the boot-loader end
    const std::string beyond = Firmware(orvtest::BuildFirmware("MX0808_106_0", 0xAC00, 128, 192, 8),
                                        "beyond.abn"); // program end
    const std::string below =
        Firmware(orvtest::BuildFirmware("MX0808_106_0", 0, 128, 192, 8), "below.abn");
    // The device holds the words of the first file; only its mark differs from case to case.
    EnterBootLoader();
    ASSERT_EQ(Run(kTargetFirmware, kUpgradeProgram, above).end.text, LocalText(g_WorkerMsg, 5));
    const std::vector<uint8_t> program = Memory(0x800, 640);

    constexpr uint32_t at = orvtest::kTestMpAddress;
    const std::string erasedMark =
        FormatText(LocalText(g_WorkerMsg, 26), at, 0x00, 0x12, 0x34, 0x00, 0xFF, 0xFF);
    const std::string verified = LocalText(g_WorkerMsg, 1);
    const std::string programmed = LocalText(g_WorkerMsg, 5);
    const std::string noProgram = LocalText(g_WorkerMsg, 27);
    struct Case {
        const char* name;
        const std::string& path;
        uint8_t operation;
        uint16_t mark; // the device's before the job
        const std::string& text;
        uint16_t markAfter;
    };
    const Case cases[] = {
        {"AboveErasedVerify", above, kUpgradeVerify, 0xFFFF, erasedMark, 0xFFFF},
        {"AboveMarkedVerify", above, kUpgradeVerify, 0x1234, verified, 0x1234},
        {"AboveErasedProgram", above, kUpgradeProgram, 0xFFFF, programmed, 0x1234},
        {"AboveMarkedProgram", above, kUpgradeProgram, 0x1234, programmed, 0x1234},
        {"BeyondErasedVerify", beyond, kUpgradeVerify, 0xFFFF, noProgram, 0xFFFF},
        {"BeyondMarkedVerify", beyond, kUpgradeVerify, 0x1234, noProgram, 0x1234},
        {"BeyondErasedProgram", beyond, kUpgradeProgram, 0xFFFF, noProgram, 0xFFFF},
        {"BeyondMarkedProgram", beyond, kUpgradeProgram, 0x1234, noProgram, 0x1234},
        {"BelowErasedProgram", below, kUpgradeProgram, 0xFFFF, noProgram, 0xFFFF},
        {"BelowMarkedVerify", below, kUpgradeVerify, 0x1234, noProgram, 0x1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnterBootLoader();
        PutMemory(at, {uint8_t(c.mark & 0xFF), uint8_t(c.mark >> 8), 0x00});
        engine.ClearLog();
        const UpgradeOutcome out = Run(kTargetFirmware, c.operation, c.path);
        EXPECT_EQ(out.end.text, c.text);
        EXPECT_EQ(MpFlag(), c.markAfter);
        const bool runs = c.markAfter == 0x1234;
        EXPECT_EQ(out.icon, c.text == verified || c.text == programmed ? MsgIcon::Information
                                                                       : MsgIcon::Stop);
        // The device starts its program exactly when the mark is there.
        EXPECT_EQ(out.bMainProgram, runs);
        EXPECT_EQ((engine.Chain().Root()->DeviceFlags() & 0x0400) == 0, runs);
        if (c.text == noProgram) {
            for (uint8_t command : Commands())
                EXPECT_NE(command, TC_WRITE_PM);
        }
        EXPECT_EQ(Memory(0x800, 640), program);
    }
}

TEST_F(ProgramJobTest, BadFilesEndTheJobBeforeAnythingIsWritten) {
    EnterBootLoader();
    auto badSum = orvtest::BuildFirmware("MX0808_106_0", 0x400, 640);
    badSum[badSum.size() - 10] ^= 0x40;
    struct Case {
        std::vector<uint8_t> file;
        std::string text;
    };
    const Case cases[] = {
        {badSum, LocalText(g_WorkerMsg, 10)},
        {orvtest::BuildFirmware("MX0404_106_0", 0x400, 64),
         FormatText(LocalText(g_WorkerMsg, 9), "MX0404", "MX0808")},
        {orvtest::BuildFirmware("MX0808_106_0", 0x400, 65, 195), LocalText(g_WorkerMsg, 8)},
    };
    for (const Case& c : cases) {
        EnterBootLoader(); // every job ends by starting the main program again
        engine.ClearLog();
        const UpgradeOutcome out = Run(kTargetFirmware, kUpgradeProgram, Firmware(c.file));
        EXPECT_EQ(out.end.text, c.text);
        for (uint8_t command : Commands())
            EXPECT_NE(command, 0x0A);
    }
    EXPECT_EQ(Run(kTargetFirmware, kUpgradeProgram, m_folder.File("missing.abn")).end.text,
              FormatText(LocalText(g_WorkerMsg, 15), m_folder.File("missing.abn").c_str()));
    EXPECT_EQ(Run(kTargetFirmware, kUpgradeBackup, m_folder.File("x.abn")).end.text,
              LocalText(g_WorkerMsg, 7));
}

TEST_F(ProgramJobTest, EepromProgramVerifyAndBackup) {
    const auto image = orvtest::BuildEepromImage(4096, 3);
    const std::string path = Firmware(image, "ee.bin");
    const UpgradeOutcome out = Run(kTargetEeprom, kUpgradeProgram, path);
    EXPECT_EQ(out.end.text, LocalText(g_WorkerMsg, 5));
    {
        std::lock_guard lock(engine.Mutex());
        EXPECT_EQ(orvsim::SimReadMemory(Root(), 0x04, 0, 4096),
                  std::vector<uint8_t>(image.begin() + 2, image.end()));
    }
    // Half-way after the writing pass, full at the last block of the reading pass.
    EXPECT_NE(std::find(report.permilles.begin(), report.permilles.end(), 500),
              report.permilles.end());
    EXPECT_EQ(report.permilles.back(), 1000);
    EXPECT_EQ(Run(kTargetEeprom, kUpgradeVerify, path).end.text, LocalText(g_WorkerMsg, 1));

    const std::string backup = m_folder.File("backup.bin");
    EXPECT_EQ(Run(kTargetEeprom, kUpgradeBackup, backup).end.text, LocalText(g_WorkerMsg, 5));
    EXPECT_EQ(TempFolder::Read(backup), image);

    {
        std::lock_guard lock(engine.Mutex());
        orvsim::SimWriteMemory(Root(), 0x04, 0x123, {0x00});
    }
    const UpgradeOutcome bad = Run(kTargetEeprom, kUpgradeVerify, path);
    EXPECT_EQ(bad.end.text, FormatText(LocalText(g_WorkerMsg, 20), 0x123, image[2 + 0x123], 0));
    // A file of another size is refused before anything is written.
    engine.ClearLog();
    const std::string small = Firmware(orvtest::BuildEepromImage(2048), "small.bin");
    EXPECT_NE(Run(kTargetEeprom, kUpgradeProgram, small).end.text.find("Incorrect file format"),
              std::string::npos);
    for (uint8_t command : Commands())
        EXPECT_NE(command, 0x0A);
}

TEST_F(ProgramJobTest, AFailedBackupLeavesTheOldFile) {
    const std::string backup = m_folder.File("keep.bin");
    TempFolder::Write(backup, {1, 2, 3});
    auto faults = engine.Faults();
    faults.dropAfterFrames = 10;
    engine.SetFaults(faults);
    EXPECT_EQ(Run(kTargetEeprom, kUpgradeBackup, backup).end.text, LocalText(g_WorkerMsg, 19));
    EXPECT_EQ(TempFolder::Read(backup), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(ProgramJobTest, APausedJobHoldsBetweenRecordsAndStopsSilently) {
    EnterBootLoader();
    const std::string path = Firmware(orvtest::BuildFirmware("MX0808_106_0", 0x400, 3000, 192, 7));
    // The device answers the start descriptor only when the test has paused the job.
    std::atomic<bool> gate{false};
    engine.SetHandler(0x03,
                      [&gate](orvsim::SimEngine&, orvsim::SimDevice& d, const orvsim::SimFrame&) {
                          while (!gate.load())
                              std::this_thread::sleep_for(std::chrono::milliseconds(1));
                          return orvsim::SimReply::MakeData(
                              std::vector<uint8_t>(d.descriptor.begin(), d.descriptor.end()));
                      });
    UpgradeParam job;
    job.szFileName = path;
    job.nodeDesc = RootDesc();
    job.geometry = MakeFlashGeometry(job.nodeDesc);
    auto outcome = std::make_shared<UpgradeOutcome>();
    JobRunner runner;
    std::atomic<int> busy{0};
    ASSERT_TRUE(runner.Start(
        kProgramJobName, &busy,
        [&job, outcome](JobControl& control, IJobReport& r) {
            *outcome = ProgramThreadProc(job, control, r);
            return outcome->end;
        },
        nullptr));
    runner.Pause();
    gate = true;
    // Paused before the first record: no page goes out however long it waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (uint8_t command : Commands())
        EXPECT_NE(command, 0x0A);
    runner.RequestStop();
    ASSERT_TRUE(runner.Join(5000));
    EXPECT_TRUE(outcome->end.bStopped);
    EXPECT_TRUE(outcome->end.text.empty());
    EXPECT_TRUE(engine.Chain().Root()->DeviceFlags() & 0x0400); // no mode change either
}

} // namespace
} // namespace orv
