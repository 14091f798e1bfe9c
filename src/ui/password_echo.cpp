#include "ui/password_echo.h"

#include <QProxyStyle>

namespace vantor {

namespace {

// The application's style with one change: the password character is "*".
class AsteriskEchoStyle : public QProxyStyle {
 public:
  AsteriskEchoStyle() : QProxyStyle(nullptr) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

}  // namespace

void maskWithAsterisks(QLineEdit* edit) {
  auto* style = new AsteriskEchoStyle;
  style->setParent(edit);  // a widget does not own the style it is given
  edit->setStyle(style);
  edit->setEchoMode(QLineEdit::Password);
}

}  // namespace vantor
