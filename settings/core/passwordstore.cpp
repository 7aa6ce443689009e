#include "settings/core/passwordstore.h"

namespace orv {

namespace {
// Set and read on the UI thread only.
PasswordStore* g_pPasswordStore = nullptr;
} // namespace

PasswordStore* GetPasswordStore() {
    return g_pPasswordStore;
}

void SetPasswordStore(PasswordStore* store) {
    g_pPasswordStore = store;
}

} // namespace orv
