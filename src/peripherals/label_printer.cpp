/*
 * Carries out the Printer page's actions: the buttons fill `controls` and queue commands on the
 * CommandChannel or messages on the Integrator. The channel later calls buildRequest to write each
 * request and handleReply with the device's answer, and the Integrator calls the three bound body
 * builders for messages 543, 544 and 545. Both uploads chain themselves: each main-port chunk that
 * is built queues the next chunk or FinishLabel, and each 543 body queues the next 543 or 544.
 * uploadSteps_ and rejectSteps_ count the steps sent and confirmed, so that a stop can say what
 * the device may hold.
 */
#include "peripherals/label_printer.h"

#include "base/text_format.h"
#include "peripherals/integrator.h"
#include "peripherals/memo_text.h"

namespace vantor {

// Void falls through to the final return, so a value outside the four cases also reads "Void".
const char* prtStateText(PrtState state) {
  switch (state) {
    case PrtState::Ready:
      return "Ready";
    case PrtState::Sent:
      return "Sent";
    case PrtState::Error:
      return "Error";
    case PrtState::Void:
      break;
  }
  return "Void";
}

Colour prtStateColour(PrtState state) {
  if (state == PrtState::Sent) return Colour::Lime;
  if (state == PrtState::Error) return Colour::Red;
  return Colour::ButtonFace;
}

// Built once, on first use: the heading, a blank line, nine named fields, <reserva1> to
// <reserva10>, then nineteen more, forty lines in all.
const std::vector<std::string>& validPlaceholderLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> l{"Campos Valido",      "",
                               "<nr_sscc_caixa>",    "<data>",
                               "<ds_nr_sscc_caixa>", "<qt_peso_liquido>",
                               "<dt_producao>",      "<dt_validade>",
                               "<qt_peso_bruto>",    "<nm_item>",
                               "<nr_lote>"};
    for (int i = 1; i <= 10; ++i) l.push_back(format("<reserva%d>", i));
    for (const char* p :
         {"<cd_dun14>", "<cd_item>", "<ean_qt_peso_liquido>", "<ean_dt_validade>", "<qt_peso_tara>",
          "<cd_dun14_sem_dv>", "<qt_item_eml_secundaria>", "<cd_faixa>", "<hora>", "<ean_nr_lote>",
          "<cd_turno>", "<nr_sequencia_caixa>", "<ean_dt_producao>", "<ean_qt_peso_bruto>",
          "<qt_peso_eml_primaria>", "<qt_peso_eml_secundaria>", "<cd_ponto>", "<nr_sscc_cx_gs1>",
          "<ds_nr_sscc_cx_gs1>"})
      l.emplace_back(p);
    return l;
  }();
  return lines;
}

// The lambdas capture `this`, so the Integrator must not call them after this object is gone.
LabelPrinter::LabelPrinter(Shell& shell, CommandChannel& channel, Integrator& integrator)
    : shell_(shell), channel_(channel), integrator_(integrator) {
  integrator_.bindMessage(integrator::kLabelChunk, [this] { return chunkMessageBody(); });
  integrator_.bindMessage(integrator::kLabelClose, [this] { return closeMessageBody(); });
  integrator_.bindMessage(integrator::kRejectTexts, [this] { return rejectTextsBody(); });
}

void LabelPrinter::setState(PrtState state) {
  controls.msgPrt = state;
  changed();
}

// The notice of a stopped upload stands only until the user loads again.
bool LabelPrinter::SetPrintClick(const std::string& path) {
  controls.uploadNotice.clear();
  std::string error;
  if (!label_.load(path, error)) {
    // Nothing half-loaded can be sent: the old label is gone and sending waits for a good load.
    controls.sendEnabled = false;
    controls.progress = format("Label not loaded: %s", error.c_str());
    controls.memo5.append(controls.progress);
    setState(PrtState::Error);
    return false;
  }
  // labelSource_ names the file, for the notices and outcomes of a later upload.
  appendMemoText(controls.memo5, label_.text());
  labelSource_ = ValueSource::file(path, {});
  controls.sendEnabled = true;
  controls.progress.clear();
  setState(PrtState::Ready);
  return true;
}

