/*
 * Keeps preset and port names in two global tables and moves them to and from one fixed-layout
 * file. LoadPresetAlias fills the tables from the file or with defaults, the name functions read
 * and edit them as UTF-8, and SavePresetAlias writes both blocks back together. The setters do not
 * raise the modified flags, so the code that changes a name has to, or the save returns without
 * writing.
 */
#include "settings/core/aliasfile.h"

#include "link/byteorder.h"
#include "link/common.h"
#include "link/utf16text.h"
#include "platform/fileio.h"
#include "platform/trace.h"
#include "settings/core/configfolder.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace orv {

std::array<PRESET_ALIAS, kPresetAliasCount> g_PresetAlias;
std::array<PORT_ALIAS, kPortAliasCount> g_PortAlias;
int g_bPresetAliasModified = 0;
int g_bPortAliasModified = 0;

namespace {

// The alias file is 5944 bytes; a longer one keeps its tail, up to this.
constexpr size_t kMaxAliasFileBytes = 1u << 20;

// Writes each unit low byte first whatever the host's byte order; p needs 2 * N bytes. With the
// two leading bytes, 22 units make a 46-byte preset record and 20 units a 42-byte port record.
template <size_t N> void PutUnits(uint8_t* p, const std::array<char16_t, N>& a) {
    for (size_t i = 0; i < N; ++i)
        PutLe16(p + 2 * i, a[i]);
}

template <size_t N> void GetUnits(const uint8_t* p, std::array<char16_t, N>* a) {
    for (size_t i = 0; i < N; ++i)
        (*a)[i] = Le16(p + 2 * i);
}

template <size_t N> void SetName(std::array<char16_t, N>* field, std::string_view name) {
    std::u16string text = Utf8ToUtf16(name);
    size_t n = std::min(text.size(), N - 1);
    // A cut that would end on a high surrogate drops it as well. In a 20-unit port field the limit
    // is 19, so a pair starting at unit 18 leaves 18 units.
    if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
        --n;
    // Clearing the whole field supplies the terminating NUL and stops the tail of a longer old
    // name from reaching the file.
    field->fill(0);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), field->begin());
}

template <size_t N> std::string GetName(const std::array<char16_t, N>& field) {
    // Decoded fields are copied as they come and may hold no NUL, so the field's size is passed as
    // the bound.
    return Utf16ToUtf8(field.data(), N);
}

} // namespace

void EncodeAliases(uint8_t* out) {
    for (size_t i = 0; i < g_PresetAlias.size(); ++i) {
        uint8_t* p = out + i * kPresetAliasBytes;
        p[0] = g_PresetAlias[i].bNamed;
        p[1] = g_PresetAlias[i].bUnused;
        PutUnits(p + 2, g_PresetAlias[i].szAlias);
    }
    for (size_t i = 0; i < g_PortAlias.size(); ++i) {
        // Port records follow the whole preset block: port 0 is at byte 4600 and port 1 at 4642.
        // DecodeAliases must use the same offsets.
        uint8_t* p = out + kPresetAliasBlock + i * kPortAliasBytes;
        p[0] = g_PortAlias[i].bIcon;
        p[1] = g_PortAlias[i].bUnused;
        PutUnits(p + 2, g_PortAlias[i].szAlias);
    }
}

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

// Changes only the text; bNamed stays as it was. An index out of range is ignored.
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

FileOutcome LoadPresetAlias() {
    FileOutcome outcome;
    outcome.path = AliasFilePath(500);
    const std::string& path = outcome.path;
    // Read-only is enough to use the file; the save reports one it cannot write.
    std::vector<uint8_t> bytes;
    // An empty path means the name was too long. No read is tried then, so the error is set here.
    int error = path.empty() ? ENAMETOOLONG : 0;
    const bool read = !path.empty() && ReadFileBytes(path, kMaxAliasFileBytes, &bytes, &error);
    // Extra bytes are accepted and ignored here; SavePresetAlias carries them over.
    if (read && bytes.size() >= kAliasFileBytes) {
        DecodeAliases(bytes.data());
        return outcome;
    }
    // A short file never leaves half its records in the tables.
    SetDefaultAliases();
    // One there but unreadable keeps the user's names for a later run; a damaged one is kept
    // beside itself before the defaults take its place.
    if (SetAsideUnusableFile(path, read, error, 3, &outcome))
        return outcome;
    // Reached when the file is missing, its path is too long, or a damaged one has been copied
    // aside.
    int writeError = path.empty() ? ENAMETOOLONG : 0;
    std::vector<uint8_t> image(kAliasFileBytes);
    EncodeAliases(image.data());
    if (path.empty() || !WriteFileReplacing(path, image, &writeError)) {
        ORV_TRACE("Error: writing the new alias file failed, errno %d\r\n", writeError);
        outcome.rc = 0;
        // After a damaged file the outcome already tells of the kept copy, and a write error must
        // not replace that message.
        if (!read) {
            outcome.table = g_LinkErr;
            outcome.row = 4;
            outcome.error = writeError;
        }
    }
    return outcome;
}

FileOutcome SavePresetAlias() {
    ORV_TRACE("SavePresetAlias()\r\n");
    FileOutcome outcome;
    if (!g_bPresetAliasModified && !g_bPortAliasModified)
        return outcome;
    outcome.path = AliasFilePath(1000);
    const std::string& path = outcome.path;
    ORV_TRACE("cAliasPath= %s\r\n", path.c_str());
    // The save runs at exit: a failure says why, and that the run's changes are lost. Bytes after
    // the two blocks stay.
    std::vector<uint8_t> old;
    // The old bytes are read before anything is written, because they supply the tail. A missing
    // file gives an empty buffer and no error.
    if (int error = ReadFileToReplace(path, kMaxAliasFileBytes, &old))
        return ExitSaveFailure(path, 3, error);
    std::vector<uint8_t> image(kAliasFileBytes);
    EncodeAliases(image.data());
    // An old file of 6000 bytes adds its last 56 to the 5944 encoded ones.
    KeepTrailingBytes(old, &image);
    if (int error = 0; !WriteFileReplacing(path, image, &error))
        return ExitSaveFailure(path, 4, error);
    // Cleared only after a successful write, so a failed save leaves the changes marked.
    g_bPresetAliasModified = 0;
    g_bPortAliasModified = 0;
    return outcome;
}

} // namespace orv
