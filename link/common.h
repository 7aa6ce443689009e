#pragma once
// Trilingual message lookup and the small helpers every subsystem uses.
#include "link/texttable.h"
#include "platform/prompts.h"
#include "platform/systemtime.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// UI language of the run: 0 English, 1 Traditional Chinese, 2 Simplified Chinese.
extern uint8_t g_bLanguage;

extern const KeyedText g_LinkErr[];
extern const KeyedText g_GeneralErr[];

// Text of the row numbered key in the language's column; "**" for an unknown key. A language
// index above 2 reads the English column.
const char* GetLocalText(const KeyedText* table, int key, int language);
// Text of a plain table's row in the language's column (English above 2).
const char* GetPlainText(const PlainText* table, int row, int language);
// Shorthands in the run's language.
inline const char* LocalText(const KeyedText* table, int key) {
    return GetLocalText(table, key, g_bLanguage);
}

// A file dialog's filter in the UI language: the files with the extension ext (no dot), then
// all files. Without a caption the first entry is ".ext file (*.ext)"; with one, "caption (*.ext)".
std::string FileFilter(const char* ext);
std::string FileFilter(const char* caption, const char* ext);

// 1 Traditional Chinese, 2 Simplified Chinese, else 0. With autoFlag the user's locale decides
// (LC_ALL, LC_MESSAGES, LANG), otherwise the profile value "LanguageId".
int GetLanguageIndex(uint8_t autoFlag);
// The locale's language number as the platform gives it ("0404", "0804", "0409", ...).
std::string LocaleLanguageHex();

// printf-style formatting into a string. The format is always one of the program's own texts;
// text from a device, a file or the user only ever goes in as an argument.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats (at most 1024 characters) and shows a box with the program's caption.
MsgResult ShowMessageF(MsgIcon icon, MsgButtons buttons, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Shows text as it stands.
MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons = MsgButtons::Ok);

int FillBytes(void* buffer, uint8_t value, int n);
int BufDiffers(const void* a, const void* b, int n);
int NameDiffers(const void* a, const void* b, int n);
uint16_t Sum16(const uint8_t* bytes, uint16_t n);
uint8_t Sum8(const uint8_t* bytes, uint16_t n);
uint8_t Sum8Check(const uint8_t* bytes, uint16_t n);
uint8_t Checksum8(const uint8_t* bytes, uint16_t n, bool negate);
int Sum8NonZero(const uint8_t* bytes, uint16_t n);

// A pause of a page or the shell between its own steps, of a length it gives itself:
// LinkSleepMs (link/linkhooks.h) under its own name, so the window keeps painting meanwhile.
void DelayMs(uint32_t ms);

// The value in the radix (lower-case letters), left-padded with '0' to width. Returns 0.
int IntToTextZeroPadW(int value, std::string* text, int radix, int width);
// a-z to A-Z in place; returns the number of characters examined.
int ToUpperW(std::string* text, int n);
int HexTextToInt(std::string_view text);
// Index of the first occurrence of pattern, trying start positions below 500; -1 when none.
int FindTextW(std::string_view text, std::string_view pattern);

uint32_t SecondsSince2000(uint8_t years, int month, int day, int hour, int minute, int second);
int IsLeapYear(int year);

void TraceSystemError(int errorCode);
void TraceSystemTime(const char* label, const SystemTime& time);

} // namespace orv
