/*
 * Chooses the interface language from a stored choice and the locale environment. Locale names
 * become numeric identifiers, LanguageCandidates puts them in order, and ChooseLanguage offers
 * each one and its variants to the caller's load until one succeeds. An identifier keeps the
 * primary language in its low 10 bits and the sublanguage above them; 0 means no language.
 */
#include "shell/core/languageid.h"

#include <cstdlib>

namespace orv {

namespace {

struct LangRow {
    uint16_t id;
    const char* abbreviation;
    const char* locale;
};

// Rows whose locales share the first two letters must share the low 10 bits, because the
// bare-language search takes the first such row.
const LangRow kLanguages[] = {
    {0x0404, "CHT", "zh_TW"}, {0x0804, "CHS", "zh_CN"}, {0x0C04, "ZHH", "zh_HK"},
    {0x1004, "ZHI", "zh_SG"}, {0x1404, "ZHM", "zh_MO"}, {0x0409, "ENU", "en_US"},
    {0x0809, "ENG", "en_GB"}, {0x0C09, "ENA", "en_AU"}, {0x1009, "ENC", "en_CA"},
    {0x0407, "DEU", "de_DE"}, {0x040C, "FRA", "fr_FR"}, {0x0411, "JPN", "ja_JP"},
    {0x0412, "KOR", "ko_KR"}, {0x0C0A, "ESN", "es_ES"}, {0x0410, "ITA", "it_IT"},
};

// An unset variable becomes an empty string; building a std::string from the null pointer would be
// undefined.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

} // namespace

std::string LanguageAbbreviation(uint16_t langId) {
    for (const LangRow& r : kLanguages)
        if (r.id == langId)
            return r.abbreviation;
    return {};
}

std::string LocaleNameOfLangId(uint16_t langId) {
    for (const LangRow& r : kLanguages)
        if (r.id == langId)
            return r.locale;
    return {};
}

// The encoding, modifier and later list entries are cut off first, so "zh-Hant.UTF-8" becomes
// "zh_Hant" and gives 0x0404. Matching is case-sensitive. "en_NZ" has no row and falls back to
// 0x0009, neutral English.
uint16_t LangIdFromLocaleName(std::string_view name) {
    std::string n(name.substr(0, name.find_first_of(".@:")));
    for (char& c : n)
        if (c == '-')
            c = '_';
    if (n.empty() || n == "C" || n == "POSIX")
        return 0;
    // Script names need their own test: the fallback below would reduce them to neutral Chinese,
    // 0x0004, and lose the script.
    if (n == "zh_Hant" || n.rfind("zh_Hant_", 0) == 0)
        return n == "zh_Hant_HK" ? 0x0C04 : 0x0404;
    if (n == "zh_Hans" || n.rfind("zh_Hans_", 0) == 0)
        return 0x0804;
    for (const LangRow& r : kLanguages)
        if (n == r.locale)
            return r.id;
    // A bare or unknown-region language: its primary language, neutral sublanguage.
    std::string primary = n.substr(0, n.find('_'));
    for (const LangRow& r : kLanguages)
        if (std::string_view(r.locale).substr(0, 2) == primary)
            return static_cast<uint16_t>(r.id & 0x3FF);
    return 0;
}

// The two tests prevent duplicates: 0x0C04 yields 0x0C04, 0x0004, 0x0404, while 0x0009 yields only
// 0x0009 and 0x0409.
std::vector<uint16_t> LanguageVariants(uint16_t langId) {
    std::vector<uint16_t> out;
    if (langId == 0)
        return out;
    out.push_back(langId);
    if ((langId >> 10) != 0)
        out.push_back(static_cast<uint16_t>(langId & 0x3FF));
    if ((langId >> 10) != 1)
        out.push_back(static_cast<uint16_t>((langId & 0x3FF) | 0x400));
    return out;
}

uint16_t ChooseLanguage(const std::vector<uint16_t>& candidates,
                        const std::function<bool(uint16_t)>& load) {
    // Stops at the first success, so a language that load has made active is not replaced by a
    // later candidate.
    for (uint16_t c : candidates)
        for (uint16_t v : LanguageVariants(c))
            if (load(v))
                return v;
    return 0;
}

LocaleNames LocaleNamesFromEnvironment() {
    return {Env("LANGUAGE"), Env("LC_ALL"), Env("LC_MESSAGES"), Env("LANG")};
}

std::vector<uint16_t> LanguageCandidates(int profileValue, uint16_t programLanguage,
                                         const LocaleNames& locale) {
    auto firstSet = [](std::initializer_list<const std::string*> values) {
        for (const std::string* v : values)
            if (!v->empty())
                return *v;
        return std::string();
    };
    std::string userUi =
        firstSet({&locale.language, &locale.lcAll, &locale.lcMessages, &locale.lang});
    userUi = userUi.substr(0, userUi.find(':'));
    uint16_t systemUi = LangIdFromLocaleName(locale.lang);
    uint16_t userDefault = LangIdFromLocaleName(firstSet({&locale.lcAll, &locale.lang}));
    // Repeats are not removed, so load can be asked again for a language it has already refused.
    return {static_cast<uint16_t>(profileValue & 0xFFFF),
            LangIdFromLocaleName(userUi),
            systemUi,
            userDefault,
            systemUi,
            programLanguage};
}

int LanguageIndexOf(uint16_t langId) {
    switch (langId) {
    case kLangIdTraditionalChinese:
        return 1;
    case kLangIdSimplifiedChinese:
        return 2;
    default:
        return 0;
    }
}

UiLanguage ChooseUiLanguage(int storedChoice, const LocaleNames& locale, uint16_t programLanguage,
                            const std::function<bool(uint16_t)>& load) {
    uint16_t chosen =
        ChooseLanguage(LanguageCandidates(storedChoice, programLanguage, locale), load);
    // Done before the index is derived, so translation and index describe the same language even
    // when nothing loaded.
    if (chosen == 0)
        chosen = programLanguage;
    return {chosen, LanguageIndexOf(chosen)};
}

} // namespace orv
