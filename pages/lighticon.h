#pragma once
// The feature lights of the information page, drawn here: a green disc (present), a grey disc
// with a bar (absent) and an amber ring with a dot (undetermined).
#include <QIcon>

namespace orv {

QIcon MakeLightIcon(int state);

} // namespace orv
