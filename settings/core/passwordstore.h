#pragma once
// Where the LAN module's password is kept between runs: never in the settings file, but in the
// user's protected credential storage. The Qt build uses the desktop keyring (QtKeychain);
// tests use the in-memory store.
#include <optional>
#include <string>
#include <utility>

namespace orv {

class PasswordStore {
public:
    virtual ~PasswordStore() = default;
    // The stored password, or nothing when none is stored or the store cannot be reached.
    virtual std::optional<std::string> Read() = 0;
    // Stores the password; an empty one removes the entry. False when it could not be stored
    // (it is then kept for this run only).
    virtual bool Write(const std::string& password) = 0;

    // True the first time only: a user whose password lives for the run only is told so once.
    bool FirstRunOnlyNotice() { return !std::exchange(m_bRunOnlyNoticed, true); }

private:
    bool m_bRunOnlyNoticed = false;
};

// The store of the running console: installed by the application at start, null where none is
// (then nothing is stored and nobody is told).
PasswordStore* GetPasswordStore();
void SetPasswordStore(PasswordStore* store);

// Keeps the password for the run only.
class MemoryPasswordStore : public PasswordStore {
public:
    std::optional<std::string> Read() override { return m_password; }
    bool Write(const std::string& password) override {
        if (password.empty())
            m_password.reset();
        else
            m_password = password;
        return true;
    }

private:
    std::optional<std::string> m_password;
};

} // namespace orv
