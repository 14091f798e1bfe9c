#pragma once
// The window's file dialogs, "Save" and "Open": a title that says what is
// saved or loaded, the kind's own filter first and "All files" always, the
// kind's usual suffix suggested in the name of a new file but never added to
// a name the user types, and a start in the folder last used for that kind of
// file (the current folder the first time, or when that folder is gone). A
// file of the kind chosen last under a name the kind's filter does not match
// (saved without its suffix) is named in that filter too, so it shows when the
// kind is opened again. The chosen path goes to the core, which reads or
// writes it.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

#include "ui/window_settings.h"

class QWidget;

namespace vantor {

enum class FileDialogKind { Save, Open };

// Everything a dialog is opened with.
struct FileDialogRequest {
  FileDialogKind mode;
  FileKind kind;
  QString title;          // "Save the parameter tables"
  QStringList filters;    // "Parameter tables (*.txt)", ..., "All files (*)"
  QString folder;         // where it starts
  QString suggestedName;  // the name a save dialog starts with, "parameter_tables.txt"
};

// The path chosen, nullopt when the dialog was cancelled. The folder and the
// name of a chosen path are remembered for the kind.
std::optional<std::string> chooseFile(QWidget* owner, WindowSettings& settings, FileDialogKind mode,
                                      FileKind kind);

// The patterns of a filter: "Parameter tables (*.txt tabelas)" gives "*.txt", "tabelas".
QStringList filterPatterns(const QString& filter);

// How the path is chosen; replaced by tests that must not block on a modal
// dialog. An empty chooser puts the dialog back.
using FileChooser =
    std::function<std::optional<QString>(QWidget* owner, const FileDialogRequest& request)>;
void setFileChooser(FileChooser chooser);

}  // namespace vantor
