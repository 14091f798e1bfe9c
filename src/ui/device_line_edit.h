#pragma once
// A line edit whose typed text the device receives: `target` holds the device
// bytes of what is typed. A character the device's code page cannot hold is
// refused with a message naming `where`, and the edit goes back to the text
// held before, so nothing else ever reaches `target`.
#include <string>

class QLineEdit;

namespace vantor {

void bindDeviceText(QLineEdit* edit, std::string& target, std::string where);

}  // namespace vantor
