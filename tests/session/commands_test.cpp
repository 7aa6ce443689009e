// The command table: who registered a command takes only its own with it, a command runs only
// where its rule offers it and every run is followed by the observer, a choice shows its check,
// and a handler may change the table while it runs.
#include "session/commands.h"

#include "session/busyflags.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CommandTableTest : public ::testing::Test {
protected:
    void TearDown() override { orv::Commands().Clear(); }
    orv::CommandTable& table = orv::Commands();
};

TEST_F(CommandTableTest, AnOwnerThatGoesTakesOnlyItsOwnCommands) {
    const int frame = 0, view = 0; // two owners, told apart by their addresses
    table.Set(
        orv::ID_OPEN_DEVICE, [] {}, {}, &frame);
    table.Set(
        orv::ID_ADD_NEW_DEVICE, [] {}, [] { return true; }, &view);
    table.Set(
        orv::ID_DISPLAY_ADDRESS_ENABLE, [] {}, {}, &view);
    table.Set(orv::ID_APP_EXIT, [] {});
    table.RemoveOwnedBy(nullptr); // nobody's: nothing goes
    EXPECT_TRUE(table.Has(orv::ID_APP_EXIT));
    table.RemoveOwnedBy(&view);
    EXPECT_FALSE(table.Has(orv::ID_ADD_NEW_DEVICE));
    EXPECT_FALSE(table.Has(orv::ID_DISPLAY_ADDRESS_ENABLE));
    EXPECT_TRUE(table.Has(orv::ID_OPEN_DEVICE));
    EXPECT_TRUE(table.Has(orv::ID_APP_EXIT));
    EXPECT_FALSE(table.Run(orv::ID_ADD_NEW_DEVICE)); // a command gone runs nothing
}

TEST_F(CommandTableTest, ARunAsksTheRuleAndTheObserverFollowsAndAChoiceShowsItsCheck) {
    int observed = 0, ran = 0;
    bool enabled = false, shown = false;
    table.SetRunObserver([&observed] { ++observed; });
    table.Set(
        orv::ID_COPY_DEVICE, [&ran] { ++ran; }, [&enabled] { return enabled; });
    table.Set(orv::ID_DISPLAY_ADDRESS_ENABLE, [&shown] { shown = true; });
    table.SetChecked(orv::ID_DISPLAY_ADDRESS_ENABLE, [&shown] { return shown; });

    EXPECT_TRUE(table.HasRule(orv::ID_COPY_DEVICE));
    EXPECT_FALSE(table.HasRule(orv::ID_DISPLAY_ADDRESS_ENABLE));
    EXPECT_FALSE(table.Run(orv::ID_COPY_DEVICE)); // its rule refuses: nothing runs
    EXPECT_EQ(ran + observed, 0);
    enabled = true;
    EXPECT_TRUE(table.Run(orv::ID_COPY_DEVICE)); // the handler, and the observer
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(observed, 1);
    // While the UI thread waits for a device no command with a rule runs, and it shows so; one
    // without a rule (the window's own) does.
    orv::g_bDeviceWaitBusy = 1;
    EXPECT_FALSE(table.Enabled(orv::ID_COPY_DEVICE));
    EXPECT_FALSE(table.Run(orv::ID_COPY_DEVICE));
    EXPECT_EQ(ran, 1);
    orv::g_bDeviceWaitBusy = 0;

    EXPECT_TRUE(table.HasCheck(orv::ID_DISPLAY_ADDRESS_ENABLE));
    EXPECT_FALSE(table.HasCheck(orv::ID_COPY_DEVICE));
    EXPECT_FALSE(table.Checked(orv::ID_DISPLAY_ADDRESS_ENABLE));
    EXPECT_TRUE(table.Run(orv::ID_DISPLAY_ADDRESS_ENABLE));
    EXPECT_TRUE(table.Checked(orv::ID_DISPLAY_ADDRESS_ENABLE));
    EXPECT_EQ(observed, 2);

    // Clear forgets the observer with the commands.
    table.Clear();
    table.Set(orv::ID_COPY_DEVICE, [&ran] { ++ran; });
    EXPECT_TRUE(table.Run(orv::ID_COPY_DEVICE));
    EXPECT_EQ(observed, 2);
}

TEST_F(CommandTableTest, AHandlerMayReplaceItselfWhileItRuns) {
    int second = 0;
    std::string seen;
    table.Set(orv::ID_FILE_NEW, [this, &second, &seen, name = std::string(40, 'n')] {
        // The entry is replaced under the running handler, which reads its captures after.
        table.Set(orv::ID_FILE_NEW, [&second] { ++second; });
        seen = name;
    });
    EXPECT_TRUE(table.Run(orv::ID_FILE_NEW));
    EXPECT_EQ(seen, std::string(40, 'n'));
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(table.Run(orv::ID_FILE_NEW));
    EXPECT_EQ(second, 1);
}

} // namespace
