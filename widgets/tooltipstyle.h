#pragma once
// The pages' tooltips are black on pale yellow, whatever colours the desktop's theme gives
// tooltips elsewhere.
#include <QWidget>

namespace orv {

inline void UsePaleYellowTooltips(QWidget* page) {
    page->setStyleSheet("QToolTip { background-color: rgb(255, 255, 220); color: black; }");
}

} // namespace orv
