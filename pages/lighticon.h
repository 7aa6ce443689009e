#pragma once
// The feature lights of the information page, drawn here: a green disc (present), a grey disc
// with a bar (absent) and an amber ring with a dot (undetermined).
#include <QIcon>

namespace orv {

// Light states, the index into the information page's icon table.
inline constexpr int kLightNo = 0;
inline constexpr int kLightYes = 1;
inline constexpr int kLightUndetermined = 2;

QIcon MakeLightIcon(int state);

} // namespace orv
