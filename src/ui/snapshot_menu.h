#pragma once
// The window's "Snapshot" menu: "Save snapshot..." reads every part of the
// device into a new folder, "Restore snapshot..." checks a snapshot's files,
// reads the device and compares (as `vantorctl snapshot diff`), shows what a
// restore would change and lets the user choose the parts (RestorePreview),
// then writes those parts to the device. Each run has a progress dialog that
// can be cancelled between parts; a lost main link ends it with that reason.
// The result is shown when the run ends.
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/device.h"
#include "snapshot/snapshot_job.h"
#include "ui/restore_preview.h"

class QMenuBar;
class QProgressDialog;
class QWidget;

namespace vantor {

class WindowSettings;

class SnapshotMenu : public QObject {
  Q_OBJECT

 public:
  // Puts the menu bar at the top of the window's layout.
  SnapshotMenu(QWidget* window, Device& device, WindowSettings& settings);
  ~SnapshotMenu() override;

  // A snapshot covers every page, so it takes the level that shows them all;
  // below it the menu is greyed and a save or restore is refused.
  static constexpr uint8_t kAccessLevel = 4;
  void applyLevel(uint8_t level);

  // The menu's actions, with the folder already chosen.
  void save(const std::string& dir);
  void restore(const std::string& dir);
  // From the menu's action until its result, also while the restore preview is shown.
  bool running() const { return job_ != nullptr || choosing_; }
  // What the last run came to, as it was shown.
  const QString& result() const { return result_; }
  QProgressDialog* progressDialog() const { return progress_; }

 private:
  void begin(SnapshotRun::Goal goal, const std::string& dir, std::vector<std::string> only = {});
  void replied(Cmd code);
  void ended();
  // The comparison before a restore ended well: the preview is shown and the
  // parts chosen are restored.
  void previewed();
  void choose(const RestorePreview& preview, const std::string& dir);
  void closeProgress();

  QWidget* window_;
  Device& device_;
  WindowSettings& settings_;
  QMenuBar* bar_ = nullptr;
  QProgressDialog* progress_ = nullptr;
  std::unique_ptr<SnapshotJob> job_;
  std::optional<Subscription<Cmd, ByteView>> replies_;
  std::optional<Subscription<const std::string&>> lines_;
  std::optional<Subscription<>> linkLost_;
  bool previewing_ = false;  // the job is the comparison before a restore
  bool choosing_ = false;    // the restore preview is shown
  std::string dir_;
  uint8_t level_ = 0;
  QString linesText_;
  QString result_;
};

}  // namespace vantor
