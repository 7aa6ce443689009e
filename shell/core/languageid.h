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

// The candidates in the order they are tried: the profile value, the user's UI language
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), the system's (LANG), the user's default (LC_ALL,
// LANG), the system's default (LANG), and the program's own language.
std::vector<uint16_t> LanguageCandidates(int profileValue, uint16_t programLanguage);

} // namespace orv
