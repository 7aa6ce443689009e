// The matrix page's presets: the list, choosing, Recall, Save, Save As and Alias.
#include "link/common.h"
#include "link/resultcodes.h"
#include "link/tuningcontrol.h"
#include "pages/alias.h"
#include "pages/matrixpage.h"
#include "pages/matrixsync.h"
#include "pages/saveas.h"
#include "platform/trace.h"
#include "session/devicecall.h"
#include "session/devicesession.h"
#include "session/pagecontext.h"
#include "session/pagetext.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"
#include "widgets/sheetpage.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>
#include <vector>

namespace orv {

namespace {

// The schedule page's four preset lists.
constexpr int kSchedulePresetLists[4] = {2020, 2021, 2022, 2023};

// Reads of a preset: 140 is an ordinary failure here, tried again without a message.
int AcquirePresetTry(const uint8_t* packet, int preset, uint8_t* buffer, uint16_t length) {
    const int r = TcAcquirePreset(packet, static_cast<uint8_t>(preset), buffer, length);
    return r == Err_Basic_Mode ? static_cast<int>(Err_Invalid_Response) : r;
}

} // namespace

void CMatrixPage::FillPresetList() {
    // Clearing the list and inserting the first row both change the current index; the blocker
    // keeps those changes from being signalled while the list is half built.
    const QSignalBlocker blocker(m_pPresetList);
    m_pPresetList->clear();
    for (int p = 0; p < Session().m_bPresetCount; ++p)
        m_pPresetList->insertItem(p, QString::fromStdString(PresetRowText(p)));
    EnablePresetActions();
}

void CMatrixPage::EnablePresetActions() {
    // Without presets there is nothing to choose, recall, save or name.
    const bool any = m_pPresetList && m_pPresetList->count() > 0;
    for (int id : {kIdPresetList, kIdAlias, kIdRecall, kIdSave, kIdSaveAs})
        if (QWidget* w = FindControl(this, id))
            w->setEnabled(any);
}

void CMatrixPage::OnSelchangePreset() {
    if (Busy() || !Node()) {
        UpdateData(false); // the list shows the preset still in use
        return;
    }
    // UpdateData(true) overwrites m_iPreset with the new choice, so the old one must be saved
    // before it.
    const int previous = m_iPreset;
    UpdateData(true);
    update();
    const uint16_t length = AvLength();
    std::vector<uint8_t> buffer(kAvSettingBufferSize, 0);
    const uint8_t* packet = Packet();
    // AcquirePresetTry already turns Basic mode into an ordinary failure, and this method reports
    // every failure with its own message.
    const DeviceCallRule rule{.bShowBasicMode = false};
    const int rc = DeviceCall(
        [&] { return AcquirePresetTry(packet, m_iPreset, buffer.data(), length); }, rule);
    if (rc != Err_None) {
        ShowMessage(PageMsg(4), MsgIcon::Stop);
        // Keep the preset whose content the page shows, so Save writes where it came from.
        m_iPreset = previous;
        UpdateData(false);
        return;
    }
    ComposePS(1, buffer.data());
    // Choosing a preset normally only loads it into the page. With Auto Apply the bytes just read
    // also go to the device as its AV setting, in a single try.
    if (m_bAutoApply) {
        const DeviceCallRule once{.iTries = 1, .bShowBasicMode = false};
        if (DeviceCall([&] { return TcSetAVSetting(packet, buffer.data(), length); }, once) !=
            Err_None) {
            ShowMessage(PageMsg(13), MsgIcon::Stop);
            return;
        }
    }
    // The flag makes RefreshControls call SendLoadedSliders at its end. It is up for this one
    // refresh only, so that later refreshes, such as those of Undo and Reset, do not send the
    // sliders.
    m_bPresetLoading = 1;
    RefreshControls(nullptr);
    m_bPresetLoading = 0;
}

void CMatrixPage::OnRecall() {
    if (Busy() || !Node())
        return;
    if (!ConfirmWhileScheduleRuns(5))
        return;
    update();
    const uint16_t length = AvLength();
    std::vector<uint8_t> buffer(kAvSettingBufferSize, 0);
    const uint8_t* packet = Packet();
    const uint8_t* linkPacket = LinkPacket();
    bool read = false;
    // Recall and read form one try: when the read fails after a good recall, the next try recalls
    // the preset again before reading.
    const int rc = DeviceCall([&] {
        const int r = TcRecallPreset(packet, static_cast<uint8_t>(m_iPreset));
        if (r != Err_None)
            return r;
        // Recorded as soon as the recall succeeds, because the device has switched by then even if
        // the read that follows fails.
        Session().m_bPowerOnPreset = static_cast<uint8_t>(m_iPreset);
        // A failed read of the recalled preset uses up a try like a failed recall.
        if (AcquirePresetTry(linkPacket, m_iPreset, buffer.data(), length) != Err_None)
            return static_cast<int>(Err_Invalid_Response);
        read = true;
        return static_cast<int>(Err_None);
    });
    // Only the recall can yield this code, since AcquirePresetTry replaces it for the read. No
    // failure message is added for it.
    if (rc == Err_Basic_Mode)
        return;
    if (rc != Err_None || !read) {
        ShowMessage(PageMsg(7), MsgIcon::Stop);
        return;
    }
    ComposePS(1, buffer.data());
    RefreshControls(nullptr);
    ShowMessage(PageMsg(6), MsgIcon::Information);
}

void CMatrixPage::OnSave() {
    if (Busy() || !Node())
        return;
    UpdateData(true);
    TakeOutputControls(true);
    // Without the audio feature bit the volumes are stored as 0. This has to come after the
    // controls are taken into the record and before ComposePS packs it into the buffer.
    if (!(Desc().wPortFeatures & 0x0004))
        for (int i = 0; i < Outputs(); ++i)
            m_TmpPreset.OutPort[i].bVolume = 0;
    std::vector<uint8_t> buffer(kAvSettingBufferSize, 0);
    ComposePS(0, buffer.data());
    const uint8_t* packet = Packet();
    const int rc = DeviceCall([&] {
        return TcSavePreset(packet, static_cast<uint8_t>(m_iPreset), buffer.data(), AvLength());
    });
    if (rc == Err_None)
        ShowMessage(PageMsg(6), MsgIcon::Information);
    else if (rc != Err_Basic_Mode)
        ShowMessage(PageMsg(8), MsgIcon::Stop);
}

void CMatrixPage::OnSaveAs() {
    if (Busy() || !Node())
        return;
    Session().m_bSaveAsKind = 0;
    {
        // The dialog receives the address of m_iSaveAsTarget, and the choice is picked up from
        // there after it is accepted. The enclosing block destroys the dialog before the device
        // calls begin.
        CSaveAs dialog(this, m_pContext, &m_iSaveAsTarget);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    const int target = m_iSaveAsTarget;
    const uint16_t length = AvLength();
    const uint8_t* packet = Packet();
    std::vector<uint8_t> stored(kAvSettingBufferSize, 0);
    // The target is read before it is written, only to learn whether it already holds something.
    // If that read fails, nothing is saved.
    int rc = DeviceCall([&] {
        return TcAcquirePreset(packet, static_cast<uint8_t>(target), stored.data(), length);
    });
    if (rc == Err_Basic_Mode)
        return;
    if (rc != Err_None) {
        ShowMessage(PageMsg(9), MsgIcon::Stop);
        return;
    }
    // A preset counts as empty when all of its first length bytes are zero; a single non-zero byte
    // brings up the overwrite question. length must not exceed kAvSettingBufferSize, or the range
    // would run past the vector.
    const bool empty =
        std::all_of(stored.begin(), stored.begin() + length, [](uint8_t b) { return b == 0; });
    if (!empty &&
        ShowMessage(PageMsg(10), MsgIcon::Question, MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    // The controls are taken only after the overwrite question, so Cancel leaves the edited record
    // as it was.
    UpdateData(true);
    TakeOutputControls(true);
    std::vector<uint8_t> buffer(kAvSettingBufferSize, 0);
    ComposePS(0, buffer.data());
    rc = DeviceCall(
        [&] { return TcSavePreset(packet, static_cast<uint8_t>(target), buffer.data(), length); });
    if (rc == Err_None) {
        ShowMessage(PageMsg(6), MsgIcon::Information);
        // The page moves to the target only after a successful save; from then on Save and Recall
        // act on that preset.
        m_iPreset = target;
        UpdateData(false);
    } else if (rc != Err_Basic_Mode) {
        ShowMessage(PageMsg(11), MsgIcon::Stop);
    }
}

void CMatrixPage::OnAlias() {
    if (Busy())
        return;
    {
        CAlias dialog(this, m_iPreset);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // The row is rewritten in place rather than by refilling the list, and an index outside the
    // list is skipped.
    if (m_iPreset >= 0 && m_iPreset < m_pPresetList->count()) {
        const QSignalBlocker blocker(m_pPresetList);
        m_pPresetList->setItemText(m_iPreset, QString::fromStdString(PresetRowText(m_iPreset)));
        m_pPresetList->setCurrentIndex(m_iPreset);
    }
    RenamePresetInSchedulePage(m_iPreset);
}

namespace {

// The sheet a page sits in (the page's scroll area and the tab widget's stack lie between).
QWidget* SheetOf(QWidget* page) {
    // Climbs the parents until one is a QTabWidget or a class derived from it. The result is null
    // when the page has no such ancestor, and the callers check for that.
    QWidget* sheet = page ? page->parentWidget() : nullptr;
    while (sheet && !sheet->inherits("QTabWidget"))
        sheet = sheet->parentWidget();
    return sheet;
}

} // namespace

void CMatrixPage::RenamePresetInSchedulePage(int preset) {
    // The schedule page is a sibling page of the sheet; it is found by its name, as the sheet
    // names its pages, and changed only once it has been initialised.
    QWidget* sheet = SheetOf(this);
    if (!sheet)
        return;
    auto* schedule = sheet->findChild<QWidget*>("SchedulePage");
    // The cast also covers a page that was not found: a null pointer stays null and the next test
    // ends the method.
    auto* page = dynamic_cast<CSheetPage*>(schedule);
    if (!page || !page->PageReady())
        return;
    const QString text = QString::fromStdString(PresetNumberText(preset));
    for (int id : kSchedulePresetLists) {
        auto* list = qobject_cast<QComboBox*>(FindControl(schedule, id));
        if (!list || preset < 0 || preset >= list->count())
            continue;
        // Each list keeps its own selection, which need not be the renamed preset, and the blocker
        // stops the change from looking like a new choice.
        const int selected = list->currentIndex();
        const QSignalBlocker blocker(list);
        list->setItemText(preset, text);
        list->setCurrentIndex(selected);
    }
}

// Does nothing unless the sheet holds a matrix page that is ready. ComposePS(1, ...) unpacks the
// bytes into that page, but the controls are not refreshed from here.
void UnpackIntoMatrixPage(QWidget* page, uint8_t* avSetting) {
    QWidget* sheet = SheetOf(page);
    auto* matrix =
        qobject_cast<CMatrixPage*>(sheet ? sheet->findChild<QWidget*>("MatrixPage") : nullptr);
    if (matrix && matrix->PageReady())
        matrix->ComposePS(1, avSetting);
}

} // namespace orv
