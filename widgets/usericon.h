#pragma once
// The icon of a user icon slot, from the path kept in the user-icon path file.
#include "settings/core/usericonpath.h"

#include <QIcon>

#include <string>

namespace orv {

// Reads record index of the user-icon path file in folder into *path and loads its icon at
// 32 x 32 into *icon. 1 when the icon loaded; else 0 and *icon is null. *note, when given,
// tells what the caller is to show of the path file (LoadUserIconPath).
int LoadUserIcon(int index, const std::string& folder, std::string* path, QIcon* icon,
                 UserIconFileNote* note = nullptr);

} // namespace orv
