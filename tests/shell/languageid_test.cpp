// The choice of the language: candidates from the profile value and the locale, each with its
// sublanguage fallbacks, against the translations that exist.
#include "shell/core/languageid.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct ChoiceCase {
    const char* name;
    int stored; // the profile value "LanguageId"; 0: no language chosen yet
    orv::LocaleNames locale;
    uint16_t translation; // the translation loaded
    int index;            // the column of the console's own texts
};

// The one rule for everything the console shows: the translation and the column of the
// trilingual texts come out of the same choice, whatever the locale and the stored choice.
class LanguageChoiceTable : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(LanguageChoiceTable, TranslationAndOwnTextsFollowOneChoice) {
    const ChoiceCase& c = GetParam();
    // English is built in; the two Chinese translations lie beside the program.
    const std::set<uint16_t> present = {1033, 1028, 2052};
    const orv::UiLanguage chosen = orv::ChooseUiLanguage(
        c.stored, c.locale, 1033, [&](uint16_t id) { return present.count(id) > 0; });
    EXPECT_EQ(chosen.translation, c.translation);
    EXPECT_EQ(chosen.index, c.index);
}

orv::LocaleNames Lang(const char* lang) {
    return {.lang = lang};
}

INSTANTIATE_TEST_SUITE_P(
    Choices, LanguageChoiceTable,
    ::testing::Values(
        ChoiceCase{"NothingSet", 0, {}, 1033, 0},
        ChoiceCase{"EnglishLocale", 0, Lang("en_US.UTF-8"), 1033, 0},
        ChoiceCase{"TaiwanLocale", 0, Lang("zh_TW.UTF-8"), 1028, 1},
        ChoiceCase{"ChinaLocale", 0, Lang("zh_CN.UTF-8"), 2052, 2},
        ChoiceCase{"HongKongFallsBackToTraditional", 0, Lang("zh_HK.UTF-8"), 1028, 1},
        ChoiceCase{
            "LanguageListFirst", 0, {.language = "zh_CN:en", .lang = "en_US.UTF-8"}, 2052, 2},
        ChoiceCase{"MessagesCategory", 0, {.lcMessages = "zh_TW.UTF-8", .lang = "C"}, 1028, 1},
        ChoiceCase{"LcAllBeatsLang", 0, {.lcAll = "zh_CN.UTF-8", .lang = "zh_TW.UTF-8"}, 2052, 2},
        ChoiceCase{"ChosenBeatsLocale", 2052, Lang("zh_TW.UTF-8"), 2052, 2},
        ChoiceCase{"ChosenEnglishUnderTaiwan", 1033, Lang("zh_TW.UTF-8"), 1033, 0},
        ChoiceCase{"ChosenEnglishUnderChina", 1033, Lang("zh_CN.UTF-8"), 1033, 0},
        ChoiceCase{"ChosenTraditional", 1028, Lang("C"), 1028, 1},
        ChoiceCase{"ChosenTraditionalUnderChina", 1028, Lang("zh_CN.UTF-8"), 1028, 1},
        ChoiceCase{"ChosenHongKongFallsBack", 3076, Lang("en_US.UTF-8"), 1028, 1},
        ChoiceCase{"ChosenUnknownThenLocale", 2048, Lang("zh_CN.UTF-8"), 2052, 2},
        ChoiceCase{"ChosenEnglishUk", 2057, Lang("zh_TW.UTF-8"), 1033, 0},
        ChoiceCase{"PosixLocale", 0, Lang("POSIX"), 1033, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A chosen translation whose file is missing: the next candidates decide, and the console's
// own texts go with what was loaded, never with the choice alone.
TEST(LanguageChoice, OwnTextsFollowTheTranslationActuallyLoaded) {
    const std::set<uint16_t> present = {1033, 2052}; // no Traditional Chinese file
    std::vector<uint16_t> tried;
    const orv::UiLanguage chosen =
        orv::ChooseUiLanguage(1028, Lang("en_US.UTF-8"), 1033, [&](uint16_t id) {
            tried.push_back(id);
            return present.count(id) > 0;
        });
    EXPECT_EQ(chosen.translation, 1033);
    EXPECT_EQ(chosen.index, 0);
    EXPECT_EQ(tried.front(), 1028);
}

TEST(LanguageChoice, IndexOfEachLanguage) {
    EXPECT_EQ(orv::LanguageIndexOf(1028), 1);
    EXPECT_EQ(orv::LanguageIndexOf(2052), 2);
    EXPECT_EQ(orv::LanguageIndexOf(1033), 0);
    EXPECT_EQ(orv::LanguageIndexOf(3076), 0);
    EXPECT_EQ(orv::LanguageIndexOf(0), 0);
}

TEST(LanguageId, VariantsFollowTheSublanguageRules) {
    EXPECT_EQ(orv::LanguageVariants(0x0C04), (std::vector<uint16_t>{0x0C04, 0x0004, 0x0404}));
    EXPECT_EQ(orv::LanguageVariants(0x0404), (std::vector<uint16_t>{0x0404, 0x0004}));
    EXPECT_EQ(orv::LanguageVariants(0x0004), (std::vector<uint16_t>{0x0004, 0x0404}));
    EXPECT_TRUE(orv::LanguageVariants(0).empty());
}

TEST(LanguageId, AbbreviationsNameTheTranslationFiles) {
    EXPECT_EQ(orv::LanguageAbbreviation(1028), "CHT");
    EXPECT_EQ(orv::LanguageAbbreviation(2052), "CHS");
    EXPECT_EQ(orv::LanguageAbbreviation(1033), "ENU");
    EXPECT_EQ(orv::LanguageAbbreviation(0x0004), "");
    EXPECT_EQ(orv::LangIdFromLocaleName("zh-Hant"), 1028);
    EXPECT_EQ(orv::LangIdFromLocaleName("zh_CN.GB2312"), 2052);
    EXPECT_EQ(orv::LangIdFromLocaleName("de_DE@euro"), 0x0407);
    EXPECT_EQ(orv::LangIdFromLocaleName("xx_YY"), 0);
}

} // namespace
