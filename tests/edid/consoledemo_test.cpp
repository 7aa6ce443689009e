// The whole console on the demo chain, started with "/DBG": a customized EDID built for a chosen
// resolution, written to the matrix and backed up to files that edid-decode reads; then the debug
// page reads the HDMI receiver's registers and decodes its AVI InfoFrame into the trace.
#include "maintenance/debugpage.h"
#include "maintenance/debugpagelayout.h"
#include "maintenance/edidpage.h"
#include "maintenance/edidpagelayout.h"
#include "platform/trace.h"
#include "session/commands.h"
#include "shell/core/commandline.h"
#include "shell/propsht.h"
#include "tests/edid/edidcheck.h"
#include "tests/mainwin/mainwinfixture.h"
#include "tests/sim/simedid.h"
#include "tests/support/demochain.h"
#include "widgets/controlid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTableWidget>

#include <algorithm>
#include <mutex>

#include <unistd.h>

namespace orvtest {
namespace {

// Runs the whole console against the simulated demo chain in a private temporary directory. The
// fixture sets the command line, working directory and trace sink before the base SetUp, and
// TearDown puts them back after the base TearDown. The test is one sequence: connect, build and
// write an EDID, back it up, check two backup files with edid-decode, then decode an InfoFrame.
// Trace text gathers in one string under a mutex, which the test reads through a copy.
class ConsoleDemo : public MainWinFixture {
protected:
    ConsoleDemo() : MainWinFixture(DemoChainText()) {}
    void SetUp() override {
        m_SavedCommandLine = orv::g_szCommandLine;
        orv::g_szCommandLine = "/DBG";
        // mkdtemp replaces the X's in place, so this must be a writable array and not a string
        // literal.
        char dir[] = "/tmp/orv-demo-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        m_Dir = dir;
        char cwd[4096];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        m_SavedCwd = cwd;
        ASSERT_EQ(::chdir(m_Dir.c_str()), 0);
        orv::SetTraceSink([this](const std::string& line) {
            std::lock_guard lock(m_Mutex);
            m_Trace += line;
        });
        MainWinFixture::SetUp();
        frame->show();
        Detect();
        // Drops prompts raised during start-up, so the test's zero count after connecting covers
        // only the connect command.
        prompts.Clear();
    }
    void TearDown() override {
        MainWinFixture::TearDown();
        orv::SetTraceSink(nullptr);
        orv::g_szCommandLine = m_SavedCommandLine;
        // Empty when SetUp stopped before getcwd succeeded; the directory was not changed then.
        if (!m_SavedCwd.empty()) {
            EXPECT_EQ(::chdir(m_SavedCwd.c_str()), 0);
        }
        // rmdir removes only an empty directory, so the files go first; names that were never
        // written just make remove fail, which is ignored.
        for (const char* name :
             {"EDID_Bld.bin", "demo_Input_01.bin", "demo_Input_02.bin", "demo_Input_03.bin",
              "demo_Input_04.bin", "demo_Input_05.bin", "demo_Input_06.bin", "demo_Input_07.bin",
              "demo_Input_08.bin", "demo_Monitor_01.bin", "demo_Monitor_02.bin",
              "demo_Monitor_03.bin", "demo_Monitor_04.bin", "demo_Monitor_05.bin",
              "demo_Monitor_06.bin", "demo_Monitor_07.bin", "demo_Monitor_08.bin"})
            std::remove((m_Dir + "/" + name).c_str());
        ::rmdir(m_Dir.c_str());
    }
    // The cast is unchecked: T must match the control's real class.
    template <typename T> T* Control(QWidget* page, int id) {
        return static_cast<T*>(orv::FindControl(page, id));
    }
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is emitted by
    // hand.
    void Pick(QWidget* page, int id, int index) {
        auto* combo = Control<QComboBox>(page, id);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    std::string Trace() {
        std::lock_guard lock(m_Mutex);
        return m_Trace;
    }

    std::string m_Dir;

private:
    std::string m_SavedCommandLine;
    std::string m_SavedCwd;
    std::mutex m_Mutex;
    std::string m_Trace;
};

TEST_F(ConsoleDemo, BuildWriteBackUpAndDecodeAnInfoFrame) {
    orv::Commands().Run(orv::ID_CONNECT_DEVICE);
    ASSERT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    orv::CAllControlsSheet* sheet = View()->m_pSheet;
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->m_pEDIDPage, nullptr);
    ASSERT_NE(sheet->m_pDebugPage, nullptr);

    sheet->setCurrentWidget(sheet->m_pEDIDPage);
    QWidget* edid = sheet->m_pEDIDPage;
    Pick(edid, orv::IDC_EDID_METHOD, 14); // 1920 x 1080
    Control<QAbstractButton>(edid, orv::IDC_EDID_HDMI)->click();
    Control<QAbstractButton>(edid, orv::IDC_EDID_DEFAULT_OPTIONS)->click();
    // PORT_1 + 1 is the second input: index 1 in the simulator below, 02 in the backup's file
    // name.
    Control<QAbstractButton>(edid, orv::IDC_EDID_PORT_1 + 1)->click();
    Control<QAbstractButton>(edid, orv::IDC_EDID_MAKE)->click();
    EXPECT_EQ(prompts.Last().text.rfind("Done !", 0), 0u) << prompts.Last().text;
    const std::vector<uint8_t> written = orvsim::SimInputEdid(*engine.Chain().Root(), 0, 1);
    // Byte 126 of an EDID base block counts the extension blocks after it.
    EXPECT_EQ(written[126], 1);

    // Queued before the click, which asks for the file name; demo.bin becomes demo_Input_02.bin
    // and so on.
    prompts.QueueFile(m_Dir + "/demo.bin");
    Control<QAbstractButton>(edid, orv::IDC_EDID_BACKUP)->click();
    // Matches only if nothing stands between "Failed :" and the monitor heading, so a failure
    // listed there breaks it.
    EXPECT_NE(prompts.Last().text.find(" Failed :  \r\n\r\nMonitor List"), std::string::npos)
        << prompts.Last().text;
    const std::string program = FindEdidDecode();
    ASSERT_FALSE(program.empty()) << kEdidDecodeMissing;
    for (const char* file : {"demo_Input_02.bin", "demo_Monitor_02.bin"}) {
        int status = 0;
        const std::string report = DecodeEdidFile(program, m_Dir + "/" + file, &status);
        EXPECT_TRUE(StructuralErrors(report).empty()) << file << "\n" << report;
    }

    sheet->setCurrentWidget(sheet->m_pDebugPage);
    QWidget* debug = sheet->m_pDebugPage;
    auto* list = Control<QTableWidget>(debug, orv::IDC_DBG_REGISTER_LIST);
    // Row 10 is the first byte of the packet register; 82 is the AVI InfoFrame type.
    EXPECT_EQ(list->item(10, orv::kColValue)->text().toStdString(), "82");
    // Index 1 is Input; on Output the page traces an error instead of decoding.
    Control<QComboBox>(debug, orv::IDC_DBG_DIRECTION)->setCurrentIndex(1);
    Control<QAbstractButton>(debug, orv::IDC_DBG_AVI_INFOFRAME)->click();
    const std::string trace = Trace();
    EXPECT_NE(trace.find(" * AVI InfoFrame Version = 2, Size = 13\r\n"), std::string::npos);
    EXPECT_NE(trace.find(" * Colorimetry: ITU 709\r\n"), std::string::npos);
    // VIC 16 is 1920 x 1080p at 60 Hz.
    EXPECT_NE(trace.find(" * VIC: 16\r\n"), std::string::npos);
}

} // namespace
} // namespace orvtest
