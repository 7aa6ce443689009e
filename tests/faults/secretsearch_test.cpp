// A known LAN password through a whole LAN setup and the settings save at close, then a search of
// everything the run wrote: every file of the working folder, every trace line, the simulator's
// log of frames, every box shown and every profile value. The password goes to the device and to
// the password store, nowhere else.
#include "consolerig.h"
#include "maintenance/upgradepage.h"
#include "platform/trace.h"
#include "session/commands.h"
#include "shell/propsht.h"
#include "tests/sim/simcommands.h"
#include "widgets/controlid.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <algorithm>
#include <filesystem>

// Its own namespace: the unity batch holds the fault matrix's file-local names too.
namespace secretsearch {
namespace {

using orvtest::Wire;

// Eight characters that nothing else in a run spells.
const std::string kSecret = "Qz7#kW2!";

const char* kChain = R"(
device 00 type=7 code=MX0808 flags=0x0800 fw=0x105 sources=2 sinks=1 features=0x0CF4
device 00.00 type=8 code=RX0101 fw=0x101 sources=1 sinks=1
)";

// The secret as text and as the UTF-16 the settings' paths use.
bool Holds(const std::vector<uint8_t>& bytes, const std::string& secret) {
    std::vector<uint8_t> wide;
    for (char c : secret)
        wide.insert(wide.end(), {static_cast<uint8_t>(c), 0});
    return std::search(bytes.begin(), bytes.end(), secret.begin(), secret.end()) != bytes.end() ||
           std::search(bytes.begin(), bytes.end(), wide.begin(), wide.end()) != bytes.end();
}
bool Holds(const std::string& text, const std::string& secret) {
    return Holds(std::vector<uint8_t>(text.begin(), text.end()), secret);
}

class SecretSearch : public orvtest::ConsoleRig, public ::testing::Test {
protected:
    void SetUp() override {
        // Every line the program traces, from every thread.
        orv::SetTraceSink([this](const std::string& line) {
            std::lock_guard lock(m_traceMutex);
            m_trace.push_back(line);
        });
        StartConsole(Wire::Pty, kChain);
    }
    void TearDown() override {
        StopConsole();
        orv::SetTraceSink(nullptr);
    }

    std::mutex m_traceMutex;
    std::vector<std::string> m_trace;
};

TEST_F(SecretSearch, TheLanPasswordReachesOnlyTheDeviceAndThePasswordStore) {
    orv::Commands().Run(orv::ID_DETECT_DEVICE);
    ASSERT_TRUE(orvtest::SpinEvents([] { return !orv::AnyWorkerBusy(); }));
    Left()->Doc().Select(Left()->Doc().Root());
    View()->AcquireDevice(1);
    ASSERT_NE(View()->m_pSheet, nullptr);
    auto* page = dynamic_cast<orv::CUpgradePage*>(View()->m_pSheet->Page(orv::PageKind::Upgrade));
    ASSERT_NE(page, nullptr);
    View()->m_pSheet->setCurrentWidget(page);
    ASSERT_TRUE(page->PageReady());

    // The whole LAN setup with the password typed into the page.
    orv::Control<QLineEdit>(page, orv::IDC_LAN_PORT)->setText("6000");
    orv::Control<QLineEdit>(page, orv::IDC_LAN_PASSWORD)->setText(QString::fromStdString(kSecret));
    orv::Control<QAbstractButton>(page, orv::IDC_LAN_PROGRAM)->click();
    ASSERT_TRUE(orvtest::SpinEvents([] { return !orv::AnyWorkerBusy(); }));
    ASSERT_EQ(timed.Last().text, "Done！");
    {
        // It did reach the device: the status block it keeps.
        std::lock_guard lock(engine.Mutex());
        const auto& trailer = orvsim::SimTrailer(*engine.Chain().Root());
        EXPECT_EQ(std::string(trailer.begin() + 20, trailer.begin() + 28), kSecret);
    }

    // The settings saved with it at close: the password goes to the store. The detected
    // topology is not saved.
    timed.QueueAnswer(orv::MsgResult::DontSave);
    ASSERT_TRUE(Frame()->close());
    EXPECT_EQ(passwords.Read(), kSecret);

    // Nowhere else.
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(FolderFile(""))) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        EXPECT_FALSE(Holds(orvtest::TempFolder::Read(entry.path().string()), kSecret))
            << entry.path();
    }
    EXPECT_GE(files, 3u); // settings, aliases, topology at least
    {
        std::lock_guard lock(m_traceMutex);
        EXPECT_GT(m_trace.size(), 100u);
        for (const std::string& line : m_trace)
            EXPECT_FALSE(Holds(line, kSecret)) << line;
    }
    for (const orvsim::SimFrame& f : engine.Log()) {
        EXPECT_FALSE(Holds(f.raw, kSecret));
        EXPECT_FALSE(Holds(f.params, kSecret));
    }
    for (const auto& box : timed.All())
        EXPECT_FALSE(Holds(box.text, kSecret)) << box.text;
    for (const std::string& value : recorded.Written())
        EXPECT_FALSE(Holds(value, kSecret)) << value;
}

} // namespace
} // namespace secretsearch
