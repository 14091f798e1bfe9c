/*
 * Keeps the window's geometry and, for each FileKind, a folder and a file name in one INI file in
 * the data directory, through a single QSettings. Each kind maps to a fixed key under folders/ and
 * names/; FileKind::TrafficLog, for example, uses folders/trafficLog and names/trafficLog.
 */
#include "ui/window_settings.h"

#include <QDir>

namespace vantor {

namespace {
QString kindKey(FileKind kind) {
  switch (kind) {
    case FileKind::ParTables:
      return QStringLiteral("parameterTables");
    case FileKind::BlockBackup:
      return QStringLiteral("blockBackup");
    case FileKind::TrafficLog:
      return QStringLiteral("trafficLog");
    case FileKind::Label:
      return QStringLiteral("label");
    case FileKind::Products:
      return QStringLiteral("products");
    case FileKind::Firmware:
      return QStringLiteral("firmware");
    case FileKind::TraceRecord:
      return QStringLiteral("traceRecord");
    case FileKind::TraceExport:
      return QStringLiteral("traceExport");
    case FileKind::TraceImage:
      return QStringLiteral("traceImage");
    case FileKind::Snapshot:
      return QStringLiteral("snapshot");
  }
  // Reached only by a value that no case names.
  return QStringLiteral("other");
}
QString folderKey(FileKind kind) { return QStringLiteral("folders/") + kindKey(kind); }
QString nameKey(FileKind kind) { return QStringLiteral("names/") + kindKey(kind); }
}  // namespace

QRect fittedToScreen(QRect wanted, const QRect& area) {
  // The size is cut first, so the moves below can always bring the whole rectangle inside:
  // 2000x1200 in a 1920x1040 area becomes 1920x1040.
  wanted.setSize(wanted.size().boundedTo(area.size()));
  // Right and bottom are pulled in before left and top are pushed out. In an area from 0 to 1919
  // wide, x 1800 with width 400 has right 2199, so it moves to right 1919 and left 1520.
  if (wanted.right() > area.right()) wanted.moveRight(area.right());
  if (wanted.bottom() > area.bottom()) wanted.moveBottom(area.bottom());
  if (wanted.left() < area.left()) wanted.moveLeft(area.left());
  if (wanted.top() < area.top()) wanted.moveTop(area.top());
  return wanted;
}

WindowSettings::WindowSettings(const QString& dataDir)
    : settings_(QDir(dataDir).filePath(QString::fromLatin1(kFileName)), QSettings::IniFormat) {}

QByteArray WindowSettings::geometry() const {
  // A missing key gives an invalid QVariant, which converts to an empty QByteArray.
  return settings_.value(QStringLiteral("window/geometry")).toByteArray();
}

// Each value is written at once, so that a run that ends abruptly keeps it.
void WindowSettings::setGeometry(const QByteArray& geometry) {
  settings_.setValue(QStringLiteral("window/geometry"), geometry);
  settings_.sync();
}

QString WindowSettings::folder(FileKind kind) const {
  return settings_.value(folderKey(kind)).toString();
}

void WindowSettings::setFolder(FileKind kind, const QString& folder) {
  settings_.setValue(folderKey(kind), folder);
  settings_.sync();
}

QString WindowSettings::lastName(FileKind kind) const {
  return settings_.value(nameKey(kind)).toString();
}

void WindowSettings::setLastName(FileKind kind, const QString& name) {
  settings_.setValue(nameKey(kind), name);
  settings_.sync();
}

}  // namespace vantor
