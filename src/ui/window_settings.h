#pragma once
// The window's own settings, kept between runs in "vantor-window.ini" in the
// data directory: its geometry and, per kind of file, the folder and the name
// of the file its dialog chose last. The file lies beside the device settings record
// ("RW4000 Vantor8.10.ini"), whose fixed format it never touches.
#include <QByteArray>
#include <QRect>
#include <QSettings>
#include <QString>

namespace vantor {

// The kinds of file the window reads and writes; each keeps its own folder.
enum class FileKind {
  ParTables,
  BlockBackup,
  TrafficLog,
  Label,
  Products,
  Firmware,
  TraceRecord,
  TraceExport,  // the trace's values as CSV
  TraceImage,   // the charts as a PNG picture
  Snapshot
};

// `wanted` shrunk to fit `area` and moved into it, as a restored window is placed.
QRect fittedToScreen(QRect wanted, const QRect& area);

class WindowSettings {
 public:
  static constexpr const char* kFileName = "vantor-window.ini";

  // dataDir: the data directory, with or without its trailing slash.
  explicit WindowSettings(const QString& dataDir);

  QString path() const { return settings_.fileName(); }

  // What QWidget::saveGeometry gave at the end of the last run; empty on the first.
  QByteArray geometry() const;
  void setGeometry(const QByteArray& geometry);

  // The folder of the file chosen last for this kind; empty when none was.
  QString folder(FileKind kind) const;
  void setFolder(FileKind kind, const QString& folder);
  // The name (without its folder) of the file chosen last for this kind; empty when none was.
  QString lastName(FileKind kind) const;
  void setLastName(FileKind kind, const QString& name);

 private:
  QSettings settings_;
};

}  // namespace vantor
