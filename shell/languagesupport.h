#pragma once
// Chooses the translation of the menus, dialogs and string texts at start-up, lists the
// translations beside the program as the Language submenu, and stores the user's choice in the
// profile value "LanguageId" (a new choice takes effect at the next start). The translations
// are the files <program><ABR>.qm beside the program (orvantaCHT.qm, orvantaCHS.qm); English is
// built in.
#include "shell/core/languageid.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QMenu;
class QTranslator;

namespace orv {

inline constexpr int kFirstLanguageCommand = 28416;

class CLanguageSupport {
public:
    // folder: where the translations lie (empty: the program's folder); baseName: the
    // program's name without extension; locale: the settings the choice follows while the user
    // has chosen no language.
    explicit CLanguageSupport(QString folder = QString(), QString baseName = "orvanta",
                              LocaleNames locale = LocaleNamesFromEnvironment());
    ~CLanguageSupport();
    CLanguageSupport(const CLanguageSupport&) = delete;
    CLanguageSupport& operator=(const CLanguageSupport&) = delete;

    bool LoadBestLanguage();
    bool TryLanguage();
    bool LoadLanguageDll();
    void UnloadResourceDll();
    uint16_t GetFileLanguage(const QString& path) const;
    void ReadExeLanguage();
    void GetAvailableLanguages();
    QString GetLanguageName(uint16_t language) const;
    // Fills menu with one radio item per available language, command ids firstId + i.
    void CreateLanguageMenu(QMenu* menu, int firstId);
    void OnSwitchLanguage(int id, int bReload);

    // The language of the texts in use: the loaded translation's, else the program's.
    uint16_t ResourceLanguage() const;
    // The column of the console's own trilingual texts, chosen with the translation by the same
    // rule (English until LoadBestLanguage has run).
    int LanguageIndex() const { return m_UiLanguage.index; }
    QString TranslationPath(uint16_t language) const;

    uint16_t m_wCurrentLanguage = 0;
    std::vector<uint16_t> m_AvailableLanguages;
    uint16_t m_wProgramLanguage = 0;
    uint16_t m_wLoadedLanguage = 0;
    std::unique_ptr<QTranslator> m_pResourceDll;
    // Qt's own texts (standard buttons, file dialogs) in the same language, when installed.
    std::unique_ptr<QTranslator> m_pQtTexts;

private:
    QString Folder() const;
    QString m_Folder;
    QString m_BaseName;
    LocaleNames m_Locale;
    UiLanguage m_UiLanguage;
    // Qt's default locale before the chosen language's replaced it (dates, numbers and the
    // am/pm words Qt writes follow the console's language); put back with this object.
    std::unique_ptr<QLocale> m_pPreviousLocale;
};

} // namespace orv
