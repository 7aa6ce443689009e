/*
 * Keeps named settings as text in a mutex-guarded map, integers included, and hands out whichever
 * profile is installed. The in-memory profile is the initial target of a global atomic pointer and
 * the one that a null install goes back to. Clearing touches that in-memory profile alone, even
 * while another is installed.
 */
#include "platform/profile.h"

#include <atomic>
#include <cstdlib>

namespace orv {

namespace {
// Section "Link" with name "Port" gives "Link/Port"; an empty section with name "Link/Port"
// reaches the same entry.
std::string Key(const std::string& section, const std::string& name) {
    return section.empty() ? name : section + "/" + name;
}
} // namespace

int MemoryProfile::GetInt(const std::string& section, const std::string& name, int defaultValue) {
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(Key(section, name));
    if (it == m_values.end())
        return defaultValue;
    char* end = nullptr;
    long v = std::strtol(it->second.c_str(), &end, 10);
    // The whole text must be a decimal number: "12" gives 12, while "12x" or an empty text gives
    // the default.
    return (end && *end == '\0' && !it->second.empty()) ? static_cast<int>(v) : defaultValue;
}

void MemoryProfile::SetInt(const std::string& section, const std::string& name, int value) {
    std::lock_guard lock(m_mutex);
    m_values[Key(section, name)] = std::to_string(value);
}

std::string MemoryProfile::GetString(const std::string& section, const std::string& name,
                                     const std::string& defaultValue) {
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(Key(section, name));
    return it == m_values.end() ? defaultValue : it->second;
}

void MemoryProfile::SetString(const std::string& section, const std::string& name,
                              const std::string& value) {
    std::lock_guard lock(m_mutex);
    m_values[Key(section, name)] = value;
}

void MemoryProfile::Clear() {
    std::lock_guard lock(m_mutex);
    m_values.clear();
}

namespace {
MemoryProfile g_memoryProfile;
std::atomic<Profile*> g_profile{&g_memoryProfile};
} // namespace

Profile& GetProfile() {
    return *g_profile.load(std::memory_order_acquire);
}

void SetProfile(Profile* profile) {
    // The swap does not wait for users of the old profile, so that one must outlive any reference
    // still held from GetProfile.
    g_profile.store(profile ? profile : &g_memoryProfile, std::memory_order_release);
}

void ClearMemoryProfile() {
    g_memoryProfile.Clear();
}

} // namespace orv
