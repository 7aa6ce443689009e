#pragma once
// The application object: start-up (platform, language, settings, UI language, command line,
// aliases, main window), the About command and the shut-down's saving of the settings.
#include "settings/core/filereason.h"
#include "shell/core/instancelock.h"
#include "shell/languagesupport.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <string>

namespace orv {

class CMainFrame;
class PasswordStore;
class Profile;
class Prompts;
class QtPrompts;
class QtProfile;
class QtUiDispatcher;
class UiDispatcher;

// What the application installs; a null member gets the Qt implementation.
struct VexilPlatform {
    UiDispatcher* dispatcher = nullptr;
    Prompts* prompts = nullptr;
    Profile* profile = nullptr;
    PasswordStore* passwords = nullptr;
    QString translationFolder; // empty: the program's folder
    // The locale the language follows while the user has chosen none; unset: the process's.
    std::optional<LocaleNames> locale;
};

class CVexil {
public:
    // arguments as QCoreApplication::arguments() gives them (the program first). A
    // QApplication must exist.
    explicit CVexil(QStringList arguments, VexilPlatform platform = VexilPlatform());
    ~CVexil();
    CVexil(const CVexil&) = delete;
    CVexil& operator=(const CVexil&) = delete;

    // True when the main window was created and shown; false ends the program.
    bool InitInstance();
    // 1 when a valid settings file was read, 0 when the defaults are in use. What the user
    // must be told is kept for InitInstance, which shows it in the UI language.
    int LoadConfig();
    void OnAppAbout();
    // The shut-down part this object owns: geometry into the record, settings and aliases
    // written.
    void SaveOnClose();

    CMainFrame* MainWnd() const { return m_pMainWnd.get(); }
    PasswordStore& Passwords() const { return *m_pPasswords; }

    CLanguageSupport m_LanguageSupport;
    std::string m_CurrentDirectory;

private:
    void InstallPlatform();
    // Size and place of the main window from the settings record.
    void RestoreGeometry();
    bool ProcessCommandLine();

    QStringList m_Arguments;
    VexilPlatform m_Injected;
    std::unique_ptr<QtUiDispatcher> m_pQtDispatcher;
    std::unique_ptr<QtPrompts> m_pQtPrompts;
    std::unique_ptr<QtProfile> m_pQtProfile;
    std::unique_ptr<PasswordStore> m_pOwnPasswords;
    PasswordStore* m_pPasswords = nullptr;
    std::unique_ptr<CMainFrame> m_pMainWnd;
    // What the settings file's load met, told once the UI language is known.
    FileOutcome m_SettingsOutcome;
    // Held for the whole run: one console per working folder.
    InstanceLock m_InstanceLock;
};

} // namespace orv
