#pragma once
// Lists of names the user gives (preset aliases) in a drop-down narrower than the longest
// name: every item's tooltip is its whole text, and a list with no tooltip of its own shows the
// chosen item's whole text as its tooltip while the box cuts it.
class QComboBox;
class QString;

namespace orv {

// Keeps the item tooltips up to date from now on, whatever inserts or renames the items.
void ShowWholeItemTexts(QComboBox* combo);

// True when the box shows less than the whole of text.
bool ComboCutsText(const QComboBox* combo, const QString& text);

} // namespace orv
