/*
 * Builds each file dialog request from a FileKind and the window settings, passes it to a
 * replaceable chooser, and remembers the chosen folder and name. titleOf and filesOf map each kind
 * to its title, filter, further filters and suggested name. filtersFor widens the kind's filter
 * with the last name when the filter would hide it. chooseFile puts these together and calls
 * chooser(), which is runDialog unless setFileChooser replaced it.
 */
#include "ui/file_choice.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace vantor {

namespace {

QString titleOf(FileDialogKind mode, FileKind kind) {
  // Kinds used in one direction only give the same title either way.
  const bool save = mode == FileDialogKind::Save;
  switch (kind) {
    case FileKind::ParTables:
      return save ? QStringLiteral("Save the parameter tables")
                  : QStringLiteral("Load the parameter tables");
    case FileKind::BlockBackup:
      return save ? QStringLiteral("Save a block backup") : QStringLiteral("Load a block backup");
    case FileKind::TrafficLog:
      return QStringLiteral("Save the traffic log");
    case FileKind::Label:
      return save ? QStringLiteral("Save a label") : QStringLiteral("Load a label");
    case FileKind::Products:
      return save ? QStringLiteral("Save the products") : QStringLiteral("Load the products");
    case FileKind::Firmware:
      return QStringLiteral("Open the firmware file");
    case FileKind::TraceRecord:
      return QStringLiteral("Record the weight trace");
    case FileKind::TraceExport:
      return QStringLiteral("Export the weight trace");
    case FileKind::TraceImage:
      return QStringLiteral("Export the charts as a picture");
    case FileKind::Snapshot:
      return save ? QStringLiteral("Save a snapshot into a new folder")
                  : QStringLiteral("Restore a snapshot: its snapshot.json");
  }
  // Reached only for a value outside the listed kinds, which gets an empty title.
  return {};
}

// A kind's own filter, what else it may be saved as, and the name a new file
// is offered under (with the usual suffix; empty for a folder).
struct KindFiles {
  QString filter;  // "Parameter tables (*.txt)"
  QStringList others;
  QString name;  // "parameter_tables.txt"
};

KindFiles filesOf(FileDialogKind mode, FileKind kind) {
  switch (kind) {
    case FileKind::ParTables:
      return {
          QStringLiteral("Parameter tables (*.txt)"), {}, QStringLiteral("parameter_tables.txt")};
    case FileKind::BlockBackup:
      return {QStringLiteral("Block backup, 340 bytes (*.bin)"), {}, QStringLiteral("blocks.bin")};
    case FileKind::TrafficLog:
      return {QStringLiteral("Traffic log as text (*.txt)"),
              {QStringLiteral("pcapng capture, every link (*.pcapng)")},
              QStringLiteral("traffic.txt")};
    case FileKind::Label:
      return {QStringLiteral("Label (*.txt)"), {}, QStringLiteral("label.txt")};
    case FileKind::Products:
      return {QStringLiteral("Products (*.txt *.csv)"), {}, QStringLiteral("products.txt")};
    case FileKind::Firmware:
      return {QStringLiteral("Intel HEX firmware (*.hex)"), {}, QString()};
    case FileKind::TraceRecord:
      return {QStringLiteral("Weight record (*.txt)"), {}, QStringLiteral("weights.txt")};
    case FileKind::TraceExport:
      return {QStringLiteral("Weight trace as CSV (*.csv)"), {}, QStringLiteral("trace.csv")};
    case FileKind::TraceImage:
      return {QStringLiteral("PNG picture (*.png)"), {}, QStringLiteral("charts.png")};
    case FileKind::Snapshot:
      // Saving a snapshot names a new folder, offered as "snapshot"; opening one picks its
      // snapshot.json.
      if (mode == FileDialogKind::Save)
        return {QStringLiteral("Snapshot folder, a new name (*)"), {}, QStringLiteral("snapshot")};
      return {QStringLiteral("Snapshot (snapshot.json)"), {}, QString()};
  }
  return {};
}

// A file name as one filter pattern: a blank would split it in two.
QString asPattern(QString name) {
  // "my tables" becomes "my?tables", where '?' matches the blank as a single character.
  name.replace(QLatin1Char(' '), QLatin1Char('?'));
  return name;
}

QStringList filtersFor(FileDialogKind mode, FileKind kind, const QString& lastName) {
  KindFiles files = filesOf(mode, kind);
  // A snapshot is saved as a folder: its name is no file to show.
  if (kind != FileKind::Snapshot && !lastName.isEmpty() &&
      !QDir::match(filterPatterns(files.filter), lastName)) {
    // Every filter from filesOf ends in ')', which this chop relies on.
    files.filter.chop(1);  // the closing parenthesis
    files.filter += QLatin1Char(' ') + asPattern(lastName) + QLatin1Char(')');
  }
  QStringList filters{files.filter};
  // The kind's filter comes first, so the dialog starts on it, and "All files" is always last.
  filters << files.others << QStringLiteral("All files (*)");
  return filters;
}

std::optional<QString> runDialog(QWidget* owner, const FileDialogRequest& request) {
  QFileDialog dialog(owner, request.title, request.folder);
  dialog.setNameFilters(request.filters);
  const bool save = request.mode == FileDialogKind::Save;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // An empty default suffix leaves a typed name without a suffix as it is.
  dialog.setDefaultSuffix(QString());  // the name is used as typed
  if (save && !request.suggestedName.isEmpty()) dialog.selectFile(request.suggestedName);
  // A cancel or an empty selection gives nullopt; otherwise the first selected path.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

FileChooser& chooser() {
  // Made on first use and shared by chooseFile and setFileChooser.
  static FileChooser current = runDialog;
  return current;
}

}  // namespace

QStringList filterPatterns(const QString& filter) {
  // The last parentheses are used, so "Block backup, 340 bytes (*.bin)" gives "*.bin"; a missing
  // or reversed pair gives no patterns.
  const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
  const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
  if (open < 0 || close < open) return {};
  return filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

std::optional<std::string> chooseFile(QWidget* owner, WindowSettings& settings, FileDialogKind mode,
                                      FileKind kind) {
  const QString remembered = settings.folder(kind);
  const FileDialogRequest request{
      mode,
      kind,
      titleOf(mode, kind),
      filtersFor(mode, kind, settings.lastName(kind)),
      !remembered.isEmpty() && QDir(remembered).exists() ? remembered : QDir::currentPath(),
      filesOf(mode, kind).name};
  const std::optional<QString> path = chooser()(owner, request);
  // An empty path counts as a cancel, and nothing is remembered.
  if (!path || path->isEmpty()) return std::nullopt;
  const QFileInfo chosen(*path);
  // The folder and the file name are kept per kind; the name feeds the next filtersFor.
  settings.setFolder(kind, chosen.absolutePath());
  settings.setLastName(kind, chosen.fileName());
  return path->toStdString();
}

// An empty chooser puts runDialog back.
void setFileChooser(FileChooser c) { chooser() = c ? std::move(c) : FileChooser(runDialog); }

}  // namespace vantor
