#pragma once
#include <memory>
#include <string>

#include "cli/ctl_session.h"

namespace CLI {
class App;
}

namespace vantor {

class FirmwareUpload;

// `firmware FILE`: the whole firmware change without the window. Checks the
// file, asks the version, requests boot mode when the device runs its
// application and waits for the boot loader, uploads the file line by line,
// writes, polls the status until "WRITED" (for at most the write time limit),
// resets, and waits until the application answers on the main port again.
//
// `firmware --reset`: resets a device left in its boot loader and waits until
// its application answers; a device that runs its application is left as it is.
//
// A run that fails once the boot loader answered says that the device is left
// in boot mode.
//
// Exit codes: 4 for a file refused before connecting; 5 for a request the
// device answered as refused; 3 for a boot loader whose link is up but that
// does not answer, sends what is no reply, never restarts into boot mode, or
// does not confirm the write in time; 1 for a link that never comes up or is
// lost and does not come back.
class FirmwareCommand final : public CtlCommand {
 public:
  // How often an upload cut short by a lost link is started again.
  static constexpr int kMaxUploadRestarts = 3;
  // How often boot mode is asked for before the device counts as refusing it.
  static constexpr int kMaxBootRequests = 3;
  // The bounds of --write-timeout, in seconds.
  static constexpr double kMinWriteTimeoutSeconds = 0.25;
  static constexpr double kMaxWriteTimeoutSeconds = 86400;

  enum class Mode { Upload, Reset };

  FirmwareCommand(Mode mode, std::string path, double writeTimeoutSeconds);
  ~FirmwareCommand() override;
  static void addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen);

  void prepare(CtlSession& session) override;
  bool start(CtlSession& session) override;
  void replied(CtlSession&, Cmd, ByteView) override {}

 private:
  class Run;
  Mode mode_;
  std::string path_;
  double writeTimeoutSeconds_;
  std::unique_ptr<Run> run_;
};

}  // namespace vantor