void LabelPrinter::SendPrtClick() {
  if (!controls.sendEnabled) return;
  offset_ = 0;
  // The chunk count is length / kChunk + 1: a 2500-byte label takes 3 chunks, and so does a
  // 2000-byte one, whose third chunk carries only the zero byte. Only the first chunk is queued
  // here; buildRequest queues each one after it.
  uploadSteps_.emplace("chunk", label_.length() / kChunk + 1, 1);
  closingSent_ = false;
  channel_.queueCmd(Cmd::SendLabelChunk);
}

void LabelPrinter::SendPrtPClick() {
  if (!controls.sendEnabled) return;
  startIntegratorUpload();
}

// Each 543 body queues the following message, so queuing the first one starts the whole chain.
void LabelPrinter::startIntegratorUpload() {
  offsetP_ = 0;
  integrator_.queueMessage(integrator::kLabelChunk);
}

// The same upload as the button, started by the device's request 82.
void LabelPrinter::labelRequested() {
  if (!controls.sendEnabled) {
    // An empty label would overwrite the device's template with nothing.
    controls.memo5.append("Label requested by the device: no label loaded, nothing sent");
    changed();
    return;
  }
  startIntegratorUpload();
}

// The answer to message 544 ends the integrator upload, just as the reply to FinishLabel ends the
// main-port upload in handleReply.
void LabelPrinter::labelAnswered(bool accepted) {
  controls.progress = accepted ? "" : kLabelRefusedText;
  // The device's verdict on a label it received whole settles what a stopped upload left open.
  controls.uploadNotice.clear();
  setState(accepted ? PrtState::Sent : PrtState::Error);
  ended(labelVerdict(accepted));
}

// Dropping stoppedReject_ means a later SetErLb writes the value 1 again instead of retrying the
// stopped write.
void LabelPrinter::GetErLbClick() {
  controls.rejectNotice.clear();
  stoppedReject_.reset();
  rejectReading_ = true;
  channel_.queueCmd(Cmd::ReadLabelErrorTexts);
  changed();
}

// The texts come from grid rows 1 to kRejectSlots, because row 0 is the header; with no values
// given, each slot gets 1 unless a stopped write supplies its own.
void LabelPrinter::SetErLbClick(ValueSource source) {
  RejectWrite write{{}, std::nullopt, std::move(source)};
  for (size_t i = 0; i < kRejectSlots; ++i) write.texts[i] = controls.erLbTexts[i + 1];
  if (stoppedReject_) {
    // The retry of a write that stopped: the same values, from the same place.
    write.values = stoppedReject_->values;
    if (write.source.kind == ValueSource::Kind::None) write.source = stoppedReject_->source;
  }
  queueRejectWrite(std::move(write));
}

// The grid shows the texts before the write goes out.
void LabelPrinter::writeRejectLabels(const std::array<std::string, kRejectSlots>& texts,
                                     const RejectValues& values, ValueSource source) {
  for (size_t i = 0; i < kRejectSlots; ++i) controls.erLbTexts[i + 1] = texts[i];
  queueRejectWrite({texts, values, std::move(source)});
}

// Any write prepared earlier is replaced; the whole block counts as one step.
void LabelPrinter::queueRejectWrite(RejectWrite write) {
  rejectWrite_ = std::move(write);
  rejectSteps_.emplace("reject-text block", 1, 1);
  channel_.queueCmd(Cmd::WriteLabelErrorTexts);
}

void LabelPrinter::SetErLbPClick() { integrator_.queueMessage(integrator::kRejectTexts); }

// 543: "%d\t%d\t" with LabelID and the offset, then up to 500 label bytes,
// ending early at the label's zero byte. The next message is queued now.
std::string LabelPrinter::chunkMessageBody() {
  // Example: a 1000-byte label is sent at offsets 0 and 500; after that offsetP_ is 1000, which is
  // not past the length, so a third 543 goes out at offset 1000 with no label bytes, and only
  // then, at 1500, is 544 queued.
  std::string body = format("%d\t%u\t", controls.labelId, offsetP_);
  const ByteView chunk = label_.span(offsetP_, kChunkP);
  for (uint8_t b : chunk) {
    // The zero byte is never sent, and an embedded zero ends the chunk early.
    if (b == 0) break;
    body.push_back(static_cast<char>(b));
  }
  offsetP_ += kChunkP;
  integrator_.queueMessage(offsetP_ > label_.length() ? integrator::kLabelClose
                                                      : integrator::kLabelChunk);
  return body;
}

std::string LabelPrinter::closeMessageBody() const {
  return format("%d\t%d\t%d", controls.labelId, controls.labelIdProd, label_.checksum());
}

