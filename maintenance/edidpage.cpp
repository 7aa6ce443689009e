/*
 * Builds the controls of the EDID page, keeps them in step with the page's members and the option
 * bytes in g_Setting, and enables what the node, the method and the DVI or HDMI choice allow.
 * OnInitDialog creates the controls, loads the members from the settings and ends with the first
 * refresh. A handler typically pulls the controls into the members with UpdateData(true), changes
 * members or settings, and pushes the result back. RefreshUI itself reads the controls first, so a
 * member changed in code must reach its control before that call or the change is lost; m_iHdmi is
 * the exception.
 */
#include "maintenance/edidpage.h"

#include "link/common.h"
#include "maintenance/core/edidtexts.h"
#include "maintenance/edidpagelayout.h"
#include "platform/prompts.h"
#include "session/pagecontext.h"
#include "session/productkind.h"
#include "settings/core/settingsrecord.h"
#include "topology/core/node.h"
#include "widgets/busygate.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"
#include "widgets/stylefit.h"
#include "widgets/tooltipstyle.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include <algorithm>

namespace orv {

namespace {

// Pairs a text row with a control id. The row counts in whichever text table the loop over the
// array uses, so rows of different arrays are not comparable.
struct CaptionRow {
    int row;
    int id;
};

// Rows 1..25 of g_EdidPageText and the controls that show them.
constexpr CaptionRow kCaptions[] = {
    {1, IDC_EDID_GROUP_INVENTORY},
    {2, IDC_EDID_GROUP_PORTS},
    {3, IDC_EDID_ALL_PORTS},
    {4, IDC_EDID_LABEL_METHOD},
    {5, IDC_EDID_GROUP_OPTIONS},
    {6, IDC_EDID_GROUP_AUDIO},
    {7, IDC_EDID_LABEL_BLOCK},
    {8, IDC_EDID_LABEL_FORMAT},
    {9, IDC_EDID_LABEL_CHANNELS},
    {10, IDC_EDID_GROUP_SIZE},
    {11, IDC_EDID_GROUP_RATE},
    {12, IDC_EDID_GROUP_SPEAKER},
    {13, IDC_EDID_SPK_ENABLE},
    {14, IDC_EDID_SPK_FRONT_LR},
    {15, IDC_EDID_SPK_FRONT_LCRC},
    {16, IDC_EDID_SPK_FRONT_C},
    {17, IDC_EDID_SPK_LFE},
    {18, IDC_EDID_SPK_REAR_LR},
    {19, IDC_EDID_SPK_REAR_LCRC},
    {20, IDC_EDID_SPK_REAR_C},
    {21, IDC_EDID_DEEP_COLOR},
    {22, IDC_EDID_YCBCR},
    {23, IDC_EDID_3D},
    {24, IDC_EDID_GROUP_BUILTIN},
    {25, IDC_EDID_LABEL_RESOLUTION},
};

// Rows of g_EdidCaptionText: the captions of the page's own that are words.
constexpr CaptionRow kOwnCaptions[] = {
    {1, IDC_EDID_GROUP_VIDEO},
    {2, IDC_EDID_SIZE_24},
    {3, IDC_EDID_SIZE_20},
    {4, IDC_EDID_SIZE_16},
};

// Colour buttons: id, slot, caption row (tooltip row = caption row + 4).
constexpr CaptionRow kColorButtons[] = {{26, IDC_EDID_MAKE},
                                        {27, IDC_EDID_BACKUP},
                                        {28, IDC_EDID_DEFAULT_OPTIONS},
                                        {29, IDC_EDID_SAVE}};

// Check boxes, radio buttons and push buttons all go through QAbstractButton. A null widget or one
// of another kind falls through all three casts and is left alone.
void SetCaption(QWidget* w, const QString& text) {
    if (auto* group = qobject_cast<QGroupBox*>(w))
        group->setTitle(text);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
}

QString PageText(int row) {
    return QString::fromUtf8(LocalText(g_EdidPageText, row));
}

} // namespace

// The context may be null; sizes then stay at their unscaled 96 dpi values.
CEDIDPage::CEDIDPage(QWidget* parent, IPageContext* context)
    : QWidget(parent), m_pContext(context) {
    UsePaleYellowTooltips(this);
    int width = 0, height = 0;
    TableExtent(
        EdidPageControls(), [context](int v) { return context ? context->ScaleByDpi(v) : v; },
        &width, &height);
    // The sheet sizes itself before the page's controls exist.
    setMinimumSize(width, height);
}

CEDIDPage::~CEDIDPage() = default;

// Capped at kEdidPagePorts because the result bounds loops over m_iPortCheck, which has just that
// many elements. No node counts as no ports.
int CEDIDPage::SourcePorts(const CTuningNode* node) const {
    return node ? std::min<int>(node->m_NodeDescX.bTotal_Source_Ports, kEdidPagePorts) : 0;
}

int CEDIDPage::SinkPorts(const CTuningNode* node) const {
    return node ? std::min<int>(node->m_NodeDescX.bTotal_Sink_Ports, kEdidPagePorts) : 0;
}

// Points into the settings themselves, so a write through the result changes g_Setting at once.
// Entry k starts at byte 3 * k, for example byte 3 for entry 1; an index outside the table is
// pulled to the nearest end, so -1 gives entry 0.
uint8_t* CEDIDPage::AudioEntry(int k) {
    return g_Setting.EdidOptions.data() + 3 * std::clamp(k, 0, kEdidAudioEntries - 1);
}

// The tooltip stands four rows below the caption: Make EDID has caption row 26 and tooltip row 30,
// Save has 29 and 33. Adding a fifth button would run into row 34, the text of the monitor items.
void CEDIDPage::CreateColorButton(int id, int slot, int row, const QFont& font) {
    m_pColorButton[slot] = ReplaceButton(this, id, PageText(row), font);
    if (m_pColorButton[slot]) {
        m_pColorButton[slot]->setToolTip(PageText(row + 4));
        m_pColorButton[slot]->setToolTipDuration(5000);
    }
}

// The order matters throughout: controls first, then the combo items, then the members checked
// against those items, then the handlers, and last the push to the controls and the first refresh.
void CEDIDPage::OnInitDialog() {
    BuildControls(
        this, EdidPageControls(),
        [this](int v) { return m_pContext ? m_pContext->ScaleByDpi(v) : v; },
        DialogTemplateHooks());

    for (const CaptionRow& c : kCaptions)
        SetCaption(FindControl(this, c.id), PageText(c.row));
    for (const CaptionRow& c : kOwnCaptions)
        SetCaption(FindControl(this, c.id), QString::fromUtf8(LocalText(g_EdidCaptionText, c.row)));
    // Copied before the loop, because Save is itself one of the buttons given to ReplaceButton.
    const QFont font = FindControl(this, IDC_EDID_SAVE)->font();
    for (int slot = 0; slot < 4; ++slot)
        CreateColorButton(kColorButtons[slot].id, slot, kColorButtons[slot].row, font);

    FindControl(this, IDC_EDID_REASON)->hide();
    FindControl(this, IDC_EDID_BUILTIN_REASON)->hide();

    const CTuningNode* node = m_pContext ? m_pContext->PageNode() : nullptr;
    auto combo = [this](int id) { return static_cast<QComboBox*>(FindControl(this, id)); };
    for (int i = 0; i < kEdidMethodCount; ++i)
        combo(IDC_EDID_METHOD)->addItem(QString::fromUtf8(LocalText(g_EdidMethodText, i + 1)));
    // Values from the settings file are checked before they index anything.
    if (g_Setting.EdidMethod >= kEdidMethodCount)
        g_Setting.EdidMethod = 0;
    // Offers reads the method from g_Setting and not from m_iMethod, which is why an out-of-range
    // value is corrected in the settings too and not just in the member.
    m_iMethod = g_Setting.EdidMethod;
    for (const char* text : g_EdidResolutionText)
        combo(IDC_EDID_RESOLUTION)->addItem(QString::fromUtf8(text));
    m_iMaxResolution =
        g_Setting.EdidMaxResolution < kEdidResolutionCount ? g_Setting.EdidMaxResolution : 0;
    // One item per monitor port of the node; without a node the list stays empty.
    for (int i = 1; i <= SinkPorts(node); ++i)
        combo(IDC_EDID_MONITOR)
            ->addItem(QString::fromStdString(FormatText(LocalText(g_EdidPageText, 34), i)));
    // Needs the list filled above. A stored 5 with four items becomes 0, and an empty list gives
    // -1, which a combo box takes as no selection.
    m_iMonitor = g_Setting.EdidMonitor < combo(IDC_EDID_MONITOR)->count() ? g_Setting.EdidMonitor
                 : combo(IDC_EDID_MONITOR)->count() > 0                   ? 0
                                                                          : -1;
    // Bit p stands for input port p + 1: a mask of 0x0005 ticks ports 1 and 3.
    for (int p = 0; p < kEdidPagePorts; ++p)
        m_iPortCheck[p] = (g_Setting.EdidPortMask >> p) & 1;
    // The item index is the format code kept in the low four bits of an entry's first byte, so the
    // order of the items must not change. Item 0, no format, has its text in the translated table.
    for (int f = 0; f < kEdidFormatCount; ++f)
        combo(IDC_EDID_FORMAT)
            ->addItem(QString::fromUtf8(f == 0 ? LocalText(g_EdidCaptionText, 5)
                                               : g_EdidAudioFormatText[f]));
    // Both start equal, since the entry shown is also the one that the next change of block has to
    // pack.
    m_iAudioBlock = m_iPrevAudioBlock =
        g_Setting.EdidAudioBlock < kEdidAudioEntries ? g_Setting.EdidAudioBlock : 0;
    FillAudioBlockCombo();
    for (int c = 0; c < kEdidChannelChoices; ++c)
        combo(IDC_EDID_CHANNELS)->addItem(QString::fromUtf8(LocalText(g_EdidCaptionText, 7 + c)));
    LoadAudioEntry(m_iAudioBlock);
    // The speaker ticks are worked out from the channel counts of the audio entries.
    AutoSelectSpeakers();
    // Bytes 24, 25 and 26 hold the colour flags, the HDMI choice and the 3D flag;
    // StoreOptionsInSettings writes them back to the same places.
    ColorsFromSettingByte(g_Setting.EdidOptions[24], m_iColor);
    m_iHdmi = g_Setting.EdidOptions[25] & 1;
    m_i3D = g_Setting.EdidOptions[26] & 1;
    EnableAudioSubControls(m_Audio.iFormat != 0);

    // These stay off until the refresh at the end of this method has asked Offers what the node
    // allows.
    EnableControls(this, {IDC_EDID_MAKE, IDC_EDID_BACKUP, IDC_EDID_METHOD, IDC_EDID_MONITOR},
                   false);

    auto click = [this](int id, void (CEDIDPage::*handler)()) {
        connect(static_cast<QAbstractButton*>(FindControl(this, id)), &QAbstractButton::clicked,
                this, handler);
    };
    // QComboBox::activated comes from the user's choice and not from setCurrentIndex, just as
    // clicked does not come from setChecked. UpdateData(false) can therefore set controls without
    // running the handlers again.
    auto pick = [this, &combo](int id, void (CEDIDPage::*handler)()) {
        connect(combo(id), &QComboBox::activated, this, handler);
    };
    click(IDC_EDID_MAKE, &CEDIDPage::OnBnClickedMakeEdid);
    click(IDC_EDID_BACKUP, &CEDIDPage::OnBnClickedBackupAllEdids);
    click(IDC_EDID_SAVE, &CEDIDPage::OnBnClickedSaveBuiltInEdid);
    click(IDC_EDID_ALL_PORTS, &CEDIDPage::OnBnClickedAllInputPorts);
    for (int p = 0; p < kEdidPagePorts; ++p)
        click(IDC_EDID_PORT_1 + p, &CEDIDPage::OnBnClickedInputPort);
    click(IDC_EDID_DEFAULT_OPTIONS, &CEDIDPage::OnBnClickedDefaultEdidOptions);
    click(IDC_EDID_DVI, &CEDIDPage::OnBnClickedDviEdid);
    click(IDC_EDID_HDMI, &CEDIDPage::OnBnClickedHdmiEdid);
    pick(IDC_EDID_METHOD, &CEDIDPage::OnCbnSelchangeMethod);
    pick(IDC_EDID_MONITOR, &CEDIDPage::OnCbnSelchangeMonitor);
    pick(IDC_EDID_CHANNELS, &CEDIDPage::OnCbnSelchangeMaxChannels);
    pick(IDC_EDID_FORMAT, &CEDIDPage::OnCbnSelchangeAudioFormat);
    pick(IDC_EDID_AUDIO_BLOCK, &CEDIDPage::OnCbnSelchangeAudioBlock);

    // Must come before OnCbnSelchangeMethod below, which starts by reading the controls and would
    // replace the loaded members with the controls' initial states.
    UpdateData(false);
    // Captions, check boxes and combo boxes at least as large as the language and the style
    // need; the page grows with them.
    setMinimumSize(minimumSize().expandedTo(
        FitControlsToStyle(this, m_pContext ? m_pContext->ScaleByDpi(8) : 8)));
    // Make EDID, Backup and Save talk to the device: shown disabled while a job runs.
    for (int id : {IDC_EDID_MAKE, IDC_EDID_BACKUP, IDC_EDID_SAVE})
        MarkBusyRefused(FindControl(this, id));
    // Set before the call below, because RefreshUI returns at once while the page is not ready.
    m_bPageReady = true;
    OnCbnSelchangeMethod();
}

// Ticks and choices not yet stored are taken over first, so changing the device does not discard
// them.
void CEDIDPage::OnDeviceChanged(const CTuningNode* node) {
    UpdateData(true);
    RefreshUI(node);
}

// Moves the values in one direction for the whole page at once. It only works once OnInitDialog
// has built the controls, as the lookups are used without a null test.
void CEDIDPage::UpdateData(bool save) {
    auto combo = [this](int id) { return static_cast<QComboBox*>(FindControl(this, id)); };
    auto check = [this](int id) { return static_cast<QAbstractButton*>(FindControl(this, id)); };
    // An empty or unselected combo box reads as -1, so code that stores such a member as uint8_t
    // has to test it first: -1 would become 255.
    auto exchangeCombo = [&](int id, int& member) {
        if (save)
            member = combo(id)->currentIndex();
        else
            combo(id)->setCurrentIndex(member);
    };
    auto exchangeCheck = [&](int id, int& member) {
        if (save)
            member = check(id)->isChecked() ? 1 : 0;
        else
            check(id)->setChecked(member != 0);
    };
    exchangeCombo(IDC_EDID_AUDIO_BLOCK, m_iAudioBlock);
    exchangeCombo(IDC_EDID_METHOD, m_iMethod);
    exchangeCombo(IDC_EDID_MONITOR, m_iMonitor);
    exchangeCombo(IDC_EDID_RESOLUTION, m_iMaxResolution);
    exchangeCombo(IDC_EDID_FORMAT, m_Audio.iFormat);
    exchangeCombo(IDC_EDID_CHANNELS, m_Audio.iChannels);
    for (int p = 0; p < kEdidPagePorts; ++p)
        exchangeCheck(IDC_EDID_PORT_1 + p, m_iPortCheck[p]);
    // The id tables and the member arrays are matched by position, so a change of order in one
    // needs the same change in the other.
    for (int i = 0; i < 3; ++i)
        exchangeCheck(kEdidSizeIds[i], m_Audio.iSampleSize[i]);
    for (int i = 0; i < 7; ++i)
        exchangeCheck(kEdidRateIds[i], m_Audio.iSampleRate[i]);
    for (int i = 0; i < kSpeakerCount; ++i)
        exchangeCheck(kEdidSpeakerIds[i], m_iSpeaker[i]);
    for (int i = 0; i < kColorCount; ++i)
        exchangeCheck(kEdidColorIds[i], m_iColor[i]);
    exchangeCheck(IDC_EDID_3D, m_i3D);
    // The two radio buttons are written but not read back: m_iHdmi changes in the click handlers.
    // This lets those handlers set it and call RefreshUI, whose reading of the controls leaves it
    // untouched.
    if (!save) {
        check(IDC_EDID_DVI)->setChecked(m_iHdmi == 0);
        check(IDC_EDID_HDMI)->setChecked(m_iHdmi == 1);
    }
}

// Asks Offers once for the node and spreads the answer over the controls. Disabled controls keep
// their values, so the user's choices return when the controls are offered again.
void CEDIDPage::RefreshUI(const CTuningNode* node) {
    if (!m_bPageReady)
        return;
    UpdateAllPortsCheck();
    const EdidOffers offers = Offers(node);
    EnableControls(this,
                   {IDC_EDID_GROUP_INVENTORY, IDC_EDID_LABEL_METHOD, IDC_EDID_METHOD,
                    IDC_EDID_GROUP_PORTS, IDC_EDID_ALL_PORTS, IDC_EDID_MAKE, IDC_EDID_BACKUP},
                   offers.inventory);
    for (int p = 0; p < kEdidPagePorts; ++p)
        FindControl(this, IDC_EDID_PORT_1 + p)->setEnabled((offers.ports >> p) & 1);
    EnableControls(this, {IDC_EDID_MONITOR}, offers.monitor);
    EnableControls(this, {IDC_EDID_DVI, IDC_EDID_HDMI}, offers.radios);
    EnableControls(this, {IDC_EDID_DEFAULT_OPTIONS, IDC_EDID_AUDIO_BLOCK,
                          IDC_EDID_FORMAT,          IDC_EDID_SPK_ENABLE,
                          IDC_EDID_SPK_REAR_LCRC,   IDC_EDID_SPK_REAR_C,
                          IDC_EDID_SPK_REAR_LR,     IDC_EDID_SPK_FRONT_LCRC,
                          IDC_EDID_SPK_FRONT_C,     IDC_EDID_SPK_FRONT_LR,
                          IDC_EDID_SPK_LFE,         IDC_EDID_DEEP_COLOR,
                          IDC_EDID_YCBCR,           IDC_EDID_XVYCC601,
                          IDC_EDID_XVYCC709,        IDC_EDID_3D,
                          IDC_EDID_GROUP_OPTIONS,   IDC_EDID_GROUP_AUDIO,
                          IDC_EDID_GROUP_SPEAKER,   IDC_EDID_LABEL_BLOCK,
                          IDC_EDID_LABEL_FORMAT,    IDC_EDID_LABEL_CHANNELS,
                          IDC_EDID_GROUP_SIZE,      IDC_EDID_GROUP_RATE,
                          IDC_EDID_GROUP_VIDEO},
                   offers.options);
    // An entry without a format has nothing else to set.
    EnableAudioSubControls(offers.options && m_Audio.iFormat != 0);
    EnableControls(
        this,
        {IDC_EDID_GROUP_BUILTIN, IDC_EDID_LABEL_RESOLUTION, IDC_EDID_RESOLUTION, IDC_EDID_SAVE},
        offers.builtIn);
    // A group greyed as a whole says why in the line under it; a page greyed as a whole for one
    // reason says it once, under the page.
    const bool pageReason = offers.reason != 0 && offers.reason == offers.builtInReason;
    // With reason 3 for both groups, only the lower line shows it; with 3 for the upper group and
    // 0 for the built-in one, only the upper line appears.
    ShowReason(IDC_EDID_REASON, pageReason ? 0 : offers.reason);
    ShowReason(IDC_EDID_BUILTIN_REASON, offers.builtInReason);
    UpdateData(false);
}

void CEDIDPage::ShowReason(int id, int row) {
    auto* reason = Control<QLabel>(this, id);
    reason->setText(row ? QString::fromUtf8(LocalText(g_EdidReasonText, row)) : QString());
    reason->setVisible(row != 0);
}

// The format combo box is left out on purpose: it must stay usable for an entry without a format,
// or no format could be picked for it again.
void CEDIDPage::EnableAudioSubControls(bool enable) {
    EnableControls(this,
                   {IDC_EDID_CHANNELS, IDC_EDID_SIZE_24, IDC_EDID_SIZE_20, IDC_EDID_SIZE_16,
                    IDC_EDID_RATE_32, IDC_EDID_RATE_44, IDC_EDID_RATE_48, IDC_EDID_RATE_88,
                    IDC_EDID_RATE_96, IDC_EDID_RATE_176, IDC_EDID_RATE_192},
                   enable);
}

// The method has to be in g_Setting before RefreshUI, because Offers takes it from there; the
// other way round the page would be enabled for the previous method.
void CEDIDPage::OnCbnSelchangeMethod() {
    UpdateData(true);
    if (m_iMethod >= 0 && m_iMethod < kEdidMethodCount)
        g_Setting.EdidMethod = static_cast<uint8_t>(m_iMethod);
    RefreshUI(m_pContext ? m_pContext->PageNode() : nullptr);
    UpdateData(false);
}

// Includes ticks on greyed ports. Callers combine the mask with Offers().ports to get the ports
// that count.
uint16_t CEDIDPage::TickedPorts() const {
    uint16_t mask = 0;
    for (int p = 0; p < kEdidPagePorts; ++p)
        if (m_iPortCheck[p])
            mask = static_cast<uint16_t>(mask | (1u << p));
    return mask;
}

// Mixes two sources: the method comes from the settings, the DVI or HDMI choice from the member.
// Without a node the rules get a null description.
EdidOffers CEDIDPage::Offers(const CTuningNode* node) const {
    return EdidPageOffers(node ? &node->m_NodeDescX : nullptr, g_Setting.EdidMethod, m_iHdmi);
}

void CEDIDPage::OnBnClickedAllInputPorts() {
    UpdateData(true);
    // Read straight from the control, as the All box has no member and UpdateData does not cover
    // it.
    const bool all =
        static_cast<QAbstractButton*>(FindControl(this, IDC_EDID_ALL_PORTS))->isChecked();
    // Only the ticks offered: a greyed one keeps what it shows.
    const uint16_t offered = Offers(m_pContext ? m_pContext->PageNode() : nullptr).ports;
    for (int p = 0; p < kEdidPagePorts; ++p)
        if ((offered >> p) & 1)
            m_iPortCheck[p] = all ? 1 : 0;
    // Pushed before UpdateAllPortsCheck, which reads the port boxes again and would otherwise
    // bring back the old ticks.
    UpdateData(false);
    UpdateAllPortsCheck();
}

void CEDIDPage::OnBnClickedInputPort() {
    UpdateAllPortsCheck();
}

// Ticks the All box when every offered port is ticked. With ports 1 to 4 offered (0x000F) and
// ports 1, 2 and 5 ticked (0x0013), the common part is 0x0003, so the box is cleared. With nothing
// offered it is cleared too.
void CEDIDPage::UpdateAllPortsCheck() {
    UpdateData(true);
    const uint16_t offered = Offers(m_pContext ? m_pContext->PageNode() : nullptr).ports;
    const bool all = offered != 0 && (TickedPorts() & offered) == offered;
    static_cast<QAbstractButton*>(FindControl(this, IDC_EDID_ALL_PORTS))->setChecked(all);
    UpdateData(false);
}

void CEDIDPage::LoadAudioEntry(int k) {
    m_Audio = UnpackAudioEntry(AudioEntry(k));
}

// Looks at the entries in g_Setting, not at m_Audio, so a changed channel count or format must be
// written to its entry before this call. The result replaces the ticks in m_iSpeaker.
void CEDIDPage::AutoSelectSpeakers() {
    SpeakersForChannels(MaxEnabledChannels(g_Setting.EdidOptions.data()), m_iSpeaker);
}

// Clearing the list loses the selection, so it is set again from m_iAudioBlock, which must be
// valid by then.
void CEDIDPage::FillAudioBlockCombo() {
    auto* combo = static_cast<QComboBox*>(FindControl(this, IDC_EDID_AUDIO_BLOCK));
    combo->clear();
    for (int k = 0; k < kEdidAudioEntries; ++k)
        combo->addItem(QString::fromStdString(AudioBlockItemText(k, AudioEntry(k))));
    combo->setCurrentIndex(m_iAudioBlock);
}

void CEDIDPage::OnCbnSelchangeAudioFormat() {
    UpdateData(true);
    uint8_t* entry = AudioEntry(m_iAudioBlock);
    if (m_Audio.iFormat > 0) {
        // Only the low four bits change and the channel count above them stays: 0x21 with format 2
        // becomes 0x22.
        entry[0] = static_cast<uint8_t>((entry[0] & 0xF0) | (m_Audio.iFormat & 0x0F));
        EnableAudioSubControls(true);
    } else {
        m_Audio.iFormat = 0;
        m_Audio.iChannels = 0;
        // Two channels and no format, which matches channel choice 0: 2 * (0 + 1) = 2 in the upper
        // four bits. A format of -1, nothing selected, ends here as well.
        entry[0] = 0x20;
        EnableAudioSubControls(false);
    }
    // The item texts are made from the entry bytes, so the list is rebuilt after the change above.
    FillAudioBlockCombo();
    AutoSelectSpeakers();
    UpdateData(false);
}

void CEDIDPage::OnCbnSelchangeMaxChannels() {
    UpdateData(true);
    uint8_t* entry = AudioEntry(m_iAudioBlock);
    // Choices 0 to 3 stand for 2, 4, 6 and 8 channels. Choice 3 on an entry starting with 0x21
    // gives 0x81, the format being kept.
    const int channels = 2 * (std::clamp(m_Audio.iChannels, 0, 3) + 1);
    entry[0] = static_cast<uint8_t>((channels << 4) | (entry[0] & 0x0F));
    AutoSelectSpeakers();
    UpdateData(false);
}

// When this runs the combo box already names the new block, while the other audio controls still
// show the old one. m_iPrevAudioBlock remembers which entry those values belong to.
void CEDIDPage::OnCbnSelchangeAudioBlock() {
    UpdateData(true);
    if (m_iAudioBlock < 0 || m_iAudioBlock >= kEdidAudioEntries)
        m_iAudioBlock = 0;
    // Must come before LoadAudioEntry, which overwrites m_Audio and with it the edits made to the
    // previous entry.
    PackAudioEntry(m_Audio, AudioEntry(m_iPrevAudioBlock));
    LoadAudioEntry(m_iAudioBlock);
    AutoSelectSpeakers();
    EnableAudioSubControls(m_Audio.iFormat != 0);
    m_iPrevAudioBlock = m_iAudioBlock;
    UpdateData(false);
}

// Resets settings and members together, leaving one audio entry with a format: 0x21 in its first
// byte, which is two channels and format 1.
void CEDIDPage::OnBnClickedDefaultEdidOptions() {
    for (int i = 0; i <= 20; ++i)
        g_Setting.EdidOptions[i] = 0;
    m_iAudioBlock = 0;
    m_iPrevAudioBlock = 0;
    const uint8_t lpcm[3] = {0x21, 0x3F, 0x00};
    std::copy(lpcm, lpcm + 3, AudioEntry(0));
    LoadAudioEntry(0);
    FillAudioBlockCombo();
    AutoSelectSpeakers();
    g_Setting.EdidOptions[24] = 0;
    ColorsFromSettingByte(0, m_iColor);
    m_iHdmi = 1;
    g_Setting.EdidOptions[25] = 1;
    m_i3D = 1;
    // Sets bit 0 alone and keeps the other bits of this byte, unlike the two bytes before it,
    // which are replaced whole.
    g_Setting.EdidOptions[26] |= 0x01;
    // The defaults must be in the controls before the next call, which begins by reading them
    // back. That call then refreshes the page for HDMI.
    UpdateData(false);
    OnBnClickedHdmiEdid();
}

void CEDIDPage::OnBnClickedDviEdid() {
    UpdateData(true);
    m_iHdmi = 0;
    RefreshUI(m_pContext ? m_pContext->PageNode() : nullptr);
    // Comes after RefreshUI, which sets this frame along with the options and could grey it again.
    EnableControls(this, {IDC_EDID_GROUP_OPTIONS}, true);
}

void CEDIDPage::OnBnClickedHdmiEdid() {
    UpdateData(true);
    m_iHdmi = 1;
    RefreshUI(m_pContext ? m_pContext->PageNode() : nullptr);
}

void CEDIDPage::OnCbnSelchangeMonitor() {
    UpdateData(true);
    // With no monitor in the list the index is -1, and the stored choice is kept.
    if (m_iMonitor >= 0)
        g_Setting.EdidMonitor = static_cast<uint8_t>(m_iMonitor);
}

// Kind 1 starts from the EEPROM file name in the settings, any other kind from MyEDID.bin in the
// working directory. The callers stop their action when this returns false.
bool CEDIDPage::BrowseFile(bool save, int kind, std::string* path) {
    const std::string initial =
        kind == 1 ? UsableSettingPath(g_Setting.EepromFileName) : std::string("./MyEDID.bin");
    const std::string filter = FileFilter(LocalText(g_EdidCaptionText, 11), "bin");
    const std::string title = LocalText(g_EdidPageText, 1);
    return save ? GetPrompts().ChooseSaveFile(title, filter, initial, path)
                : GetPrompts().ChooseOpenFile(title, filter, initial, path);
}

} // namespace orv
