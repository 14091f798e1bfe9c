/*
 * Carries the reject-label block through a snapshot. A read asks the label printer for the block
 * and records it; a save writes it with its values; taking a file parses it and records the device
 * block again, with values only if the file has them. A write sends the file's texts and values,
 * then reads the block back. The outcome watch tells when each request has ended.
 */
#include "snapshot/snapshot_reject_texts.h"

namespace vantor {

RejectLabelsFile RejectTextsSnapshotPart::deviceFile(bool withValues) const {
  const RejectLabels& block = device_.labelPrinter.rejectLabels();
  RejectLabelsFile file;
  // File slots count from 0 and the block's from 1: slot 0 is block entry 1.
  for (size_t i = 0; i < kRejectSlots; ++i) {
    file.texts[i] = block.text(i + 1);
    if (withValues) file.values[i] = block.value(i + 1);
  }
  return file;
}

void RejectTextsSnapshotPart::deviceBlockRead() {
  // A device text that a file cannot hold shows as no cell, and so as a difference.
  std::string ignored;
  // Values are compared unless a file without values was taken: before any file, or for a save,
  // they are kept.
  const bool withValues = !fileTaken_ || file_.hasValues();
  deviceRead(asBytes(rejectLabelsFileText(deviceFile(withValues), ignored).value_or("")));
}

void RejectTextsSnapshotPart::startRead() {
  outcomes_.forget();
  device_.labelPrinter.GetErLbClick();
}

bool RejectTextsSnapshotPart::readComplete(Cmd) {
  // Zero means no request has ended since the last forget().
  if (outcomes_.takeDone() == 0) return false;
  deviceBlockRead();
  return true;
}

bool RejectTextsSnapshotPart::saveFile(const std::string& path, std::string& error) {
  const std::optional<std::string> text = rejectLabelsFileText(deviceFile(true), error);
  return text && writeFileText(path, *text, error);
}

bool RejectTextsSnapshotPart::takeFile(const std::string& path, ByteView bytes,
                                       std::string& error) {
  std::optional<RejectLabelsFile> file = parseRejectLabelsFile(asText(bytes), path, error);
  if (!file) return false;
  file_ = std::move(*file);
  path_ = path;
  fileTaken_ = true;
  fileTaken(bytes);
  // Records the device block again because taking this file may have changed whether values are
  // compared.
  deviceBlockRead();  // without its values when the file has none
  return true;
}

std::string RejectTextsSnapshotPart::fileNote() const {
  if (!fileTaken_ || file_.hasValues()) return "";
  return "the snapshot holds the texts only (saved by an older tool); the values are unknown, "
         "so they are not compared and the device keeps its own";
}

std::optional<NamedCells> RejectTextsSnapshotPart::fileCells(ByteView bytes,
                                                             std::string& error) const {
  const std::optional<RejectLabelsFile> file =
      parseRejectLabelsFile(asText(bytes), "the file", error);
  if (!file) return std::nullopt;
  NamedCells cells;
  // The texts come first, then a value cell for each slot that has one; a file without values
  // gives no value cells.
  for (size_t i = 0; i < kRejectSlots; ++i)
    cells.push_back({kRejectCaseLabels[i], quotedCell(file->texts[i])});
  for (size_t i = 0; i < kRejectSlots; ++i)
    if (file->values[i])
      cells.push_back(
          {std::string(kRejectCaseLabels[i]) + " value", std::to_string(*file->values[i])});
  return cells;
}

void RejectTextsSnapshotPart::startWrite() {
  outcomes_.forget();
  writing_ = true;
  // writing_ marks the write as under way, so writeComplete counts its end before any read back.
  device_.labelPrinter.writeRejectLabels(file_.texts, file_.values, ValueSource::file(path_, {}));
}

bool RejectTextsSnapshotPart::writeComplete(Cmd code) {
  if (!writing_) return readComplete(code);
  if (outcomes_.takeDone() == 0) return false;
  // Clearing writing_ before startRead routes the next replies to readComplete, whose end finishes
  // the part.
  writing_ = false;
  startRead();
  // False so that the run waits for the read back.
  return false;
}

}  // namespace vantor
