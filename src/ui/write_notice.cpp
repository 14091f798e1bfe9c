/*
 * Adds a hidden, word-wrapped, selectable warning label to a page's layout. showWriteNotice() then
 * sets its text and shows it only while that text is non-empty.
 */
#include "ui/write_notice.h"

#include <QBoxLayout>

#include "ui/show_text.h"

namespace vantor {

QLabel* addWriteNotice(QWidget* page, QLayout* layout, int index) {
  auto* notice = new QLabel(page);
  notice->setObjectName(QStringLiteral("WriteNotice"));
  notice->setWordWrap(true);
  notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
  notice->setStyleSheet(QStringLiteral(
      "QLabel { background: #fff3cd; color: #7a2e00; border: 1px solid #d9822b; padding: 4px; "
      "font-weight: bold; }"));
  notice->setVisible(false);
  // Only a box layout can insert at a position; any other layout gets the notice at its end.
  if (auto* box = qobject_cast<QBoxLayout*>(layout))
    box->insertWidget(index, notice);
  else
    layout->addWidget(notice);
  return notice;
}

void showWriteNotice(QLabel* notice, const std::string& text) {
  setIfChanged(notice, text);
  notice->setVisible(!text.empty());
}

}  // namespace vantor
