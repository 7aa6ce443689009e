/*
 * Keeps the preset and port names in two global tables and moves them to and from one file of
 * fixed size. LoadPresetAlias fills both tables, from the file or with defaults; the accessors
 * then work in memory, and SavePresetAlias writes both blocks back. The name setters do not raise
 * the modified flags: code that changes a name has to set one, or the save returns 1 without
 * writing.
 */
#include "shell/core/aliasfile.h"

#include "link/common.h"
#include "link/stdiofile.h"
#include "link/utf16text.h"
#include "platform/trace.h"
#include "shell/core/configfolder.h"
#include "shell/core/filereason.h"
#include "shell/core/shelltexts.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

namespace orv {

std::array<PRESET_ALIAS, kPresetAliasCount> g_PresetAlias;
std::array<PORT_ALIAS, kPortAliasCount> g_PortAlias;
int g_bPresetAliasModified = 0;
int g_bPortAliasModified = 0;

namespace {

// Writes the low byte first whatever the host's byte order: 0x4F60 is stored as 60 4F. The
// destination needs 2 * N bytes.
template <size_t N> void PutUnits(uint8_t* p, const std::array<char16_t, N>& a) {
    for (size_t i = 0; i < N; ++i) {
        p[2 * i] = static_cast<uint8_t>(a[i] & 0xFF);
        p[2 * i + 1] = static_cast<uint8_t>(a[i] >> 8);
    }
}

template <size_t N> void GetUnits(const uint8_t* p, std::array<char16_t, N>* a) {
    for (size_t i = 0; i < N; ++i)
        (*a)[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
}

// Keeps at most N - 1 units, so the field always ends in a NUL, and never splits a surrogate pair.
// With N = 4, "ab" plus an emoji is 4 units; n starts at 3, text[2] is a high surrogate, so only
// "ab" is stored. Zeroing the field first removes the tail of a longer old name.
template <size_t N> void SetName(std::array<char16_t, N>* field, std::string_view name) {
    std::u16string text = Utf8ToUtf16(name);
    size_t n = std::min(text.size(), N - 1);
    if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
        --n;
    field->fill(0);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), field->begin());
}

template <size_t N> std::string GetName(const std::array<char16_t, N>& field) {
    return Utf16ToUtf8(field.data(), N);
}

} // namespace

// Each record is two flag bytes followed by the name's units. The port records start at the fixed
// offset kPresetAliasBlock, so the buffer must have room for both blocks.
void EncodeAliases(uint8_t* out) {
    for (size_t i = 0; i < g_PresetAlias.size(); ++i) {
        uint8_t* p = out + i * kPresetAliasBytes;
        p[0] = g_PresetAlias[i].bNamed;
        p[1] = g_PresetAlias[i].bUnused;
        PutUnits(p + 2, g_PresetAlias[i].szAlias);
    }
    for (size_t i = 0; i < g_PortAlias.size(); ++i) {
        uint8_t* p = out + kPresetAliasBlock + i * kPortAliasBytes;
        p[0] = g_PortAlias[i].bIcon;
        p[1] = g_PortAlias[i].bUnused;
        PutUnits(p + 2, g_PortAlias[i].szAlias);
    }
}

// Reads both blocks without knowing the buffer's length; LoadPresetAlias calls it only after a
// full kAliasFileBytes has arrived.
void DecodeAliases(const uint8_t* bytes) {
    for (size_t i = 0; i < g_PresetAlias.size(); ++i) {
        const uint8_t* p = bytes + i * kPresetAliasBytes;
        g_PresetAlias[i].bNamed = p[0];
        g_PresetAlias[i].bUnused = p[1];
        GetUnits(p + 2, &g_PresetAlias[i].szAlias);
    }
    for (size_t i = 0; i < g_PortAlias.size(); ++i) {
        const uint8_t* p = bytes + kPresetAliasBlock + i * kPortAliasBytes;
        g_PortAlias[i].bIcon = p[0];
        g_PortAlias[i].bUnused = p[1];
        GetUnits(p + 2, &g_PortAlias[i].szAlias);
    }
}

// Ports 0 to 15 become "source" with icon 0 and ports 16 to 31 "display" with icon 15; the other
// records keep their default-constructed values. The modified flags are left alone.
void SetDefaultAliases() {
    g_PresetAlias.fill(PRESET_ALIAS{});
    g_PortAlias.fill(PORT_ALIAS{});
    for (int i = 0; i < 16; ++i) {
        g_PortAlias[i].bIcon = 0;
        SetName(&g_PortAlias[i].szAlias, "source");
        g_PortAlias[16 + i].bIcon = 15;
        SetName(&g_PortAlias[16 + i].szAlias, "display");
    }
}

