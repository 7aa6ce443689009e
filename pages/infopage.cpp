/*
 * Builds the device information page and fills it from a node's descriptor. The constructor
 * creates the labels, value fields and lights and gives them control ids, through which the other
 * methods find them again. OnInitDialog then makes the three light icons and shows the page
 * without a device. From there each ShowDeviceInfo call first returns the page to a greyed,
 * undetermined state and fills and enables it only for a real device.
 */
#include "pages/infopage.h"

#include "link/common.h"
#include "session/bootloaderreason.h"
#include "session/productkind.h"
#include "topology/core/node.h"
#include "widgets/controlid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orv {

// Rows 1 to 4 caption the value fields, row 5 is the title of the feature group and rows 6 to 20
// caption the lights. The label tables below refer to these row numbers, so a row moved here must
// be changed there too.
const KeyedText g_InfoText[] = {
    {"1", "Product Type:", "產品類型:", "产品类型:"},
    {"2", "Product Code:", "產品型號:", "产品型号:"},
    {"3", "Hardware Version:", "硬體版本:", "硬件版本:"},
    {"4", "Firmware Version:", "韌體版本:", "固件版本:"},
    {"5", "Features", "功能", "功能"},
    {"6", "Audio Routing", "音訊路由", "音频路由"},
    {"7", "Audio In Switch", "音訊輸入切換", "音频输入切换"},
    {"8", "Audio In Volume", "音訊輸入音量", "音频输入音量"},
    {"9", "Audio Out On / Off", "音訊輸出開 / 關", "音频输出开 / 关"},
    {"10", "Audio Out Volume", "音訊輸出音量", "音频输出音量"},
    {"11", "Video Routing", "視訊路由", "视频路由"},
    {"12", "Video Out On / Off", "視訊輸出開 / 關", "视频输出开 / 关"},
    {"13", "Video Adjustment", "視訊調整", "视频调整"},
    {"14", "Configuration EEPROM Backup", "組態 EEPROM 備份", "配置 EEPROM 备份"},
    {"15", "Control Over TCP / IP", "TCP / IP 控制", "TCP / IP 控制"},
    {"16", "Auto Scan", "自動掃描", "自动扫描"},
    {"17", "Firmware Upgrade", "韌體升級", "固件升级"},
    {"18", "Cascade", "串接", "级联"},
    {"19", "Schedule", "排程", "定时"},
    {"20", "Remote Control", "遙控器", "遥控器"},
    {"**", "**", "**", "**"},
};

namespace {

// Ties a caption's control id to its text row and to the control beside it. For the value rows
// iconId holds the id of the value field, which lets EnableAll treat both tables alike.
struct LabelRow {
    int labelId;
    int row;
    int iconId; // 0: a value label or the group box
};

// The value fields' ids follow the four first labels.
constexpr int kValueIds[4] = {1010, 1011, 1012, 1013};
constexpr int kValueGroupId = 1051;
constexpr int kFeatureGroupId = 1052;
constexpr int kBootLoaderLineId = 1394; // under the groups: the device runs its boot loader

constexpr LabelRow kValueLabels[4] = {
    {1021, 1, 1010}, {1022, 2, 1011}, {1023, 3, 1012}, {1024, 4, 1013}};

// The order here is the order on the page: the first eight entries fill the left column, the other
// seven the right. ShowDeviceInfo addresses the lights by the icon ids, so reordering entries
// moves a light without changing its meaning.
constexpr LabelRow kLightLabels[kFeatureLightCount] = {
    {1037, 6, 1544},  {1032, 7, 1534},  {1031, 8, 1538},  {1034, 9, 1535},  {1033, 10, 1539},
    {1038, 11, 1545}, {1028, 12, 1536}, {1029, 13, 1537}, {1041, 14, 1549}, {1043, 15, 1550},
    {1039, 16, 1546}, {1025, 17, 1543}, {1027, 18, 1532}, {1040, 19, 1547}, {1042, 20, 1548},
};

constexpr int kLightPixels = 20;

int Bit(uint16_t word, int bit) {
    return (word >> bit) & 1;
}

// A capability nibble: 0 none, 1 present, 2 undetermined; any larger value still marks the
// capability as present (the icon table has only three entries).
int NibbleLight(int nibble) {
    return nibble <= kLightUndetermined ? nibble : kLightYes;
}

} // namespace

