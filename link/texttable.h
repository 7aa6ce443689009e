#pragma once
// Row forms of the trilingual text tables. Texts are UTF-8. A keyed table ends with the key "**";
// a plain table ends with a row whose English text is "**".

namespace orv {

struct KeyedText {
    const char* key; // the row's number as decimal text
    const char* en;
    const char* cht; // Traditional Chinese
    const char* chs; // Simplified Chinese
};

struct PlainText {
    const char* en;
    const char* cht;
    const char* chs;
};

inline constexpr int kLangEnglish = 0;
inline constexpr int kLangTraditionalChinese = 1;
inline constexpr int kLangSimplifiedChinese = 2;

} // namespace orv
