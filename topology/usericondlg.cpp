#include "topology/usericondlg.h"

#include "link/common.h"
#include "link/utf16text.h"
#include "settings/core/filereason.h"
#include "settings/core/usericonpath.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"
#include "widgets/dpiscale.h"
#include "widgets/pictures.h"
#include "widgets/stylefit.h"
#include "widgets/usericon.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

namespace orv {

uint8_t g_bUserIconSlot = 20;
uint8_t g_bUserIconFromFile = 0;

// clang-format off
const KeyedText g_UserIconText[] = {
    {"1", "User's Icon", "使用者圖示", "用户图标"},
    {"2", "Icon Selection", "圖示選擇", "图标选择"},
    {"3", "Import icon file (.ico) for this button", "為此按鈕匯入圖示檔 (.ico)",
     "为此按钮导入图标文件 (.ico)"},
    {"4", "Reset this button to null", "將此按鈕重設為空", "将此按钮重置为空"},
    {"5", "Apply", "套用", "应用"},
    {"6", "Cancel", "取消", "取消"},
    {"7", "Error! \r\nFailed to load ICON file %s", "錯誤! \r\n無法載入圖示檔 %s",
     "错误! \r\n无法加载图标文件 %s"},
    {"**", nullptr, nullptr, nullptr},
};
// clang-format on

namespace {

QString Text(int row) {
    return QString::fromUtf8(LocalText(g_UserIconText, row));
}

// The file's picture at 32 x 32 through Qt's image reader; null when it is not an image or too
// big to be an icon (the stored path of such a file would be refused at the next start anyway).
QIcon LoadIconFile(const std::string& path) {
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (!info.isFile() || info.size() > kUserIconMaxFileBytes)
        return {};
    QImageReader reader(name);
    // An icon file may hold several sizes: take the one nearest 32 x 32.
    QImage best;
    for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        QImage image = reader.read();
        if (image.isNull())
            continue;
        if (best.isNull() || std::abs(image.width() - 32) < std::abs(best.width() - 32))
            best = image;
    }
    if (best.isNull())
        return {};
    return QIcon(
        QPixmap::fromImage(best.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

} // namespace

CUserIcon::CUserIcon(const std::string& folder, QWidget* owner)
    : COkCancelDialog(owner, ButtonLook::Colour, g_UserIconText, 5, 6), m_strFolder(folder) {
    setObjectName("UserIcon");
    m_iDpiScale = DpiScaleFor(logicalDpiX());
    BuildControls();
}

CUserIcon::~CUserIcon() = default;

int CUserIcon::Scale(int v) const {
    return ScaleByDpi(v, m_iDpiScale);
}

void CUserIcon::BuildControls() {
    setFixedSize(Scale(330), Scale(200));
    auto* group = new QGroupBox(this);
    SetControlId(group, kUserIconGroupId);
    group->setGeometry(Scale(7), Scale(4), Scale(316), Scale(150));
    m_pFileRadio = new QRadioButton(group);
    SetControlId(m_pFileRadio, kUserIconFileRadioId);
    m_pFileRadio->setGeometry(Scale(80), Scale(24), Scale(230), Scale(20));
    auto* import = new QPushButton(group);
    SetControlId(import, kUserIconImportId);
    import->setGeometry(Scale(80), Scale(48), Scale(28), Scale(22));
    m_pPath = new QLabel(group);
    SetControlId(m_pPath, kUserIconPathId);
    m_pPath->setGeometry(Scale(112), Scale(48), Scale(198), Scale(22));
    m_pResetRadio = new QRadioButton(group);
    SetControlId(m_pResetRadio, kUserIconResetRadioId);
    m_pResetRadio->setGeometry(Scale(80), Scale(88), Scale(230), Scale(20));
    PlaceOkCancel(QRect(Scale(160), Scale(164), Scale(76), Scale(26)),
                  QRect(Scale(244), Scale(164), Scale(76), Scale(26)));
    connect(m_pFileRadio, &QRadioButton::clicked, this, [this] { SelectSource(1); });
    connect(m_pResetRadio, &QRadioButton::clicked, this, [this] { SelectSource(0); });
}

void CUserIcon::InitContents() {
    CColorButton* import = ReplaceButton(this, kUserIconImportId, "..", OkButton()->font());
    connect(import, &QPushButton::clicked, this, &CUserIcon::OnImport);
    setWindowTitle(Text(1));
    Control<QGroupBox>(this, kUserIconGroupId)->setTitle(Text(2));
    m_pFileRadio->setText(Text(3));
    m_pResetRadio->setText(Text(4));
    (g_bUserIconFromFile == 1 ? m_pFileRadio : m_pResetRadio)->setChecked(true);

    std::string path;
    QIcon icon;
    UserIconFileNote note;
    if (LoadUserIcon(g_bUserIconSlot, m_strFolder, &path, &icon, &note)) {
        m_hImportedIcon = icon;
        m_pPath->setText(QString::fromStdString(path));
    }
    // A path file that stays unusable (not readable, damaged and not replaceable) is told by the
    // import that meets it, which says why nothing was stored: told here as well, it would come
    // twice for one import. A damaged file that was kept aside and replaced is told now.
    if (note.what != UserIconFileNote::What::Unreadable &&
        note.what != UserIconFileNote::What::DamagedLeft)
        ShowFileOutcome(UserIconFileOutcome(note));
    m_hResourceIcon = DeviceIcon(g_bUserIconSlot);

    // The previews sit left of their radios and only show: a disabled colour button marks its
    // highlight by the border around its icon.
    const int ids[2] = {kUserIconImportedPreviewId, kUserIconBuiltInPreviewId};
    QRadioButton* radios[2] = {m_pFileRadio, m_pResetRadio};
    const QIcon* icons[2] = {&m_hImportedIcon, &m_hResourceIcon};
    for (int i = 0; i < 2; ++i) {
        auto* preview = new CColorButton(radios[i]->parentWidget());
        SetControlId(preview, ids[i]);
        preview->setGeometry(Scale(20), radios[i]->y(), 50, 48);
        preview->SetColors(kStdText, kStdBkgnd, kStdHotText, kStdHotBkgnd);
        preview->SetButtonColors(kStdBorder, kStdFace);
        preview->SetIcon(*icons[i]);
        preview->setEnabled(false);
        preview->show();
        m_pPreviewButton[i] = preview;
    }
    SelectSource(g_bUserIconFromFile == 1 ? 1 : 0);
    // Captions whole in every language: the radios grow to them, the group and the dialog with
    // them.
    setFixedSize(size().expandedTo(FitControlsToStyle(this, Scale(7))));

    // Beside the owner's button of the slot: three columns of 52, rows of 50.
    if (QWidget* owner = parentWidget()) {
        const int row = g_bUserIconSlot / 3;
        const int column = g_bUserIconSlot % 3;
        const QPoint at = owner->window()->geometry().topLeft();
        move(at.x() + 7 + (column + 1) * 52, at.y() + row * 50);
    }
    update();
}

void CUserIcon::SelectSource(uint8_t fromFile) {
    g_bUserIconFromFile = fromFile;
    if (m_pPreviewButton[0]) {
        m_pPreviewButton[0]->EnableButtonColors(fromFile ? 1 : 0);
        m_pPreviewButton[1]->EnableButtonColors(fromFile ? 0 : 1);
    }
}

void CUserIcon::OnImport() {
    std::string initial;
    if (m_strFolder.size() < 256)
        initial = m_strFolder;
    std::string path;
    if (!GetPrompts().ChooseOpenFile(Text(1).toStdString(), FileFilter("ico"), initial, &path))
        return;
    const QIcon icon = LoadIconFile(UsablePath(path));
    if (icon.isNull()) {
        ShowMessageF(MsgIcon::Stop, MsgButtons::Ok, LocalText(g_UserIconText, 7), path.c_str());
        return;
    }
    // Nothing is kept unless the path is stored too: the slot would lose it at the next start.
    // A failed save names the path file and why; a damaged one that was kept is told as well.
    UserIconFileNote note;
    const bool saved = SaveUserIconPath(g_bUserIconSlot, m_strFolder, path, &note) != 0;
    ShowFileOutcome(UserIconFileOutcome(note));
    if (!saved) {
        if (!note.Tells())
            ShowMessageF(MsgIcon::Stop, MsgButtons::Ok, LocalText(g_UserIconText, 7), path.c_str());
        return;
    }
    m_hImportedIcon = icon;
    if (m_pPreviewButton[0])
        m_pPreviewButton[0]->SetIcon(icon);
    m_pPath->setText(QString::fromStdString(path));
}

} // namespace orv