std::string PresetAliasName(int preset) {
    if (preset < 0 || preset >= kPresetAliasCount)
        return {};
    return GetName(g_PresetAlias[preset].szAlias);
}

void SetPresetAliasName(int preset, std::string_view name) {
    if (preset >= 0 && preset < kPresetAliasCount)
        SetName(&g_PresetAlias[preset].szAlias, name);
}

std::string PortAliasName(int port) {
    if (port < 0 || port >= kPortAliasCount)
        return {};
    return GetName(g_PortAlias[port].szAlias);
}

void SetPortAliasName(int port, std::string_view name) {
    if (port >= 0 && port < kPortAliasCount)
        SetName(&g_PortAlias[port].szAlias, name);
}

std::string AliasFilePath(size_t limit) {
    return ConfigFilePath(kAliasFileName, limit);
}

int LoadPresetAlias() {
    std::string path = AliasFilePath(500);
    std::vector<uint8_t> bytes(kAliasFileBytes);
    size_t got = 0;
    // Read-only is enough to use the file; the save reports one it cannot write.
    StdioFile in = OpenStdioFile(path, "rb");
    // ENOENT is let through because a missing file is created further down. The error number is
    // copied at once, since the calls that follow may change errno.
    if (!in && !path.empty() && errno != ENOENT) {
        // There but unreadable: defaults for this run, and the user's names are not overwritten.
        const int error = errno;
        SetDefaultAliases();
        ShowMessage(FormatText(LocalText(g_MainFrameText, 6), path.c_str()) + "\r\n" +
                        FileProblemReason(error, path),
                    MsgIcon::Stop);
        return 0;
    }
    if (in)
        got = std::fread(bytes.data(), 1, bytes.size(), in.get());
    in.reset();
    // Reading stops at kAliasFileBytes, so a longer file is accepted too and its extra bytes are
    // ignored.
    if (got == kAliasFileBytes) {
        DecodeAliases(bytes.data());
        return 1;
    }
    // A short file never leaves half its records in the tables.
    SetDefaultAliases();
    // Opening with "wb" empties a short file, so the defaults replace whatever it held.
    StdioFile out = OpenStdioFile(path, "wb");
    if (!out) {
        const int error = errno;
        ShowMessage(FormatText(LocalText(g_LinkErr, 4), path.c_str()) + "\r\n" +
                        FileProblemReason(error, path),
                    MsgIcon::Stop);
        return 0;
    }
    EncodeAliases(bytes.data());
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size())
        ORV_TRACE("Error: writing the new alias file failed\r\n");
    return 1;
}

// The flags are cleared only after both blocks have been flushed, so after a failure a later call
// tries again.
int SavePresetAlias() {
    ORV_TRACE("SavePresetAlias()\r\n");
    if (!g_bPresetAliasModified && !g_bPortAliasModified)
        return 1;
    std::string path = AliasFilePath(1000);
    ORV_TRACE("cAliasPath= %s\r\n", path.c_str());
    // The save runs at exit: a failure says why, and that the run's changes are lost.
    auto fail = [&](int row, int error) {
        ShowMessage(FormatText(LocalText(g_MainFrameText, row), path.c_str()) + "\r\n" +
                        FileProblemReason(error, path) + "\r\n" + ChangesNotSavedText(),
                    MsgIcon::Stop);
        return 0;
    };
    // "r+b" neither truncates nor creates: the old contents stay until overwritten, and a file
    // deleted since the load makes the save fail.
    StdioFile file = OpenStdioFile(path, "r+b");
    if (!file)
        return fail(6, path.empty() ? ENAMETOOLONG : errno);
    std::vector<uint8_t> bytes(kAliasFileBytes);
    EncodeAliases(bytes.data());
    // Clearing errno keeps an older error from being reported for this write; if the library sets
    // none, EIO stands in. Flushing after each block brings buffered errors out here, so row 7
    // means the preset block and row 8 the port block.
    errno = 0;
    if (std::fwrite(bytes.data(), 1, kPresetAliasBlock, file.get()) != kPresetAliasBlock ||
        std::fflush(file.get()) != 0)
        return fail(7, errno ? errno : EIO);
    if (std::fwrite(bytes.data() + kPresetAliasBlock, 1, kPortAliasBlock, file.get()) !=
            kPortAliasBlock ||
        std::fflush(file.get()) != 0)
        return fail(8, errno ? errno : EIO);
    g_bPresetAliasModified = 0;
    g_bPortAliasModified = 0;
    return 1;
}

} // namespace orv
