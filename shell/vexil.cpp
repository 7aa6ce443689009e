#include "shell/vexil.h"

#include "link/common.h"
#include "platform/fileio.h"
#include "platform/qt/qtplatform.h"
#include "platform/trace.h"
#include "settings/core/aliasfile.h"
#include "settings/core/configfolder.h"
#include "settings/core/settingsfile.h"
#include "shell/aboutdlg.h"
#include "shell/appicon.h"
#include "shell/core/commandline.h"
#include "shell/core/frameplacement.h"
#include "shell/core/instancelock.h"
#include "shell/keychainpasswordstore.h"
#include "shell/mainfrm.h"
#include "topology/leftview.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <csignal>

namespace orv {

CVexil::CVexil(QStringList arguments, VexilPlatform platform)
    : m_LanguageSupport(platform.translationFolder, "orvanta",
                        platform.locale.value_or(LocaleNamesFromEnvironment())),
      m_Arguments(std::move(arguments)), m_Injected(platform) {}

CVexil::~CVexil() {
    m_pMainWnd.reset();
    if (m_pQtPrompts || m_Injected.prompts)
        SetPrompts(nullptr);
    if (m_pQtProfile || m_Injected.profile)
        SetProfile(nullptr);
    if (m_pQtDispatcher || m_Injected.dispatcher)
        SetUiDispatcher(nullptr);
    if (m_pPasswords && GetPasswordStore() == m_pPasswords)
        SetPasswordStore(nullptr);
}

void CVexil::InstallPlatform() {
    if (m_Injected.dispatcher) {
        SetUiDispatcher(m_Injected.dispatcher);
    } else {
        m_pQtDispatcher = std::make_unique<QtUiDispatcher>();
        SetUiDispatcher(m_pQtDispatcher.get());
    }
    if (m_Injected.prompts) {
        SetPrompts(m_Injected.prompts);
    } else {
        m_pQtPrompts = std::make_unique<QtPrompts>();
        SetPrompts(m_pQtPrompts.get());
    }
    // The profile is the key "Orvanta 2.0": "LanguageId" lives under it.
    if (m_Injected.profile) {
        SetProfile(m_Injected.profile);
    } else {
        m_pQtProfile = std::make_unique<QtProfile>();
        SetProfile(m_pQtProfile.get());
    }
    if (m_Injected.passwords) {
        m_pPasswords = m_Injected.passwords;
    } else {
        m_pOwnPasswords = std::make_unique<KeychainPasswordStore>();
        m_pPasswords = m_pOwnPasswords.get();
    }
    SetPasswordStore(m_pPasswords);
}

bool CVexil::InitInstance() {
    // Sockets need no start-up here; a peer that closes its socket must not end the program
    // on the next send.
    std::signal(SIGPIPE, SIG_IGN);
    // Nor a save beyond the file-size limit: it fails with its reason, the old file whole.
    IgnoreFileSizeLimitSignal();
    InstallPlatform();
    // One choice for the translation and the console's own texts, so every box, status and
    // page speaks the language of the menus.
    m_LanguageSupport.LoadBestLanguage();
    g_bLanguage = static_cast<uint8_t>(m_LanguageSupport.LanguageIndex());
    // Before any file is read or made: a second console in this folder says so and stops.
    CaptureCurrentDirectory();
    if (!m_InstanceLock.Acquire(g_szCurrentDirectory)) {
        ShowMessageF(MsgIcon::Stop, MsgButtons::Ok, LocalText(g_InstanceLockText, 1),
                     g_szCurrentDirectory.c_str());
        return false;
    }
    LoadConfig();
    ShowFileOutcome(m_SettingsOutcome);
    // What saves cut short in an earlier run left beside the files goes, never what a console
    // running elsewhere is writing.
    RemoveLeftoversOfOwnFiles(g_Setting);
    if (!ProcessCommandLine())
        return false;

    ShowFileOutcome(LoadPresetAlias());
    m_pMainWnd = std::make_unique<CMainFrame>(&m_LanguageSupport);
    m_pMainWnd->SetCloseHandler([this] { SaveOnClose(); });
    m_pMainWnd->SetAboutHandler([this] { OnAppAbout(); });
    RestoreGeometry();
    if (m_pQtPrompts)
        m_pQtPrompts->SetParentWidget(m_pMainWnd.get());
    m_pMainWnd->show();
    m_pMainWnd->setWindowTitle("Orvanta 2.0");
    m_pMainWnd->setWindowIcon(AppIcon());
    // The tree view's start-up work: it reopens the topology file of the settings (a first start
    // tells that there is none yet).
    m_pMainWnd->LeftView()->OnInitialUpdate();
    return true;
}

int CVexil::LoadConfig() {
    m_SettingsOutcome = LoadSettingFile(&g_Setting, *m_pPasswords);
    m_CurrentDirectory = SettingFilePath();
    return m_SettingsOutcome.rc;
}

bool CVexil::ProcessCommandLine() {
    QStringList rest = m_Arguments.mid(1);
    g_szCommandLine = rest.join(' ').toStdString();
    // A file name is opened as the (empty) document: it must exist, nothing is read from it.
    for (const QString& arg : rest) {
        if (arg.startsWith('/') && !QFileInfo(arg).exists())
            continue; // a switch
        if (arg.startsWith('-'))
            continue;
        QFileInfo info(arg);
        if (!info.isFile() || !info.isReadable()) {
            ShowMessageF(MsgIcon::Stop, MsgButtons::Ok, LocalText(g_GeneralErr, 1),
                         arg.toUtf8().constData());
            return false;
        }
    }
    return true;
}

void CVexil::OnAppAbout() {
    CAboutDlg dlg(m_pMainWnd.get());
    dlg.exec();
}

void CVexil::RestoreGeometry() {
    const FrameRect saved{GeometryValue(g_Setting.FrameLeft), GeometryValue(g_Setting.FrameTop),
                          GeometryValue(g_Setting.FrameRight),
                          GeometryValue(g_Setting.FrameBottom)};
    // The desktop the window may go on: all screens together.
    QSize screen(1024, 768);
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screen = primary->virtualGeometry().size();
    const FrameRect r =
        PlaceMainFrame(saved, screen.width(), screen.height(), m_pMainWnd->m_iDpiScale);
    m_pMainWnd->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void CVexil::SaveOnClose() {
    if (m_pMainWnd) {
        // The same rectangle that RestoreGeometry applies, so the window keeps its size from run
        // to run whatever the window manager's decorations add.
        QRect r = m_pMainWnd->isMaximized() || m_pMainWnd->isFullScreen()
                      ? m_pMainWnd->normalGeometry()
                      : m_pMainWnd->geometry();
        SetGeometryValue(&g_Setting.FrameLeft, r.left());
        SetGeometryValue(&g_Setting.FrameTop, r.top());
        SetGeometryValue(&g_Setting.FrameRight, r.left() + r.width());
        SetGeometryValue(&g_Setting.FrameBottom, r.top() + r.height());
    }
    // The savers say what went wrong; the shut-down goes on after each box.
    ShowFileOutcome(
        SaveSettingFile(&g_Setting, m_LanguageSupport.ResourceLanguage(), *m_pPasswords));
    ShowFileOutcome(SavePresetAlias());
}

} // namespace orv
