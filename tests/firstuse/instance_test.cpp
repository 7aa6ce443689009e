// A second console started in a working folder where one already runs says so and stops.
#include "platform/profile.h"
#include "settings/core/configfolder.h"
#include "settings/core/passwordstore.h"
#include "shell/core/instancelock.h"
#include "shell/mainfrm.h"
#include "shell/vexil.h"
#include "tests/shell/tempfolder.h"
#include "tests/support/fakeprompts.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using orvtest::TempFolder;

// Three locks on two folders: a second lock on the same folder is refused until the first is
// released, while a lock on another folder succeeds alongside them.
TEST(InstanceLock, OneHolderPerFolder) {
    TempFolder folder, other;
    orv::InstanceLock first, second, elsewhere;
    EXPECT_TRUE(first.Acquire(folder.Path()));
    EXPECT_FALSE(second.Acquire(folder.Path()));
    EXPECT_TRUE(elsewhere.Acquire(other.Path()));
    first.Release();
    EXPECT_TRUE(second.Acquire(folder.Path()));
    // Nothing to share in a folder that is not there.
    orv::InstanceLock missing;
    EXPECT_TRUE(missing.Acquire(folder.File("not-there")));
}

// Each test runs with a temporary folder as the working directory, because the console is given no
// path and its prompt names that folder. The working directory belongs to the whole process, so
// TearDown has to put it back.
class SecondConsole : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.Path());
        // Emptied before and after the test, so that a path left by one console cannot reach the
        // next.
        orv::g_szCurrentDirectory.clear();
        m_platform.prompts = &m_prompts;
        m_platform.profile = &m_profile;
        m_platform.passwords = &m_passwords;
    }
    void TearDown() override {
        // Runs before the members are destroyed, so the process has left the temporary folder by
        // the time m_folder goes.
        std::filesystem::current_path(m_oldCwd);
        orv::g_szCurrentDirectory.clear();
    }
    TempFolder m_folder;
    std::filesystem::path m_oldCwd;
    orvtest::FakePrompts m_prompts;
    orv::MemoryProfile m_profile;
    orv::MemoryPasswordStore m_passwords;
    // Holds the addresses of the three fakes above; declared after them, it is destroyed first.
    orv::VexilPlatform m_platform;
};

TEST_F(SecondConsole, SaysSoAndStopsBeforeTouchingTheFiles) {
    // The first console holds the folder (as another process would).
    orv::InstanceLock running;
    ASSERT_TRUE(running.Acquire(m_folder.Path()));
    {
        orv::CVexil second(QStringList{"orvanta"}, m_platform);
        EXPECT_FALSE(second.InitInstance());
        EXPECT_EQ(second.MainWnd(), nullptr);
    }
    ASSERT_EQ(m_prompts.Count(), 1u);
    EXPECT_EQ(m_prompts.Last().text,
              "Orvanta is already running in this folder:\r\n" + m_folder.Path() +
                  "\r\nBoth would write the same settings, so this one stops.");
    // The settings file is still absent, so the refusal came before anything was written there.
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("ZRconfig.bx2")));

    // With the lock gone, the same folder and platform start normally, which ties the refusal
    // above to the lock alone.
    running.Release();
    orv::g_szCurrentDirectory.clear();
    orv::CVexil first(QStringList{"orvanta"}, m_platform);
    EXPECT_TRUE(first.InitInstance());
}

} // namespace
