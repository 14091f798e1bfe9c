#pragma once
// LabelPrinter: the "Printer" page. It loads a label template and uploads it
// to a label memory position of the device, over the main port (commands 40
// and 41, 1000-byte chunks) or over the integrator link (messages 543 and 544,
// 500-byte chunks); it reads the label validity table (42) and reads and
// writes the seven reject-label texts (43, 44; message 545 over the
// integrator link).
//
// The page shows `controls` and repaints on kPrinterArea; GridErLb column 1
// edits go into controls.erLbTexts when they end.
//
// Each read of the reject texts over the main port, write of them there and
// label upload (over either link) ends in one OperationOutcome (onOutcome, lastOutcome()); the
// page, vantorctl and the snapshot part learn the end from it alone. A write that stopped leaves a
// notice of what it had written until the user acts.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/bounded_log.h"
#include "base/signal.h"
#include "base/value_source.h"
#include "base/write_steps.h"
#include "link/command_channel.h"
#include "link/command_feature.h"
#include "link/operation_outcome.h"
#include "link/shell.h"
#include "peripherals/label_buffer.h"
#include "peripherals/printer_channel.h"
#include "peripherals/reject_labels.h"

namespace vantor {

class Integrator;

enum class PrtState { Void, Ready, Sent, Error };

// Why MsgPrt says "Error" when the device answered the closing command (or
// message 544) with 2.
inline constexpr const char* kLabelRefusedText =
    "the device did not take the label: its checksum did not match what arrived, or the position "
    "was refused";
const char* prtStateText(PrtState state);  // "Void", "Ready", "Sent", "Error"
// Button face for Void and Ready, lime for Sent, red for Error.
Colour prtStateColour(PrtState state);

// The placeholders a template may hold, as Memo6 lists them under its heading.
const std::vector<std::string>& validPlaceholderLines();

struct LabelPrinterControls {
  static constexpr size_t kGridRows = kRejectSlots + 1;  // row 0 is the header
  PrtState msgPrt = PrtState::Void;
  int labelId = 0;           // "POS MEM", 0 .. 8
  int labelIdProd = 1;       // "ID Etiqueta", 1 .. 100
  bool sendEnabled = false;  // "Send Label" and "Send Label P"
  // Beside MsgPrt: "chunk 3 of 12" while an upload runs, after "Error" the reason.
  std::string progress;
  ValidityTable validity{};  // GridPrValid
  // GridErLb: column 0 the values, column 1 the texts; row 0 is the header.
  std::array<std::string, kGridRows> erLbValues;
  std::array<std::string, kGridRows> erLbTexts;
  int comboBox1 = 0;        // the raw channel's rate, 0 (9600) .. 6 (115200)
  BoundedLog memo5{20000};  // the label text, the raw channel's events and replies
  // A reject-text write or a label upload that stopped: where, and what the
  // device may hold (WriteSteps::stopText). Each stays until the user starts
  // another read, write or load of its kind; a write that then completes
  // clears it.
  std::string rejectNotice;
  std::string uploadNotice;
};

class LabelPrinter final : public CommandFeature {
 public:
  static constexpr size_t kChunk = 1000;     // command 40
  static constexpr size_t kChunkP = 500;     // message 543
  static constexpr int kLabelPositions = 9;  // LabelID 0 .. 8

  LabelPrinter(Shell& shell, CommandChannel& channel, Integrator& integrator);

  LabelPrinterControls controls;
  // "GetErLb", "SetErLb" and "Send Label" (over either link) as they end.
  Signal<const OperationOutcome&> onOutcome;
  const OperationOutcome& lastOutcome() const { return lastOutcome_; }

  // Buttons. SetPrintClick is given the chosen path (the dialog is the UI's).
  bool SetPrintClick(const std::string& path);
  void SendPrtClick();
  void SendPrtPClick();
  void GetPrValidClick() { channel_.queueCmd(Cmd::ReadLabelValidity); }
  // Reads the reject texts; a stopped write's notice and values are dropped.
  void GetErLbClick();
  // Writes the grid's texts with the value 1, or again what a stopped write
  // was writing (its values and source) while its notice stands. `source`
  // names where the grid's texts came from.
  void SetErLbClick(ValueSource source = {});
  void SetErLbPClick();
  // Writes the reject-label block (44) with these texts and values, as a
  // restore puts back what was saved ("SetErLb" writes the grid's texts and
  // the value 1). Read the block (43) first: slot 0, value 0 and the values
  // not known are written as the device last gave them.
  void writeRejectLabels(const std::array<std::string, kRejectSlots>& texts,
                         const RejectValues& values, ValueSource source = {});
  // The notice of a reject-text write or a label upload that stops now for
  // `why`: what the device may hold. "stopped before writing anything" when
  // none is under way.
  std::string rejectStopText(RunStop why) const;
  std::string uploadStopText(RunStop why) const;
  // The main link ended: what was under way stops.
  void mainDisconnected();

  // The device asked for the label over the integrator link (its request 82).
  void labelRequested();
  // The device's answer to message 544.
  void labelAnswered(bool accepted);

  const LabelBuffer& label() const { return label_; }
  const RejectLabels& rejectLabels() const { return reject_; }
  // Bodies of the integrator messages 543, 544 and 545.
  std::string chunkMessageBody();
  std::string closeMessageBody() const;
  std::string rejectTextsBody() const;

  void buildRequest(Cmd code, RequestWriter& out) override;
  void handleReply(Cmd code, PayloadReader& payload) override;
  void requestEnded(Cmd code, RequestEnd end) override;

 private:
  void setState(PrtState state);
  void showRejectLabels();
  void startIntegratorUpload();
  void changed() { shell_.changed(kPrinterArea); }
  // The device's verdict on an uploaded label: "Sent", or refused.
  static OperationOutcome labelVerdict(bool sent);
  // The operation ended: lastOutcome() and onOutcome.
  void ended(OperationOutcome outcome);
  // A reject-text write or an upload stopped for `why`: its notice, and the outcome.
  void rejectWriteStopped(OperationOutcome outcome, RunStop why);
  void uploadStopped(OperationOutcome outcome, RunStop why);

  Shell& shell_;
  CommandChannel& channel_;
  Integrator& integrator_;
  LabelBuffer label_;
  RejectLabels reject_;
  uint32_t offset_ = 0;   // the next chunk of command 40
  uint32_t offsetP_ = 0;  // the next chunk of message 543

  // A write of the reject texts: what it writes (values none: the value 1)
  // and where that came from.
  struct RejectWrite {
    std::array<std::string, kRejectSlots> texts;
    std::optional<RejectValues> values;
    ValueSource source;
  };
  void queueRejectWrite(RejectWrite write);

  bool rejectReading_ = false;             // a read of 43 under way
  std::optional<WriteSteps> rejectSteps_;  // a write of 44 under way
  RejectWrite rejectWrite_;                // what the write under way writes
  // A write that stopped: what a retry writes while its notice stands.
  std::optional<RejectWrite> stoppedReject_;
  // The chunks of an upload over the main port under way, and its closing 41.
  std::optional<WriteSteps> uploadSteps_;
  bool closingSent_ = false;
  ValueSource labelSource_;  // the label file loaded
  OperationOutcome lastOutcome_;
};

}  // namespace vantor
