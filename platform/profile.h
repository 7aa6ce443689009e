#pragma once
// Per-user profile (the program's key "Orvanta 2.0"): small named values kept between runs.
// The Qt implementation stores them with QSettings; the default one keeps them in memory.
#include <map>
#include <mutex>
#include <string>

namespace orv {

inline constexpr const char* kProfileKey = "Orvanta 2.0";

class Profile {
public:
    virtual ~Profile() = default;
    // section may be empty (the key's own values).
    virtual int GetInt(const std::string& section, const std::string& name, int defaultValue) = 0;
    virtual void SetInt(const std::string& section, const std::string& name, int value) = 0;
    virtual std::string GetString(const std::string& section, const std::string& name,
                                  const std::string& defaultValue) = 0;
    virtual void SetString(const std::string& section, const std::string& name,
                           const std::string& value) = 0;
};

class MemoryProfile : public Profile {
public:
    int GetInt(const std::string& section, const std::string& name, int defaultValue) override;
    void SetInt(const std::string& section, const std::string& name, int value) override;
    std::string GetString(const std::string& section, const std::string& name,
                          const std::string& defaultValue) override;
    void SetString(const std::string& section, const std::string& name,
                   const std::string& value) override;
    void Clear();

private:
    std::mutex m_mutex;
    std::map<std::string, std::string> m_values;
};

Profile& GetProfile();
// Installs a profile; nullptr restores the in-memory one. The caller keeps ownership.
void SetProfile(Profile* profile);
// Forgets every value of the in-memory profile (a fresh process has none).
void ClearMemoryProfile();

} // namespace orv
