/*
 * Holds the constant tables from which the routing pages are built and hands each out as a pointer
 * with a row count. The tables have static storage, so a returned RoutingTable stays valid for the
 * whole run and nobody frees it. Both page tables end with the same block of row labels, so a
 * change to that block moves the labels on both pages.
 */
#include "pages/routinglayout.h"

#include <iterator>

namespace orv {

namespace {

using K = RoutingKind;
using S = RoutingSide;

// The left column of row labels and marks inside the group box; both pages share it.
#define ORV_ROW_LABELS                                                                             \
    {kIdGroup, K::GroupBox, S::Page, kGroupLeft, kGroupTop, 0, 0, -1, nullptr},                    \
        {kIdEqLabel, K::Label, S::Page, 14, 128, 64, 16, -1, "EQ"},                                \
        {kIdInMark, K::RowMark, S::Page, 30, 164, 32, 32, -1, nullptr},                            \
        {kIdOutMark, K::RowMark, S::Page, 30, 336, 32, 32, -1, nullptr},                           \
        {kIdVideoLabel, K::Label, S::Page, 14, 411, 68, 16, 24, nullptr},                          \
        {kIdAudioLabel, K::Label, S::Page, 14, 431, 68, 16, 25, nullptr},                          \
        {kIdPELabel, K::Label, S::Page, 14, 460, 64, 16, -1, "P.E."},                              \
        {kIdVolumeLabel, K::Label, S::Page, 14, 521, 68, 16, 26, nullptr}, {                       \
        kIdAutoScanLabel, K::Label, S::Page, 14, 574, 68, 16, 27, nullptr                          \
    }

// Values follow the field order of RoutingControl. The kIdAlias row reads: x 168, y 8, 60 wide, 26
// high, caption row 5, no fixed text, tooltip row 15, button slot 0. Rows that stop earlier keep
// the default of -1, so kIdAutoApply has a tooltip but no slot.
const RoutingControl kMatrixPage[] = {
    {kIdPresetList, K::Combo, S::Page, 12, 10, 150, 22, -1, nullptr},
    {kIdAlias, K::Button, S::Page, 168, 8, 60, 26, 5, nullptr, 15, 0},
    {kIdRecall, K::Button, S::Page, 232, 8, 60, 26, 6, nullptr, 16, 1},
    {kIdSave, K::Button, S::Page, 296, 8, 60, 26, 7, nullptr, 17, 2},
    {kIdSaveAs, K::Button, S::Page, 360, 8, 70, 26, 8, nullptr, 18, 3},
    {kIdPowerOnPreset, K::Label, S::Page, 440, 13, 136, 16, -1, nullptr},
    {kIdAutoApply, K::CheckBox, S::Page, 12, 42, 150, 18, 4, nullptr, 14},
    {kIdApply, K::Button, S::Page, 168, 38, 60, 26, 9, nullptr, 19, 4},
    {kIdReset, K::Button, S::Page, 232, 38, 60, 26, 10, nullptr, 20, 5},
    {kIdUndo, K::Button, S::Page, 296, 38, 60, 26, 11, nullptr, 21, 6},
    {kIdGet, K::Button, S::Page, 360, 38, 70, 26, 12, nullptr, 22, 7},
    ORV_ROW_LABELS,
};

// Apply and Get keep the slots 4 and 7 they have in the matrix table, although Get sits further
// left here; this table leaves the other slots unused.
const RoutingControl kSwSplitterPage[] = {
    {kIdMethod, K::Label, S::Page, 12, 13, 400, 16, -1, nullptr},
    {kIdAutoApply, K::CheckBox, S::Page, 12, 42, 150, 18, 4, nullptr, 14},
    {kIdApply, K::Button, S::Page, 168, 38, 60, 26, 9, nullptr, 19, 4},
    {kIdGet, K::Button, S::Page, 232, 38, 60, 26, 12, nullptr, 22, 7},
    ORV_ROW_LABELS,
};

#undef ORV_ROW_LABELS

// One column per port; x is the offset within the column.
const RoutingControl kPorts[] = {
    {kIdInName, K::CenteredText, S::Input, 0, 84, 59, 16, -1, nullptr},
    {kIdInNumber, K::Label, S::Input, 12, 100, 18, 16, -1, nullptr},
    {kIdInLamp, K::Lamp, S::Input, 34, 104, 9, 9, -1, nullptr},
    {kIdEQ, K::EqSlider, S::Input, 17, 118, 24, 36, -1, nullptr},
    {kIdInButton, K::PortButton, S::Input, 0, kInButtonTop, 59, 44, -1, nullptr},
    {kIdOutButton, K::PortButton, S::Output, 0, kOutButtonTop, 59, 44, -1, nullptr},
    {kIdOutName, K::CenteredText, S::Output, 0, 376, 59, 16, -1, nullptr},
    {kIdOutNumber, K::CenteredText, S::Output, 12, 392, 18, 16, -1, nullptr},
    {kIdOutLamp, K::Lamp, S::Output, 34, 396, 9, 9, -1, nullptr},
    {kIdVideoOn, K::CheckBox, S::Output, 23, 413, 12, 12, -1, nullptr},
    {kIdAudioOn, K::CheckBox, S::Output, 23, 433, 12, 12, -1, nullptr},
    {kIdPE, K::PESlider, S::Output, 17, 452, 24, 32, -1, nullptr},
    {kIdVolume, K::VolumeSlider, S::Output, 17, 489, 24, 78, -1, nullptr},
    {kIdAutoScan, K::CheckBox, S::Output, 4, 575, 16, 16, -1, nullptr},
    {kIdScanTime, K::ScanEdit, S::Output, 24, 574, 25, 18, -1, nullptr},
};

} // namespace

// The count comes from the array itself, so adding or removing a row needs no second change.
RoutingTable MatrixPageControls() {
    return {kMatrixPage, static_cast<int>(std::size(kMatrixPage))};
}

RoutingTable SwSplitterPageControls() {
    return {kSwSplitterPage, static_cast<int>(std::size(kSwSplitterPage))};
}

// One set of rows serves every port. For port 3, kIdEQ becomes 1402 + 2 = 1404, in a column 2 * 60
// = 120 to the right of the first. The id ranges allow 16 ports a side: a 17th kIdVideoOn would be
// 1286 + 16 = 1302, which is already kIdAudioOn.
RoutingTable PortControls() {
    return {kPorts, static_cast<int>(std::size(kPorts))};
}

} // namespace orv
