#pragma once
// Password fields that hide what is typed behind "*", whatever character the
// style would choose (Fusion draws a bullet).
#include <QLineEdit>

namespace vantor {

// Sets `edit` to password echo with "*" for every character typed.
void maskWithAsterisks(QLineEdit* edit);

}  // namespace vantor
