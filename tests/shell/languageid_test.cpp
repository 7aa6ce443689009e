// The choice of the translation: candidates from the profile value and the locale, each with
// its sublanguage fallbacks, against the translations that exist.
#include "shell/core/languageid.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

struct ChoiceCase {
    const char* name;
    int profile;
    const char* language; // LANGUAGE
    const char* lang;     // LANG
    uint16_t expected;
};

class LanguageChoiceTable : public ::testing::TestWithParam<ChoiceCase> {
protected:
    void SetUp() override {
        for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            ::unsetenv(v);
    }
};

TEST_P(LanguageChoiceTable, FirstCandidateWithATranslationWins) {
    const ChoiceCase& c = GetParam();
    if (*c.language)
        ::setenv("LANGUAGE", c.language, 1);
    if (*c.lang)
        ::setenv("LANG", c.lang, 1);
    // English is built in; the two Chinese translations lie beside the program.
    const std::set<uint16_t> present = {1033, 1028, 2052};
    std::vector<uint16_t> tried;
    uint16_t chosen =
        orv::ChooseLanguage(orv::LanguageCandidates(c.profile, 1033), [&](uint16_t id) {
            tried.push_back(id);
            return present.count(id) > 0;
        });
    EXPECT_EQ(chosen, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, LanguageChoiceTable,
    ::testing::Values(ChoiceCase{"NothingSet", 0, "", "", 1033},
                      ChoiceCase{"EnglishLocale", 0, "", "en_US.UTF-8", 1033},
                      ChoiceCase{"TaiwanLocale", 0, "", "zh_TW.UTF-8", 1028},
                      ChoiceCase{"ChinaLocale", 0, "", "zh_CN.UTF-8", 2052},
                      ChoiceCase{"HongKongFallsBackToTraditional", 0, "", "zh_HK.UTF-8", 1028},
                      ChoiceCase{"LanguageListFirst", 0, "zh_CN:en", "en_US.UTF-8", 2052},
                      ChoiceCase{"ProfileBeatsLocale", 2052, "", "zh_TW.UTF-8", 2052},
                      ChoiceCase{"ProfileTraditional", 1028, "", "C", 1028},
                      ChoiceCase{"ProfileHongKongFallsBack", 3076, "", "en_US.UTF-8", 1028},
                      ChoiceCase{"ProfileUnknownThenLocale", 2048, "", "zh_CN.UTF-8", 2052},
                      ChoiceCase{"ProfileEnglishUk", 2057, "", "zh_TW.UTF-8", 1033},
                      ChoiceCase{"PosixLocale", 0, "", "POSIX", 1033}),
    [](const auto& info) { return std::string(info.param.name); });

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
