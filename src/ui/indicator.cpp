/*
 * Colours a QLabel as a status lamp. Red, Green and Lime each set a fixed background and text
 * colour, while ButtonFace keeps the application's button palette colours.
 */
#include "ui/indicator.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>

namespace vantor {

void paintIndicator(QLabel* box, Colour colour) {
  QColor background = QApplication::palette().color(QPalette::Button);
  QColor text = QApplication::palette().color(QPalette::ButtonText);
  switch (colour) {
    case Colour::Red:
      background = QColor(255, 0, 0);
      text = Qt::white;
      break;
    case Colour::Green:
      background = QColor(0, 128, 0);
      text = Qt::white;
      break;
    case Colour::Lime:
      background = QColor(0, 255, 0);
      text = Qt::black;
      break;
    case Colour::ButtonFace:
      break;
  }
  QPalette p = box->palette();
  // Only the background is compared, so a repeated call with the same colour leaves the palette
  // untouched.
  if (p.color(QPalette::Window) == background) return;
  p.setColor(QPalette::Window, background);
  p.setColor(QPalette::WindowText, text);
  // Without auto-fill a QLabel does not paint its Window colour, and the background would not
  // show.
  box->setAutoFillBackground(true);
  box->setPalette(p);
}

}  // namespace vantor
