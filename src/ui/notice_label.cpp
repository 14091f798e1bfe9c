/*
 * Makes and updates the warning labels pages use for standing notices: bold, framed, word-wrapped
 * and selectable, starting hidden, and optionally inserted into a layout. A label is visible only
 * while its notice text is non-empty.
 */
#include "ui/notice_label.h"

#include <QBoxLayout>
#include <QLabel>

#include "ui/show_text.h"

namespace vantor {

QLabel* makeNoticeLabel(QWidget* parent, const char* objectName) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(objectName));
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setStyleSheet(
      QStringLiteral("QLabel { font-weight: bold; color: #000000; background: #ffd54f; "
                     "border: 1px solid #b26a00; padding: 4px; }"));
  label->hide();
  return label;
}

QLabel* insertNoticeLabel(QWidget* parent, QBoxLayout* layout, int index, const char* objectName) {
  QLabel* label = makeNoticeLabel(parent, objectName);
  layout->insertWidget(index, label);
  return label;
}

void showNotice(QLabel* label, const std::string& notice) {
  // The text is replaced only when it differs. Visibility follows the notice on every call.
  setIfChanged(label, notice);
  label->setVisible(!notice.empty());
}

}  // namespace vantor
