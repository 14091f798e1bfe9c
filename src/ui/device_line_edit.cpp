/*
 * Ties an edit's typed text to device bytes: each textEdited converts through toDevice, and a
 * refused conversion restores the edit from target.
 */
#include "ui/device_line_edit.h"

#include <QLineEdit>
#include <utility>

#include "ui/device_qstring.h"
#include "ui/guarded.h"

namespace vantor {

void bindDeviceText(QLineEdit* edit, std::string& target, std::string where) {
  QObject::connect(edit, &QLineEdit::textEdited, edit,
                   [edit, &target, where = std::move(where)](const QString& text) {
                     // held stays false when toDevice throws; runGuarded shows why.
                     bool held = false;
                     runGuarded(edit, [&] {
                       target = toDevice(text, where);
                       held = true;
                     });
                     if (!held) edit->setText(fromDevice(target));
                   });
}

}  // namespace vantor
