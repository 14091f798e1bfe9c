/*
 * Carries out RAM and EEPROM reads and writes and the barcode buffer dump for the "Deb" page. A
 * button only queues its command, and the EEPROM buttons also fix the page length. Later the
 * channel calls buildRequest, which reads the controls, encodes the request and records the
 * awaited command. handleReply puts the reply into the controls and the page buffer. ended then
 * reports exactly one outcome through onOutcome and clears the awaited command. requestEnded and
 * mainDisconnected end an awaited operation that got no reply.
 */
#include "monitor/memory_access.h"

#include <algorithm>
#include <cstdlib>

#include "base/text_format.h"
#include "config/cell_value.h"

namespace vantor {

MemoryAccess::MemoryAccess(Shell& shell, CommandChannel& channel)
    : shell_(shell), channel_(channel) {
  // page_ starts all zero, so every cell shows "0" until a read fills it; dataEEP is then blanked
  // rather than showing that 0.
  showPage();
  controls.dataEEP.clear();
}

void MemoryAccess::AddRAMChange() {
  // HiAdd sets the top address bit, which the spin edit cannot reach: addRAM 0x100 with hiAdd
  // gives 0x80000100, shown as "80000100".
  ramAddress_ = controls.addRAM + (controls.hiAdd ? 0x80000000u : 0u);
  controls.addrRAM = format("%08X", ramAddress_);
  changed();
}

void MemoryAccess::AddEEPChange() {
  controls.addEEPx = format("%08X", controls.addEEP);
  changed();
}

// The command goes in first; the page length is set at the click, so the
// request, built later, uses it.
void MemoryAccess::RD_EEPClick() {
  channel_.queueCmd(Cmd::ReadEeprom);
  // An out-of-range count is pulled into 1 .. 128: 0 becomes 1, 200 becomes 128.
  pageLength_ = static_cast<uint8_t>(std::clamp(controls.numBPg, 1, int{kEepPageBytes}));
}

void MemoryAccess::VR_EEPClick() {
  channel_.queueCmd(Cmd::WriteEeprom);
  pageLength_ = static_cast<uint8_t>(std::clamp(controls.numBPg, 1, int{kEepPageBytes}));
}

const char* memoryOperation(Cmd code) {
  switch (code) {
    case Cmd::ReadRamWord:
      return "RAM read";
    case Cmd::WriteRamWord:
      return "RAM write";
    case Cmd::ReadEeprom:
      return "EEPROM read";
    case Cmd::WriteEeprom:
      return "EEPROM write";
    // Commands that are not memory operations get an empty name, which requestEnded uses to ignore
    // them.
    default:
      return "";
  }
}

// Records a NotBuilt outcome and then throws, so buildRequest stops before it marks the command
// awaited or writes its remaining fields.
void MemoryAccess::refused(Cmd code, std::string text) {
  controls.message = std::move(text);
  changed();
  OperationOutcome outcome;
  outcome.operation = memoryOperation(code);
  outcome.stop = OperationStop::NotBuilt;
  outcome.detail = controls.message;
  ended(std::move(outcome));
  throw RequestRefused(controls.message);
}

void MemoryAccess::ended(OperationOutcome outcome) {
  awaited_.reset();
  lastOutcome_ = std::move(outcome);
  onOutcome(lastOutcome_);
}

// The device answers an EEPROM request with a status byte: 0 is done, any
// other value is its refusal.
void MemoryAccess::eepromEnded(Cmd code, uint8_t status) {
  const bool read = code == Cmd::ReadEeprom;
  if (status == 0) {
    ended(doneOutcome(memoryOperation(code),
                      format("EEPROM %08X: %u bytes %s", controls.addEEP,
                             static_cast<unsigned>(pageLength_), read ? "read" : "written")));
    return;
  }
  // The status byte goes into the detail; the page already shown stays as the reply left it.
  OperationOutcome outcome = requestStopped(memoryOperation(code), {}, RequestEnd::Refused,
                                            format("with status byte %u", status));
  ended(std::move(outcome));
}

void MemoryAccess::requestEnded(Cmd code, RequestEnd end) {
  // An empty name means the command is not a RAM or EEPROM operation, so it has no outcome to end.
  if (!*memoryOperation(code)) return;
  ended(requestStopped(memoryOperation(code), {}, end));
}

void MemoryAccess::mainDisconnected() {
  // The outcome is told only for a request actually built and not yet answered.
  if (!awaited_) return;
  OperationOutcome outcome;
  outcome.operation = memoryOperation(*awaited_);
  outcome.stop = OperationStop::LinkLost;
  // A lost write is reported as uncertain because the request may have reached the device before
  // the link dropped.
  if (*awaited_ == Cmd::WriteRamWord || *awaited_ == Cmd::WriteEeprom)
    outcome.written = "sent without a reply, so it may or may not be written";
  ended(std::move(outcome));
}

void MemoryAccess::buildRequest(Cmd code, RequestWriter& out) {
  switch (code) {
    case Cmd::ReadRamWord:
      // Only the address goes out; the address is taken from ramAddress_ as last set by
      // AddRAMChange, not recomputed from the controls here.
      out.put32(ramAddress_);
      break;
    case Cmd::WriteRamWord: {
      const std::optional<uint32_t> value = parseCell32(controls.dataRAM);
      if (!value)
        refused(code,
                format("WR not sent: DataRAM: %s", CellConversionError(controls.dataRAM).what()));
      out.put32(ramAddress_);
      out.put32(*value);
      break;
    }
    case Cmd::ReadEeprom:
      out.put32(controls.addEEP);
      out.put8(pageLength_);
      break;
    case Cmd::WriteEeprom: {
      // Every cell must convert before any goes into the page buffer.
      std::array<uint8_t, kEepPageBytes> page{};
      // All 128 cells are checked even when fewer are sent, and page_ changes only once every cell
      // has converted. Each value keeps its low 8 bits, so 300 goes in as 44.
      for (size_t i = 0; i < kEepPageBytes; ++i) {
        const std::optional<uint32_t> v = parseCell32(controls.memEEpPag[i]);
        if (!v)
          refused(code, format("WR not sent: MemEEpPag row %zu column %zu: %s", i / kEepColumns,
                               i % kEepColumns, CellConversionError(controls.memEEpPag[i]).what()));
        page[i] = static_cast<uint8_t>(*v);
      }
      page_ = page;
      out.put32(controls.addEEP);
      out.put8(pageLength_);
      // Only the first pageLength_ bytes of the page are sent.
      out.putBytes(ByteView(page_.data(), pageLength_));
      break;
    }
    default:
      return;
  }
  // The command is marked awaited only once the request is fully built; a refused build throws
  // before this point and leaves awaited_ as it was.
  awaited_ = code;
  // A successful build clears the previous refusal message.
  if (!controls.message.empty()) {
    controls.message.clear();
    changed();
  }
}

void MemoryAccess::showPage() {
  for (size_t i = 0; i < kEepPageBytes; ++i) controls.memEEpPag[i] = std::to_string(page_[i]);
  controls.dataEEP = std::to_string(page_[0]);
}

void MemoryAccess::handleReply(Cmd code, PayloadReader& p) {
  switch (code) {
    case Cmd::ReadRamWord:
      // The word is shown twice, as decimal in DataRAM and as 8 hex digits in DataX.
      lastRamWord_ = p.u32(0);
      controls.dataRAM = format("%u", lastRamWord_);
      controls.dataX = format("%08X", lastRamWord_);
      ended(doneOutcome(memoryOperation(code),
                        format("RAM %08X: %s (%s)", ramAddress_, controls.dataRAM.c_str(),
                               controls.dataX.c_str())));
      break;
    case Cmd::WriteRamWord:
      // The reply carries nothing: the device does not confirm the value.
      ended(doneOutcome(memoryOperation(code),
                        format("RAM %08X: %s sent", ramAddress_, controls.dataRAM.c_str())));
      return;
    case Cmd::ReadEeprom: {
      p.require(1 + pageLength_);  // a short page leaves the shown page as it was
      const uint8_t status = p.u8(0);
      controls.stEEP = format("%u", status);
      // lastEepRead_ holds the status byte and then the n page bytes; page_ entries past n keep
      // their earlier values.
      lastEepRead_.assign(1, status);
      for (size_t i = 0; i < pageLength_; ++i) {
        page_[i] = p.u8(1 + i);
        lastEepRead_.push_back(page_[i]);
      }
      showPage();
      changed();
      eepromEnded(code, status);
      return;
    }
    case Cmd::WriteEeprom:
      controls.stEEP = format("%u", p.u8(0));
      lastEepRead_.assign(1, p.u8(0));
      changed();
      eepromEnded(code, p.u8(0));
      return;
    case Cmd::ReadBarcodeBuffer: {
      p.require(kBarcodeBufferBytes);
      for (const std::string& line : barcodeDumpLines(p.bytes())) shell_.memo1.append(line);
      shell_.changed(Area::Memo1);
      break;
    }
    default:
      return;
  }
  changed();
}

std::vector<std::string> barcodeDumpLines(ByteView buffer) {
  std::vector<std::string> lines;
  // Bytes past 640 are ignored. A full buffer gives 10 empty separator lines plus 640 byte lines,
  // 650 in all.
  const size_t n = std::min(buffer.size(), kBarcodeBufferBytes);
  for (size_t i = 0; i < n; ++i) {
    if (i % 64 == 0) lines.emplace_back();
    const uint8_t b = buffer[i];
    // A zero byte ends the text after "0x00 - ".
    lines.push_back(b != 0 ? format("0x%02X - %c", b, b) : std::string("0x00 - "));
  }
  return lines;
}

std::optional<uint32_t> parseWord32(const std::string& text) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    // "0x" plus at most 8 hex digits fits in 32 bits, so a longer text is rejected before
    // shifting. "0x" alone is not taken as hex and goes to parseCell32.
    if (text.size() > 10) return std::nullopt;
    uint32_t v = 0;
    for (size_t i = 2; i < text.size(); ++i) {
      const char c = text[i];
      int d;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else
        return std::nullopt;
      // Each digit shifts in 4 bits: "0x1F" gives 1, then 16 + 15 = 31.
      v = v << 4 | static_cast<uint32_t>(d);
    }
    return v;
  }
  return parseCell32(text);
}

}  // namespace vantor
