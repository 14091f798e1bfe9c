#pragma once
// The notice of a write that stopped before its end: a line across a page,
// hidden while there is nothing to say, that stays until the page's feature
// clears it (the user starts another operation there).
#include <QLabel>
#include <string>

namespace vantor {

// Puts the notice at `index` of the page's layout, hidden.
QLabel* addWriteNotice(QWidget* page, QLayout* layout, int index);
// Shows the feature's notice (UTF-8), or hides the line when it is empty.
void showWriteNotice(QLabel* notice, const std::string& text);

}  // namespace vantor
