/*
 * Loads and installs the translators for the chosen language, lists the translation files found
 * and stores the user's pick. LoadBestLanguage hands ChooseUiLanguage a callback that puts a
 * candidate in m_wCurrentLanguage and calls LoadLanguageDll, which takes its input from that
 * member. CreateLanguageMenu must run before OnSwitchLanguage, since the command id is an index
 * into the m_AvailableLanguages list it fills.
 */
#include "shell/languagesupport.h"

#include "link/common.h"
#include "platform/profile.h"
#include "platform/trace.h"
#include "shell/core/languageid.h"
#include "shell/core/shelltexts.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QTranslator>

namespace orv {

CLanguageSupport::CLanguageSupport(QString folder, QString baseName, LocaleNames locale)
    : m_Folder(std::move(folder)), m_BaseName(std::move(baseName)), m_Locale(std::move(locale)) {
    // LoadLanguageDll compares against the program's language, so it is set before anything can be
    // loaded.
    ReadExeLanguage();
}

CLanguageSupport::~CLanguageSupport() {
    UnloadResourceDll();
    if (m_pPreviousLocale)
        QLocale::setDefault(*m_pPreviousLocale);
}

QString CLanguageSupport::Folder() const {
    // Looked up on each call, since Qt knows the program's folder only once the application object
    // exists.
    return m_Folder.isEmpty() ? QCoreApplication::applicationDirPath() : m_Folder;
}

QString CLanguageSupport::TranslationPath(uint16_t language) const {
    std::string abbreviation = LanguageAbbreviation(language);
    // An empty path tells LoadLanguageDll that the language is unsupported.
    if (abbreviation.empty())
        return QString();
    return Folder() + "/" + m_BaseName + QString::fromStdString(abbreviation) + ".qm";
}

void CLanguageSupport::ReadExeLanguage() {
    // The program's own texts are US English.
    m_wProgramLanguage = kLangIdEnglishUs;
}

bool CLanguageSupport::LoadBestLanguage() {
    const int stored = GetProfile().GetInt("", "LanguageId", 0);
    m_UiLanguage =
        ChooseUiLanguage(stored, m_Locale, m_wProgramLanguage, [this](uint16_t language) {
            // After the choice this member holds the last candidate tried, and CreateLanguageMenu
            // ticks the item that matches it.
            m_wCurrentLanguage = language;
            return LoadLanguageDll();
        });
    const std::string localeName = LocaleNameOfLangId(m_UiLanguage.translation);
    if (!localeName.empty()) {
        // Saved once only: on a reload the default is already the locale set here, and saving that
        // would lose the one the destructor must put back.
        if (!m_pPreviousLocale)
            m_pPreviousLocale = std::make_unique<QLocale>();
        QLocale::setDefault(QLocale(QString::fromStdString(localeName)));
    }
    return m_UiLanguage.translation != 0;
}

bool CLanguageSupport::TryLanguage() {
    uint16_t language = m_wCurrentLanguage;
    // Stops at the first variant that loads. If none does, m_wCurrentLanguage is left at the last
    // one tried.
    for (uint16_t variant : LanguageVariants(language)) {
        m_wCurrentLanguage = variant;
        if (LoadLanguageDll())
            return true;
    }
    return false;
}

// True means the texts of m_wCurrentLanguage are now in use. On false the translation loaded
// before stays as it was, because nothing is unloaded until the new file has been read.
bool CLanguageSupport::LoadLanguageDll() {
    const uint16_t language = m_wCurrentLanguage;
    if (language == m_wProgramLanguage) {
        ORV_TRACE("Resource DLL is... the EXE.\n");
        // English needs no file: with the translators removed, the source texts show through.
        UnloadResourceDll();
        return true;
    }
    QString path = TranslationPath(language);
    if (path.isEmpty()) {
        ORV_TRACE("Attempt to load DLL for unsupported language. Language = %u\n", language);
        return false;
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(path))
        return false;
    ORV_TRACE("Resource DLL %s loaded successfully\n", path.toUtf8().constData());
    // Unloading also zeroes m_wLoadedLanguage, so the new translator and its language are assigned
    // after it.
    UnloadResourceDll();
    m_pResourceDll = std::move(translator);
    m_wLoadedLanguage = language;
    if (QCoreApplication::instance())
        QCoreApplication::installTranslator(m_pResourceDll.get());
    // Qt's own texts are optional: without a matching qtbase file the language still counts as
    // loaded, and only Qt's standard texts go untranslated.
    auto qtTexts = std::make_unique<QTranslator>();
    if (qtTexts->load("qtbase_" + QString::fromStdString(LocaleNameOfLangId(language)),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        m_pQtTexts = std::move(qtTexts);
        if (QCoreApplication::instance())
            QCoreApplication::installTranslator(m_pQtTexts.get());
    }
    return true;
}

void CLanguageSupport::UnloadResourceDll() {
    // Handled before the early return below, so these texts go whether or not a program
    // translation is loaded. Repeated calls do no harm.
    if (m_pQtTexts && QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_pQtTexts.get());
    m_pQtTexts.reset();
    if (!m_pResourceDll)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_pResourceDll.get());
    m_pResourceDll.reset();
    m_wLoadedLanguage = 0;
}

uint16_t CLanguageSupport::ResourceLanguage() const {
    // Goes by the translator really held, since m_wCurrentLanguage may name a candidate that
    // failed to load.
    return m_pResourceDll ? m_wLoadedLanguage : m_wProgramLanguage;
}

// The language comes from inside the file, not from its name. The translator is local and never
// installed, so looking at a file changes no text on screen; 0 means it could not be read.
uint16_t CLanguageSupport::GetFileLanguage(const QString& path) const {
    QTranslator translator;
    if (!translator.load(path)) {
        ORV_TRACE("Failed to read file's version info. Error= %s\n", path.toUtf8().constData());
        return 0;
    }
    return LangIdFromLocaleName(translator.language().toStdString());
}

void CLanguageSupport::GetAvailableLanguages() {
    m_AvailableLanguages.clear();
    // The program's own language has no file to be found, so it is added by hand and comes first.
    if (m_wProgramLanguage)
        m_AvailableLanguages.push_back(m_wProgramLanguage);
    QDir dir(Folder());
    // Each question mark stands for exactly one character: orvantaCHT.qm matches, orvanta.qm does
    // not. Sorting by name keeps the menu order the same while the files are the same.
    const QStringList files = dir.entryList({m_BaseName + "???.qm"}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        uint16_t language = GetFileLanguage(dir.filePath(file));
        if (language)
            m_AvailableLanguages.push_back(language);
    }
}

QString CLanguageSupport::GetLanguageName(uint16_t language) const {
    std::string name = LocaleNameOfLangId(language);
    if (!name.empty()) {
        QLocale locale(QString::fromStdString(name));
        QString native = locale.nativeLanguageName();
        QString territory = locale.nativeTerritoryName();
        if (!native.isEmpty())
            return territory.isEmpty() ? native : native + " (" + territory + ")";
    }
    return QString("%1 - ???").arg(language);
}

void CLanguageSupport::CreateLanguageMenu(QMenu* menu, int firstId) {
    GetAvailableLanguages();
    menu->clear();
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    for (size_t i = 0; i < m_AvailableLanguages.size(); ++i) {
        uint16_t language = m_AvailableLanguages[i];
        QString text = GetLanguageName(language);
        if (language == kLangIdSimplifiedChinese)
            text += " (Simplified Chinese)";
        else if (language == kLangIdTraditionalChinese)
            text += " (Traditional Chinese)";
        QAction* action = menu->addAction(text);
        // The id carries the list index: with firstId 28416 the third item gets 28418.
        // OnSwitchLanguage subtracts kFirstLanguageCommand, so firstId must be that constant for
        // the pick to be found.
        action->setData(firstId + static_cast<int>(i));
        action->setCheckable(true);
        action->setChecked(language == m_wCurrentLanguage);
        group->addAction(action);
    }
}

void CLanguageSupport::OnSwitchLanguage(int id, int bReload) {
    int i = id - kFirstLanguageCommand;
    // An id outside the current list is ignored, and nothing is stored.
    if (i < 0 || i >= static_cast<int>(m_AvailableLanguages.size()))
        return;
    uint16_t language = m_AvailableLanguages[static_cast<size_t>(i)];
    GetProfile().SetInt("", "LanguageId", language);
    if (bReload) {
        // Reads back the value stored just above, so the new choice goes through the same rule as
        // at start-up.
        LoadBestLanguage();
        return;
    }
    // The running program keeps its texts; the notice is in the language just chosen, its
    // answer too.
    int column = language == kLangIdSimplifiedChinese    ? kLangSimplifiedChinese
                 : language == kLangIdTraditionalChinese ? kLangTraditionalChinese
                                                         : kLangEnglish;
    // Any language other than the two Chinese ones gets the English column.
    GetPrompts().Notice(GetLocalText(g_MainFrameText, 10, column), MsgIcon::Information,
                        GetLocalText(g_MainFrameText, 11, column));
}

} // namespace orv
