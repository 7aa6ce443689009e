// Where the main window goes at start, as a table of saved rectangles and screens.
#include "shell/core/frameplacement.h"

#include <gtest/gtest.h>

namespace {

using orv::FrameRect;

struct PlacementCase {
    const char* name;
    FrameRect saved;
    int screenWidth, screenHeight, dpiScale;
    FrameRect expected;
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, SavedOrDefaultFrame) {
    const PlacementCase& c = GetParam();
    EXPECT_EQ(orv::PlaceMainFrame(c.saved, c.screenWidth, c.screenHeight, c.dpiScale), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, Placement,
    ::testing::Values(
        PlacementCase{"Kept", {80, 80, 1070, 786}, 1920, 1080, 1000, {80, 80, 1070, 786}},
        // A maximised window's rectangle: the top comes down to 0, the height stays.
        PlacementCase{"NegativeTop", {-8, -8, 1928, 1048}, 1920, 1080, 1000, {-8, 0, 1928, 1056}},
        PlacementCase{
            "InvertedWidth", {900, 80, 100, 786}, 1920, 1080, 1000, {465, 187, 1455, 893}},
        PlacementCase{
            "InvertedHeight", {80, 786, 1070, 80}, 1920, 1080, 1000, {465, 187, 1455, 893}},
        PlacementCase{"Empty", {0, 0, 0, 0}, 1920, 1080, 1000, {465, 187, 1455, 893}},
        PlacementCase{"LeftNearTheRightBorder",
                      {1901, 80, 2500, 786},
                      1920,
                      1080,
                      1000,
                      {465, 187, 1455, 893}},
        PlacementCase{
            "LeftJustInside", {1899, 80, 2500, 786}, 1920, 1080, 1000, {1899, 80, 2500, 786}},
        PlacementCase{
            "TopBelowTheScreen", {80, 1060, 1070, 1700}, 1920, 1080, 1000, {465, 187, 1455, 893}},
        // At 120 pixels per inch the default frame is 1237 x 882.
        PlacementCase{"DefaultScaled", {5, 5, 1, 1}, 1920, 1080, 1250, {341, 99, 1578, 981}},
        PlacementCase{"DefaultOnASmallScreen", {5, 5, 1, 1}, 800, 600, 1000, {-95, -53, 895, 653}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
