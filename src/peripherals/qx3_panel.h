#pragma once
// The weighing-module panel PanelQX3: a three-letter command of CmdList is
// sent to the module through the serial pass-through (command 2, with the
// Comm group's port and end character) and the module's answer, read back by
// command 1, is shown in QX3Par. The panel-query flag says that the next
// serial answer belongs to this panel; while it is set, command 2 sends the
// pass-through text, whoever queued it. The flag holds while a request of the
// panel is still queued, so a query that failed never lets a later one send
// the Comm group's text.
#include <span>
#include <string>

#include "link/command_channel.h"
#include "link/shell.h"

namespace vantor {

inline constexpr Area kQx3PanelArea = Area::feature(6);

struct Qx3PanelControls {
  int cmdList = -1;       // the chosen item of CmdList; -1: none
  std::string qx3Par;     // the module's last answer
  std::string qx3SetPar;  // the value "SetStPar" writes
};

// The module's commands in CmdList order: the three letters, " - ", what it does.
std::span<const char* const> qx3Commands();

class Qx3Panel {
 public:
  // The pass-through text travels in a buffer of 41 characters and a zero.
  static constexpr size_t kPassThroughMax = 41;

  Qx3Panel(Shell& shell, CommandChannel& channel) : shell_(shell), channel_(channel) {}

  Qx3PanelControls controls;

  // Query the chosen setting ("VER" gives "VER?") or write QX3SetPar to it
  // ("UCW" and 2000 give "UCW2000"). With no item chosen nothing happens.
  void GetStParClick();
  void SetStParClick();

  bool panelQuery() const { return panelQuery_; }
  const std::string& passThrough() const { return passThrough_; }
  // The module's answer arrived: QX3Par shows it, and the flag is cleared
  // unless another query's requests are still queued.
  void answered(const std::string& text);
  // One answer will not come (its request was not sent or not answered): the
  // flag is cleared unless another query's requests are still queued.
  void abandon();
  // The same for a request 2 refused while it was being built (it still
  // heads the queue).
  void abandonRefused();
  // The command queue was emptied or the link ended: no answer is coming.
  void reset() { panelQuery_ = false; }

 private:
  void query(const std::string& suffix);
  // Whether a request 2 or 1 waits in the queue behind its first `skip`
  // entries: while the flag is set, both belong to the panel.
  bool requestQueued(size_t skip) const;

  Shell& shell_;
  CommandChannel& channel_;
  bool panelQuery_ = false;
  std::string passThrough_;
};

}  // namespace vantor
