#pragma once
// Language identifiers (the numbers the profile value "LanguageId" holds), the three-letter
// abbreviations that name the translation files, and the choice of the language to load.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

inline constexpr uint16_t kLangIdEnglishUs = 1033;
inline constexpr uint16_t kLangIdTraditionalChinese = 1028;
inline constexpr uint16_t kLangIdSimplifiedChinese = 2052;

// "CHT", "CHS", "ENU", ...; empty for a language without one.
std::string LanguageAbbreviation(uint16_t langId);
// The identifier of a locale name ("zh_TW.UTF-8", "zh-Hant", "en_US", "zh"); 0 when unknown
// or for the "C"/"POSIX" locales.
uint16_t LangIdFromLocaleName(std::string_view name);
// The locale name a translation file declares for an identifier ("zh_TW"); empty when none.
std::string LocaleNameOfLangId(uint16_t langId);

// The identifiers tried for one candidate: itself, then the neutral sublanguage, then the
// default sublanguage, as far as each differs.
std::vector<uint16_t> LanguageVariants(uint16_t langId);

// The first candidate (with its variants) for which load succeeds; 0 when none does. Zero
// candidates are skipped.
uint16_t ChooseLanguage(const std::vector<uint16_t>& candidates,
                        const std::function<bool(uint16_t)>& load);

// The locale settings the choice reads, by their environment names; empty when unset.
struct LocaleNames {
    std::string language{}; // LANGUAGE: a list, "zh_TW:en"
    std::string lcAll{};
    std::string lcMessages{};
    std::string lang{};
};
// The process's own settings.
LocaleNames LocaleNamesFromEnvironment();

// The candidates in the order they are tried: the profile value, the user's UI language
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), the system's (LANG), the user's default (LC_ALL,
// LANG), the system's default (LANG), and the program's own language.
std::vector<uint16_t> LanguageCandidates(int profileValue, uint16_t programLanguage,
                                         const LocaleNames& locale);

// The column of the trilingual tables for a language: 1 Traditional Chinese, 2 Simplified
// Chinese, 0 (English) for any other.
int LanguageIndexOf(uint16_t langId);

// The language of everything the console shows: the translation it loads and the column of its
// own texts, always the same language.
struct UiLanguage {
    uint16_t translation = 0; // the language loaded; the program's own when none could be
    int index = 0;            // LanguageIndexOf(translation)
};
// The user's choice (the profile value "LanguageId", 0 while none was made) first, then the
// locale; load makes a translation active and says whether it could. The program's own
// language needs no file: when no candidate loads, the program's texts stay.
UiLanguage ChooseUiLanguage(int storedChoice, const LocaleNames& locale, uint16_t programLanguage,
                            const std::function<bool(uint16_t)>& load);

} // namespace orv
