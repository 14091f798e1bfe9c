#pragma once
// The main port's traffic log on the "Deb" page: the newest frames, one a
// line, with "Pause" (nothing is recorded while it is down), "Clear" and
// "Save..." (the held lines to a text file, or, named *.pcapng, the capture of
// every link since the window started, for Wireshark). A line longer than
// kMaxLineChars is cut in the view (the saved file has it whole); once the log
// dropped old frames, a note above the view says so.
#include <QGroupBox>

#include "app/device.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vantor {

class WindowSettings;

class TrafficView : public QGroupBox {
  Q_OBJECT

 public:
  static constexpr int kShownLines = 2000;  // the view keeps the newest lines only
  static constexpr size_t kMaxLineChars = 1024;

  // settings: where the save dialog starts; without them "Save..." is hidden.
  TrafficView(Device& device, WindowSettings* settings, QWidget* parent = nullptr);

  void repaint();

 private:
  void save();

  Device& device_;
  WindowSettings* settings_;
  QPlainTextEdit* view_ = nullptr;
  QLabel* dropped_ = nullptr;  // TrafficDropped: the log dropped old frames
  QPushButton* pause_ = nullptr;
  size_t shown_ = 0;  // records of TrafficLog::total() in the view
};

}  // namespace vantor