// Every row is joined with tabs, including row 0, the header, so the body starts with the header's
// text.
std::string LabelPrinter::rejectTextsBody() const {
  std::string body;
  for (size_t r = 0; r < controls.erLbTexts.size(); ++r) {
    if (r) body += '\t';
    body += controls.erLbTexts[r];
  }
  return body;
}

void LabelPrinter::buildRequest(Cmd code, RequestWriter& out) {
  switch (code) {
    case Cmd::SendLabelChunk: {
      // The last chunk carries the rest of the label and its zero byte.
      const uint32_t old = offset_;
      // The chunk is the last one when the next boundary passes the length; its count adds one for
      // the zero byte.
      const bool last = old + kChunk > label_.length();
      const size_t count = last ? label_.length() - old + 1 : kChunk;
      out.put8(static_cast<uint8_t>(controls.labelId));
      out.put16(static_cast<uint16_t>(old));
      out.putBytes(label_.span(old, count));
      // offset_ moves on by a full kChunk even after the last chunk, and requestEnded relies on
      // that when it names the failed chunk.
      offset_ = old + kChunk;
      const size_t chunks = label_.length() / kChunk + 1;
      controls.progress = format("chunk %zu of %zu", old / kChunk + 1, chunks);
      // The follow-up is queued before this chunk is answered; requestEnded withdraws it if this
      // chunk fails.
      channel_.queueCmd(last ? Cmd::FinishLabel : Cmd::SendLabelChunk);
      if (uploadSteps_) uploadSteps_->sent();
      changed();
      break;
    }
    case Cmd::FinishLabel:
      closingSent_ = true;
      out.put8(static_cast<uint8_t>(controls.labelId));
      out.put8(static_cast<uint8_t>(controls.labelIdProd));
      out.put8(label_.checksum());
      break;
    case Cmd::WriteLabelErrorTexts: {
      const std::optional<RejectValues>& values = rejectWrite_.values;
      for (size_t i = 1; i <= kRejectSlots; ++i) {
        reject_.setText(i, rejectWrite_.texts[i - 1]);
        // With values given, each slot takes its own value or, when that one is unknown, what the
        // device last gave; without values, every slot gets 1.
        reject_.setValue(i, values ? (*values)[i - 1].value_or(reject_.value(i)) : 1);
      }
      out.putBytes(reject_.block);
      if (rejectSteps_) rejectSteps_->sent();
      break;
    }
    default:
      break;
  }
}

void LabelPrinter::showRejectLabels() {
  for (size_t i = 1; i <= kRejectSlots; ++i) {
    controls.erLbValues[i] = format("%u", reject_.value(i));
    // A write that stopped keeps its texts on the grid for its retry.
    controls.erLbTexts[i] = stoppedReject_ ? stoppedReject_->texts[i - 1] : reject_.text(i);
  }
}

void LabelPrinter::handleReply(Cmd code, PayloadReader& payload) {
  switch (code) {
    case Cmd::SendLabelChunk:
      if (uploadSteps_) uploadSteps_->confirmed();
      break;
    case Cmd::FinishLabel: {
      // Only the byte 2 means refused; any other reply byte counts as taken.
      const bool sent = payload.u8(0) != 2;
      controls.progress = sent ? "" : kLabelRefusedText;
      // The device gave its verdict: nothing of the upload is left unknown.
      controls.uploadNotice.clear();
      uploadSteps_.reset();
      setState(sent ? PrtState::Sent : PrtState::Error);
      ended(labelVerdict(sent));
      break;
    }
    case Cmd::ReadLabelValidity:
      controls.validity = decodeValidity(payload);
      changed();
      break;
    case Cmd::ReadLabelErrorTexts:
      reject_.decode(payload);
      showRejectLabels();
      rejectReading_ = false;
      ended(doneOutcome("GetErLb", "Reject texts read"));
      changed();
      break;
    case Cmd::WriteLabelErrorTexts:
      // A reply with no write under way, for example one arriving after the write was stopped,
      // changes nothing.
      if (!rejectSteps_) break;
      rejectSteps_.reset();
      stoppedReject_.reset();
      controls.rejectNotice.clear();
      ended(doneOutcome("SetErLb", "Reject texts written with " + rejectWrite_.source.values()));
      changed();
      break;
    default:
      break;
  }
}

}  // namespace vantor