// Only widgets and ids are made here; the lights stay without a picture until OnInitDialog.
CInfoPage::CInfoPage(QWidget* parent) : QWidget(parent) {
    auto* page = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    page->addLayout(top, 1);

    auto* values = new QGroupBox(this);
    SetControlId(values, kValueGroupId);
    auto* valueGrid = new QGridLayout(values);
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(values);
        SetControlId(label, kValueLabels[i].labelId);
        auto* value = new QLabel(values);
        value->setFrameShape(QFrame::StyledPanel);
        value->setMinimumWidth(200); // "Digital Switch-Splitter 16 x 16" fits
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        SetControlId(value, kValueIds[i]);
        valueGrid->addWidget(label, i, 0);
        valueGrid->addWidget(value, i, 1);
    }
    // The empty row below the four values takes the spare height, so they stay together at the
    // top.
    valueGrid->setRowStretch(4, 1);
    top->addWidget(values, 1);

    auto* features = new QGroupBox(this);
    SetControlId(features, kFeatureGroupId);
    auto* featureGrid = new QGridLayout(features);
    for (int i = 0; i < kFeatureLightCount; ++i) {
        auto* light = new QLabel(features);
        light->setFixedSize(kLightPixels, kLightPixels);
        SetControlId(light, kLightLabels[i].iconId);
        auto* label = new QLabel(features);
        SetControlId(label, kLightLabels[i].labelId);
        // Each light takes two grid columns, picture then caption: entry 9 lands in row 1, columns
        // 2 and 3.
        const int column = i < 8 ? 0 : 2;
        const int row = i < 8 ? i : i - 8;
        featureGrid->addWidget(light, row, column);
        featureGrid->addWidget(label, row, column + 1);
    }
    top->addWidget(features, 2);
    // Every other page of a device in its boot loader is greyed and says why; this one shows
    // what the device says of itself and says the same.
    auto* bootLoader = new QLabel(this);
    SetControlId(bootLoader, kBootLoaderLineId);
    bootLoader->hide();
    page->addWidget(bootLoader);
    // The texts are there from the start, so the page's size hint counts them.
    SetLabelTexts();
}

CInfoPage::~CInfoPage() = default;

// The icons must exist before ShowDeviceInfo, which paints every light with them. The ready flag
// is set last, once the page shows a defined state.
void CInfoPage::OnInitDialog() {
    m_hIconNo = MakeLightIcon(kLightNo);
    m_hIconYes = MakeLightIcon(kLightYes);
    m_hIconUndetermined = MakeLightIcon(kLightUndetermined);
    ShowDeviceInfo(nullptr);
    m_bPageReady = 1;
}

// An index other than no or yes gets the undetermined icon, though the number itself is what is
// stored. An id that is not a label is ignored.
void CInfoPage::SetLight(int iconId, int index) {
    auto* light = qobject_cast<QLabel*>(FindControl(this, iconId));
    if (!light)
        return;
    const QIcon& icon = index == kLightNo    ? m_hIconNo
                        : index == kLightYes ? m_hIconYes
                                             : m_hIconUndetermined;
    light->setPixmap(icon.pixmap(kLightPixels, kLightPixels));
    // Kept as a property because the state can't be read back from the picture; LightState returns
    // it.
    light->setProperty("orvLightState", index);
}

// Also gives -1 for a control that exists but never had a light state set, such as a caption.
int CInfoPage::LightState(int iconId) const {
    auto* light = FindControl(const_cast<CInfoPage*>(this), iconId);
    if (!light)
        return -1;
    const QVariant v = light->property("orvLightState");
    return v.isValid() ? v.toInt() : -1;
}

void CInfoPage::EnableAll(bool enable) {
    for (const LabelRow& r : kValueLabels) {
        Control<QWidget>(this, r.labelId)->setEnabled(enable);
        Control<QWidget>(this, r.iconId)->setEnabled(enable);
    }
    for (const LabelRow& r : kLightLabels) {
        Control<QWidget>(this, r.labelId)->setEnabled(enable);
        Control<QWidget>(this, r.iconId)->setEnabled(enable);
    }
    Control<QWidget>(this, kValueGroupId)->setEnabled(enable);
    Control<QWidget>(this, kFeatureGroupId)->setEnabled(enable);
}

