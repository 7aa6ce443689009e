// The control-id map: lookups by id without a search per lookup, controls added or moved later,
// and a missing or mistyped id reported as an error.
#include "widgets/controlid.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace orv;

TEST(ControlIds, FoundByIdIncludingControlsAddedAfterTheFirstLookup) {
    QWidget owner;
    auto* a = new QLabel(&owner);
    SetControlId(a, 1001);
    auto* inner = new QWidget(&owner);
    // Both b and c sit under inner, not directly under owner, so a lookup from owner has to reach
    // nested widgets too.
    auto* b = new QPushButton(inner);
    SetControlId(b, 1002);
    EXPECT_EQ(Control<QLabel>(&owner, 1001), a);
    EXPECT_EQ(Control<QPushButton>(&owner, 1002), b);
    auto* c = new QLabel(inner);
    SetControlId(c, 1003);
    EXPECT_EQ(FindControl(&owner, 1003), c) << "a missing id rebuilds the map once";
}

TEST(ControlIds, ADeletedOrMovedControlIsNoLongerFound) {
    QWidget owner;
    QWidget elsewhere;
    auto* a = new QLabel(&owner);
    SetControlId(a, 7);
    // This lookup has to come before the move: once a has been found, the check after setParent
    // tests for a remembered entry that went stale, not for an id never seen.
    ASSERT_EQ(FindControl(&owner, 7), a);
    a->setParent(&elsewhere);
    EXPECT_EQ(FindControl(&owner, 7), nullptr);
    auto* b = new QLabel(&owner);
    SetControlId(b, 8);
    ASSERT_EQ(FindControl(&owner, 8), b);
    delete b;
    EXPECT_EQ(FindControl(&owner, 8), nullptr);
}

#ifndef QT_NO_DEBUG
TEST(ControlIdsDeathTest, AMissingOrMistypedControlFailsInDebugBuilds) {
    // The threadsafe style runs the test binary afresh for each death check instead of only
    // forking a process that may hold Qt threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QWidget owner;
    auto* a = new QLabel(&owner);
    SetControlId(a, 5);
    EXPECT_DEATH(Control<QLabel>(&owner, 6), "missing");
    // Id 5 exists but belongs to a QLabel, so the wrong type must end with the same message as an
    // absent id.
    EXPECT_DEATH(Control<QPushButton>(&owner, 5), "missing");
}
#endif

} // namespace
