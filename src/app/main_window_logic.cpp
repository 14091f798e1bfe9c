/*
 * Restores the saved host and access level when the window is created and saves them when it is
 * destroyed. The constructor sets the default host. FormCreate reads the settings file, applies
 * the host and the level the record grants, or creates the data directory when there is no valid
 * record. It then notifies the shell and applies the access level. FormDestroy writes the current
 * level and host with the current time.
 */
#include "app/main_window_logic.h"

#include <filesystem>
#include <system_error>

#include "app/settings_file.h"

namespace vantor {

MainWindowLogic::MainWindowLogic(Device& device, const Clock& clock, std::string dataDir,
                                 std::string caption)
    : device_(device),
      clock_(clock),
      dataDir_(std::move(dataDir)),
      settingsPath_(vantor::settingsPath(dataDir_, caption)) {
  device_.connection.controls.host = kDefaultDeviceHost;
}

void MainWindowLogic::FormCreate() {
  const LocalTime now = clock_.localTime();
  uint8_t level = 0;
  // With no readable record, the level stays 0 and the default host set by the constructor is
  // kept.
  if (const auto record = readSettingsFile(settingsPath_)) {
    device_.connection.controls.host = record->hostText();
    level = record->restoredLevel(now);
  } else {
    std::error_code ignored;
    // A failure to create the directory is ignored here.
    std::filesystem::create_directories(dataDir_, ignored);
  }
  device_.shell.changed(Area::LinkControls);
  // The level is nonzero only when restoredLevel grants 4.
  device_.access.setLevel(level);
  device_.access.apply();
}

bool MainWindowLogic::FormDestroy() {
  const auto record = SettingsRecord::make(device_.access.level(), device_.connection.controls.host,
                                           clock_.localTime());
  // False when the settings file could not be written.
  return writeSettingsFile(settingsPath_, record);
}

void MainWindowLogic::ErrorBarClick() {
  device_.shell.setError(ErrorPanel::MainErrors, "");
  device_.shell.setError(ErrorPanel::IntegratorError, "");
}

void MainWindowLogic::useHost(const std::string& host) {
  device_.connection.controls.host = host;
  device_.shell.changed(Area::LinkControls);
}

}  // namespace vantor
