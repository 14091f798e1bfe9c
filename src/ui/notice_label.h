#pragma once
// The label of a page that keeps a notice standing until the user acts (what
// a write that stopped left on the device): framed, in bold on a warning
// colour, wrapped, and hidden while there is nothing to say. Progress and
// message lines never write to it.
#include <string>

class QBoxLayout;
class QLabel;
class QWidget;

namespace vantor {

QLabel* makeNoticeLabel(QWidget* parent, const char* objectName);
// The same, put at `index` of a page's layout.
QLabel* insertNoticeLabel(QWidget* parent, QBoxLayout* layout, int index, const char* objectName);
// Shows `notice`, or hides the label when it is empty.
void showNotice(QLabel* label, const std::string& notice);

}  // namespace vantor
