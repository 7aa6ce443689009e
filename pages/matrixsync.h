#pragma once
// The schedule page's opening read of the AV setting also feeds the matrix page of the same
// sheet, when that page is there and built.
#include <cstdint>

class QWidget;

namespace orv {

// page: any page of the sheet.
void UnpackIntoMatrixPage(QWidget* page, uint8_t* avSetting);

} // namespace orv
