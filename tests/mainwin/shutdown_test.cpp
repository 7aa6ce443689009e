// The shut-down sequence of the main frame under the application object: what it writes, the
// link it hands back in terminal mode, the topology it frees, and the close it refuses.
#include "link/common.h"
#include "mainwinfixture.h"
#include "platform/profile.h"
#include "session/commands.h"
#include "settings/core/aliasfile.h"
#include "settings/core/configfolder.h"
#include "settings/core/passwordstore.h"
#include "shell/vexil.h"
#include "tests/shell/tempfolder.h"

#include <filesystem>

namespace {

using orvtest::TempFolder;

class ShutDown : public ::testing::Test {
protected:
    ShutDown() : engine(orvtest::ParseChain(orvtest::kLayeredChain)), pipe(engine) {}

    void SetUp() override {
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.Path());
        orv::g_szCurrentDirectory.clear();
        orv::SetClock(&clock);
        orv::ConSetTransport(0, &pipe);
        orv::g_bWorkerBusy = 0;
        platform.prompts = &prompts;
        platform.profile = &profile;
        platform.passwords = &passwords;
        platform.translationFolder = ORV_TRANSLATIONS_DIR;
        app = std::make_unique<orv::CVexil>(QStringList{"orvanta"}, platform);
        ASSERT_TRUE(app->InitInstance());
    }
    void TearDown() override {
        orv::g_bWorkerBusy = 0;
        app.reset();
        orv::ConClose();
        orv::ConSetTransport(0, nullptr);
        orv::SetClock(nullptr);
        std::filesystem::current_path(m_oldCwd);
        orv::g_szCurrentDirectory.clear();
    }
    orv::CMainFrame* Frame() { return app->MainWnd(); }
    std::vector<uint8_t> Settings() { return TempFolder::Read(m_folder.File("ZRconfig.bx2")); }

    TempFolder m_folder;
    std::filesystem::path m_oldCwd;
    orvtest::ManualClock clock;
    orvtest::FakePrompts prompts;
    orv::MemoryProfile profile;
    orv::MemoryPasswordStore passwords;
    orv::VexilPlatform platform;
    orvsim::SimEngine engine;
    orvtest::SimPipeTransport pipe;
    std::unique_ptr<orv::CVexil> app;
};

TEST_F(ShutDown, WritesSettingsAndAliasesHandsTheLinkBackAndFreesTheTopology) {
    orv::Commands().Run(orv::ID_DETECT_DEVICE);
    ASSERT_TRUE(orvtest::SpinUntil([] { return orv::g_bWorkerBusy.load() == 0; }));
    ASSERT_EQ(orv::TNodeCount(), 4u);
    orv::Commands().Run(orv::ID_CONNECT_DEVICE); // the root's pages
    ASSERT_TRUE(Frame()->MainView()->HasSheet());
    orv::g_Setting.ComPort = 7;
    orv::SetPresetAliasName(2, "Stage");
    orv::g_bPresetAliasModified = 1;
    const int terminal = engine.ToTerminalCount();
    const int treeWidth = Frame()->LeftView()->width();

    prompts.QueueAnswer(orv::MsgResult::DontSave); // the detected topology is not saved
    EXPECT_TRUE(Frame()->close());
    std::vector<uint8_t> s = Settings();
    ASSERT_EQ(s.size(), 1648u);
    EXPECT_EQ(s[1536], 7);
    EXPECT_EQ((s[1634] | (s[1635] << 8)) & 0x1FFF, treeWidth + 1);
    EXPECT_EQ(engine.ToTerminalCount(), terminal + 1);
    EXPECT_EQ(orv::ConIsOpen(), 0);
    EXPECT_EQ(orv::TNodeCount(), 0u);
    EXPECT_FALSE(Frame()->MainView()->HasSheet()); // its pages went before the topology

    orv::SetPresetAliasName(2, "");
    ASSERT_EQ(orv::LoadPresetAlias().rc, 1);
    EXPECT_EQ(orv::PresetAliasName(2), "Stage");
}

// A close that must wait (for a device call waiting for its answer below it, or for a job's end
// that cannot be stopped, such as its closing box) writes nothing meanwhile, and it is not
// dropped: the window closes as soon as nothing holds it back.
TEST_F(ShutDown, AHeldBackCloseIsMadeOnceNothingHoldsItBack) {
    const struct {
        const char* name;
        std::atomic<int>* hold;
    } holds[] = {{"a job's end", &orv::g_bWorkerBusy}, {"a device call", &orv::g_bDeviceWaitBusy}};
    for (const auto& h : holds) {
        SCOPED_TRACE(h.name);
        if (!app) {
            app = std::make_unique<orv::CVexil>(QStringList{"orvanta"}, platform);
            ASSERT_TRUE(app->InitInstance());
        }
        Frame()->show();
        const std::vector<uint8_t> before = Settings();
        orv::g_Setting.ComPort = 9;
        *h.hold = 1;
        EXPECT_FALSE(Frame()->close());
        EXPECT_FALSE(orvtest::SpinUntil([&] { return !Frame()->isVisible(); }, 300));
        EXPECT_EQ(Settings(), before);
        *h.hold = 0;
        EXPECT_TRUE(orvtest::SpinUntil([&] { return !Frame()->isVisible(); }));
        EXPECT_EQ(Settings()[1536], 9);
        app.reset();
        orv::g_Setting.ComPort = 1;
    }
}

} // namespace
