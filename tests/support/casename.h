#pragma once
// Names for the cases of a parameterised suite, made from what a case already holds. CTest and
// the test log show them; without a name generator a case is a number, and CTest shows a dump
// of its bytes (tests/arch/checktestnames.sh fails on either).
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvtest {

// The runs of letters and digits of a text joined by '_': "input signals 1-8" gives
// "input_signals_1_8", "/home/u/MyEDID.bin" gives "home_u_MyEDID_bin".
inline std::string CaseName(std::string_view text) {
    std::string name;
    bool gap = false;
    for (char ch : text) {
        if (std::isalnum(static_cast<unsigned char>(ch))) {
            if (gap && !name.empty())
                name += '_';
            name += ch;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name.empty() ? "Empty" : name;
}

// Bytes in hexadecimal joined by '_': {1, 0, 0x30} gives "01_00_30".
template <typename Bytes> std::string HexName(const Bytes& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string name;
    for (uint8_t b : bytes) {
        if (!name.empty())
            name += '_';
        name += kDigits[b >> 4];
        name += kDigits[b & 15];
    }
    return name.empty() ? "Empty" : name;
}

// The languages by their Windows language ids, as the settings store them.
inline std::string LanguageIdName(int id) {
    switch (id) {
    case 1033:
        return "English";
    case 1028:
        return "Traditional";
    case 2052:
        return "Simplified";
    default:
        return "Language" + std::to_string(id);
    }
}

} // namespace orvtest
