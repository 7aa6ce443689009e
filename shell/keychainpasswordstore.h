#pragma once
// The LAN password in the desktop keyring (Secret Service through QtKeychain). When no keyring
// answers, nothing is stored anywhere and the password lives for the run only.
#include "settings/core/passwordstore.h"

namespace orv {

class KeychainPasswordStore : public PasswordStore {
public:
    // Use on the UI thread: the keyring's answer is awaited in a local event loop that takes no
    // user input meanwhile.
    std::optional<std::string> Read() override;
    bool Write(const std::string& password) override;

private:
    bool m_bNoKeyring = false;
    // The keyring is known to hold no entry: clearing it needs no call.
    bool m_bKnownEmpty = false;
    MemoryPasswordStore m_RunOnly;
};

} // namespace orv
