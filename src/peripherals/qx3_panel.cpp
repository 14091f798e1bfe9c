/*
 * Builds the QX3 module's pass-through text from the chosen CmdList item and queues command 2. It
 * then tracks in panelQuery_ whether a serial answer still belongs to the panel. The flag is set
 * only after a request has been queued. answered, abandon and abandonRefused work it out again
 * from what remains in the channel's queue.
 */
#include "peripherals/qx3_panel.h"

#include <array>

#include "base/text_format.h"
#include "link/tx_frame.h"

namespace vantor {

namespace {

constexpr std::array<const char*, 27> kCommands{
    "SCC - Serial Communication Configuration",
    "IZA - Internal Zero Adjust",
    "IFA - Internal Full Scale Adjust",
    "LCC - Linearization Coefficients Configure",
    "UZA - User Zero Adjust",
    "UFA -  User Full Scale Adjust",
    "UCW - User Calibration Weight",
    "UNV - User Nominal Value",
    "SRS - Sample Rate Selection",
    "DFP - Digital Filter Parameters",
    "MDI - Moving Detection Indicator",
    "AZT -  Automatic Zero Tracking",
    "MVO - Measured Value Output",
    "SMV - Stop Measured Value Output",
    "TAR - Tare",
    "TVA - Tare Value",
    "TMS - Tare Mode Selection",
    "RES - Resolution",
    "NRP - Non-volatile RAM Parameters",
    "ZUS - Zero User Set",
    "VER - Firmware Revision",
    "SNB - Serial Number",
    "TRG - Trigger Configuration",
    "TVO - Trigger Measured Valor Output",
    "PWD - Password Entry",
    "DPW - Define Password",
    "PRO - Prompt On/Off",
};

constexpr size_t kLetters = 3;  // only the command's letters are ever sent

}  // namespace

std::span<const char* const> qx3Commands() { return kCommands; }

void Qx3Panel::GetStParClick() { query("?"); }
void Qx3Panel::SetStParClick() { query(controls.qx3SetPar); }

void Qx3Panel::query(const std::string& suffix) {
  if (controls.cmdList < 0 || static_cast<size_t>(controls.cmdList) >= kCommands.size()) return;
  const std::string text =
      std::string(kCommands[static_cast<size_t>(controls.cmdList)], kLetters) + suffix;
  if (!channel_.queueCmd(Cmd::SendSerialString))
    throw RequestRefused(format("QX3 %s not sent: the command queue is full", text.c_str()));
  panelQuery_ = true;
  passThrough_ = text;
}

bool Qx3Panel::requestQueued(size_t skip) const {
  const CmdQueue& queue = channel_.queue();
  for (size_t i = skip; i < queue.size(); ++i)
    if (queue.at(i) == Cmd::SendSerialString || queue.at(i) == Cmd::ReadSerialRx) return true;
  return false;
}

void Qx3Panel::answered(const std::string& text) {
  panelQuery_ = requestQueued(0);
  controls.qx3Par = text;
  shell_.changed(kQx3PanelArea);
}

// Only ever clears the flag; when it is already false, the queue is not scanned.
void Qx3Panel::abandon() { panelQuery_ = panelQuery_ && requestQueued(0); }
// Skips the first entry because the refused request still heads the queue and must not count as
// waiting.
void Qx3Panel::abandonRefused() { panelQuery_ = panelQuery_ && requestQueued(1); }

}  // namespace vantor
