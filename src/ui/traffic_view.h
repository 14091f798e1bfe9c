#pragma once
// The main port's traffic log on the "Deb" page: the newest frames, one a
// line, with "Pause" (nothing is recorded while it is down), "Clear" and
// "Save..." (the held lines to a text file, or, named *.pcapng, the capture of
// every link since the window started, for Wireshark). A line longer than
// kMaxLineChars is cut in the view (the saved file has it whole); once the log
// dropped old frames, a note above the view says so. "Codes" keeps only the
// frames of the command codes typed there ("64" or "62 64"; empty: all). The
// view shows at least kLeastLines lines, and new lines leave it scrolled to
// where their time, direction and code are.
#include <QGroupBox>
#include <set>

#include "app/device.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vantor {

class WindowSettings;

class TrafficView : public QGroupBox {
  Q_OBJECT

 public:
  static constexpr int kShownLines = 2000;  // the view keeps the newest lines only
  static constexpr size_t kMaxLineChars = 1024;
  static constexpr int kLeastLines = 15;

  // settings: where the save dialog starts; without them "Save..." is hidden.
  TrafficView(Device& device, WindowSettings* settings, QWidget* parent = nullptr);

  void repaint();

 protected:
  // The view comes into sight at the start of its lines.
  void showEvent(QShowEvent* event) override;

 private:
  // Back to the start of the lines once the view has laid them out: the
  // layout, and with it the sideways range, follows the text only later.
  void toLineStarts();
  void save();
  void filterChanged(const QString& text);
  bool shows(const TrafficRecord& record) const;
  void append(const TrafficRecord& record);

  Device& device_;
  WindowSettings* settings_;
  QPlainTextEdit* view_ = nullptr;
  QLabel* dropped_ = nullptr;  // TrafficDropped: the log dropped old frames
  QPushButton* pause_ = nullptr;
  QLineEdit* filter_ = nullptr;  // TrafficFilter
  std::set<int> codes_;          // the codes shown; empty: all
  size_t shown_ = 0;             // records of TrafficLog::total() looked at for the view
};

}  // namespace vantor