// Uses the lookups unchecked, so it may run only after the constructor has created the controls
// and given them their ids. Running it on each ShowDeviceInfo call also refreshes the captions.
void CInfoPage::SetLabelTexts() {
    auto text = [](int row) { return QString::fromUtf8(LocalText(g_InfoText, row)); };
    for (const LabelRow& r : kValueLabels)
        Control<QLabel>(this, r.labelId)->setText(text(r.row));
    Control<QGroupBox>(this, kFeatureGroupId)->setTitle(text(5));
    for (const LabelRow& r : kLightLabels)
        Control<QLabel>(this, r.labelId)->setText(text(r.row));
}

// The steps before the first return set the neutral state, so an early return leaves the lights
// undetermined, the controls greyed and the boot loader line hidden.
int CInfoPage::ShowDeviceInfo(const CTuningNode* node) {
    SetLabelTexts();
    for (const LabelRow& r : kLightLabels)
        SetLight(r.iconId, kLightUndetermined);
    EnableAll(false);
    ShowBootLoaderLine(false);

    if (!node)
        return 0;
    auto value = [this](int id) { return Control<QLabel>(this, id); };
    const NodeDescriptor& d = node->m_NodeDescX;
    const uint8_t type = d.Prod_Type;
    // An entry with no device, or a group, has no descriptor values to show: the fields are
    // emptied and the page stays greyed, yet the result is 1 because a node was given.
    if (IsNoDeviceType(type) || IsGroupType(type)) {
        for (int id : kValueIds)
            value(id)->clear();
        return 1;
    }

    value(1010)->setText(QString::fromStdString(
        FormatText("%s %d x %d", ProdTypeName(type), d.bTotal_Source_Ports, d.bTotal_Sink_Ports)));
    // The code comes from the device: shown as Latin-1 so that no byte breaks the text.
    value(1011)->setText(QString::fromLatin1(ShownProductCodeText(d)));
    value(1012)->setText(QString::fromStdString(HardwareVersionText(d)));
    value(1013)->setText(QString::fromStdString(FirmwareVersionText(d)));

    // Bit gives 0 or 1, which serve directly as the no and yes states, so a light fed by a single
    // bit is never undetermined.
    SetLight(1543, Bit(d.wFeatureFlags, 2));
    SetLight(1532, Bit(d.wDeviceFlags, 11));
    SetLight(1534, Bit(d.wPortFeatures, 3));
    SetLight(1535, Bit(d.wPortFeatures, 2));
    // One byte carries two capabilities: 0x21 shows light 1544 as present (low nibble 1) and 1545
    // as undetermined (high nibble 2).
    SetLight(1544, NibbleLight(d.bRoutingCaps & 0x0F));
    SetLight(1545, NibbleLight(d.bRoutingCaps >> 4));
    SetLight(1546, Bit(d.wPortFeatures, 6));
    SetLight(1536, Bit(d.wPortFeatures, 4));
    // One nonzero nibble out of five is enough. This is wider than TuneCapsOf, which skips the low
    // gain nibble and the high skew nibble: a gain byte of 0x02 alone lights this but makes no
    // tuning row usable.
    const bool videoAdjust = (d.bEqAdjust & 0x0F) || (d.bGainVideoAdjust >> 4) ||
                             (d.bSkewVideoAdjust >> 4) || (d.bGainVideoAdjust & 0x0F) ||
                             (d.bSkewVideoAdjust & 0x0F);
    SetLight(1537, videoAdjust ? kLightYes : kLightNo);
    // The high nibble is the input volume, the low one the output volume; any nonzero value counts
    // as present.
    SetLight(1538, (d.bVolumeControl >> 4) ? kLightYes : kLightNo);
    SetLight(1539, (d.bVolumeControl & 0x0F) ? kLightYes : kLightNo);
    // A full-featured matrix shows this light on whatever bit 7 says; other types follow the bit.
    SetLight(1547, IsFullFeaturedMatrixType(type) ? kLightYes : Bit(d.wFeatureFlags, 7));
    SetLight(1550, Bit(d.wFeatureFlags, 4));
    SetLight(1549, Bit(d.wFeatureFlags, 5));
    SetLight(1548, Bit(d.wFeatureFlags, 10));

    EnableAll(true);
    ShowBootLoaderLine(IsBootLoaderRunning(d));
    return 1;
}

// Hiding also empties the text, so no old reason stays in the label; the reason is fetched anew at
// each showing.
void CInfoPage::ShowBootLoaderLine(bool shown) {
    auto* line = Control<QLabel>(this, kBootLoaderLineId);
    line->setText(shown ? QString::fromUtf8(BootLoaderReason()) : QString());
    line->setVisible(shown);
}

} // namespace orv
