/*
 * Parses, stores and applies the simulator's fault modes. add turns a typed name such as
 * "slow:250" or "cut-at:14:3" into a bit in modes_ plus the value the mode carries, and describe
 * and modeHelp turn the kModeNames table back into text. While serving, codeFault picks the
 * per-code answer for one request and shape rewrites a finished reply frame byte by byte.
 * splitPieces cuts bytes into near-equal pieces. RequestCut counts one connection's requests
 * against the cut-at values read from the shared FaultSet.
 */
#include "fault_set.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace rwsim {

namespace {

// One row of the mode table: the name as typed, with a value template after a colon for modes that
// take a value, and its usage line.
struct ModeName {
  FaultMode mode;
  std::string_view name;
  std::string_view help;
};

// describe and modeHelp list modes in the order of these rows. add matches plain names only
// against rows whose name holds no colon.
constexpr std::array<ModeName, static_cast<std::size_t>(FaultMode::Count)> kModeNames{{
    {FaultMode::Split, "split", "write every reply in 3 pieces, 20 ms apart"},
    {FaultMode::Join, "join",
     "hold each reply until a second one is ready (or 300 ms), write both at once"},
    {FaultMode::Corrupt, "corrupt", "send every reply with a wrong checksum"},
    {FaultMode::Nak, "nak", "send every reply with NAK (0x15) instead of ACK"},
    {FaultMode::Garbage, "garbage", "write 5 stray non-STX bytes before every reply"},
    {FaultMode::Silent, "silent", "read requests on the main port, never answer"},
    {FaultMode::Drop, "drop", "close a main-port connection when its first request arrives"},
    {FaultMode::Refuse, "refuse", "do not listen on the main port"},
    {FaultMode::Slow, "slow:MS", "delay every reply by MS milliseconds"},
    {FaultMode::Short, "short", "answer every request with a bare ACK, no payload"},
    {FaultMode::CutAt, "cut-at:CODE:N",
     "close a main-port connection, unanswered, at its N-th request of command CODE"},
    {FaultMode::SideSplit, "side-split", "write every integrator message in two pieces"},
    {FaultMode::SideJoin, "side-join",
     "hold each integrator message until a second one (or 300 ms), write both at once"},
    {FaultMode::LabelChecksum, "label-checksum",
     "fail every label checksum check (41 answers 2, 544 answers 1\t2)"},
    {FaultMode::BootNak, "boot-nak", "boot loader: answer the 10th line of an upload with 1"},
    {FaultMode::BootDrop, "boot-drop",
     "boot loader: drop the connection at the 50th line of the first upload"},
    {FaultMode::BootStuck, "boot-stuck",
     "boot loader: never finish a write, report status 2 (WRITING) for ever"},
    {FaultMode::Mute, "mute:CODE", "read requests of command CODE, never answer them"},
    {FaultMode::Stray, "stray:CODE",
     "answer requests of command CODE with a good status reply (51) instead"},
    {FaultMode::NoStx, "nostx:CODE",
     "answer requests of command CODE with 8 bytes that hold no STX"},
    {FaultMode::DamagedHead, "damaged-head:CODE",
     "answer requests of command CODE with a header announcing 16384 bytes that never "
     "come, and the reply 100 ms later"},
}};

// The modes that take a command code, by the name before the colon.
struct CodedMode {
  FaultMode mode;
  std::string_view prefix;
  // Points at the FaultSet member that stores this mode's code, so add can handle the four coded
  // modes with one loop.
  std::uint8_t FaultSet::*code;
};

constexpr std::string_view kSlowPrefix = "slow:";
constexpr std::string_view kCutPrefix = "cut-at:";

// A decimal number from 0 to max, nothing else.
std::optional<std::uint32_t> parseNumber(std::string_view text, std::uint32_t max) {
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars accepts no sign, space or prefix, and ptr != end rejects trailing text. "14"
  // parses; " 14", "+14" and "14ms" do not; a value beyond the uint32 range sets an error code.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value > max) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::uint8_t> parseCode(std::string_view text) {
  const auto value = parseNumber(text, 255);
  return value ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(*value)) : std::nullopt;
}

}  // namespace

std::optional<std::string> FaultSet::add(std::string_view mode) {
  // cut-at is tried first because it carries two values.
  if (mode.starts_with(kCutPrefix)) {
    const std::string_view rest = mode.substr(kCutPrefix.size());
    const std::size_t colon = rest.find(':');
    const auto code = parseCode(rest.substr(0, colon));
    // Without a second colon N is missing, so "cut-at:14" is rejected. "cut-at:14:0" fails too,
    // since N counts from 1.
    const auto request = colon == std::string_view::npos
                             ? std::nullopt
                             : parseNumber(rest.substr(colon + 1), kMaxCutRequest);
    if (!code || !request || *request == 0) {
      return "bad cut in '" + std::string(mode) +
             "': expected cut-at:CODE:N with CODE from 0 to 255 and N from 1 to " +
             std::to_string(kMaxCutRequest);
    }
    // Giving the mode again replaces the earlier code and count.
    modes_.set(static_cast<std::size_t>(FaultMode::CutAt));
    cutCode_ = static_cast<std::uint8_t>(*code);
    cutRequest_ = *request;
    return std::nullopt;
  }
  // Each prefix ends with a colon, so a bare "mute" matches nothing here. Its table name holds a
  // colon, so it matches nothing below either, and it ends as unknown.
  const std::array<CodedMode, 4> coded{
      {{FaultMode::Mute, "mute:", &FaultSet::muteCode_},
       {FaultMode::Stray, "stray:", &FaultSet::strayCode_},
       {FaultMode::NoStx, "nostx:", &FaultSet::noStxCode_},
       {FaultMode::DamagedHead, "damaged-head:", &FaultSet::damagedHeadCode_}}};
  for (const CodedMode& c : coded) {
    if (mode.starts_with(c.prefix)) {
      const auto code = parseCode(mode.substr(c.prefix.size()));
      if (!code) {
        return "bad command code in '" + std::string(mode) + "': expected " +
               std::string(c.prefix) + "CODE with CODE from 0 to 255";
      }
      modes_.set(static_cast<std::size_t>(c.mode));
      this->*c.code = *code;
      return std::nullopt;
    }
  }
  if (mode.starts_with(kSlowPrefix)) {
    const auto ms = parseNumber(mode.substr(kSlowPrefix.size()), kMaxSlowMs);
    if (!ms) {
      return "bad delay in '" + std::string(mode) + "': expected slow:MS with MS from 0 to " +
             std::to_string(kMaxSlowMs);
    }
    modes_.set(static_cast<std::size_t>(FaultMode::Slow));
    slowMs_ = *ms;
    return std::nullopt;
  }
  // Only names without a value template match, so "slow:MS" and the coded rows can never be set
  // through this loop.
  for (const ModeName& entry : kModeNames) {
    if (entry.name.find(':') == std::string_view::npos && entry.name == mode) {
      modes_.set(static_cast<std::size_t>(entry.mode));
      return std::nullopt;
    }
  }
  return "unknown fault mode '" + std::string(mode) + "'";
}

void FaultSet::clear() {
  modes_.reset();
  slowMs_ = 0;
  cutCode_ = 0;
  cutRequest_ = 0;
  // Codes go back to 0 along with the bits; while every bit is off, has() keeps them from being
  // used.
  muteCode_ = strayCode_ = noStxCode_ = damagedHeadCode_ = 0;
}

// The checks run in a fixed order, so when two per-code modes name the same code, the earlier
// check wins: mute:7 together with stray:7 gives Mute.
CodeFault FaultSet::codeFault(std::uint8_t code) const {
  if (has(FaultMode::Mute) && code == muteCode_) {
    return CodeFault::Mute;
  }
  if (has(FaultMode::Stray) && code == strayCode_) {
    return CodeFault::Stray;
  }
  if (has(FaultMode::NoStx) && code == noStxCode_) {
    return CodeFault::NoStx;
  }
  if (has(FaultMode::DamagedHead) && code == damagedHeadCode_) {
    return CodeFault::DamagedHead;
  }
  return CodeFault::None;
}

Bytes FaultSet::noStxBytes() { return Bytes(kNoStxLength, 0x55); }

Bytes FaultSet::damagedHead(const Bytes& reply) {
  // Keeps the bytes up to and including the acknowledge byte at kParamsOffset, or the whole reply
  // if it is shorter.
  Bytes head(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(
                                                std::min(reply.size(), kParamsOffset + 1)));
  // Bytes 5 and 6 take the high and low bytes of kDamagedHeadParNum, and the head is not resealed,
  // so it announces a long frame that never arrives.
  if (head.size() > 6) {
    head[5] = static_cast<std::uint8_t>(kDamagedHeadParNum >> 8);  // PNH
    head[6] = static_cast<std::uint8_t>(kDamagedHeadParNum);       // PNL
  }
  return head;
}

std::string FaultSet::describe() const {
  std::string text;
  for (const ModeName& entry : kModeNames) {
    if (!has(entry.mode)) {
      continue;
    }
    if (!text.empty()) {
      text += ' ';
    }
    // The typed name is the part before the colon, with the value taken from the stored field,
    // e.g. "slow:250" or "cut-at:14:3".
    const std::string_view name = entry.name.substr(0, entry.name.find(':'));
    switch (entry.mode) {
      case FaultMode::Slow:
        text += std::string(name) + ":" + std::to_string(slowMs_);
        break;
      case FaultMode::Mute:
        text += std::string(name) + ":" + std::to_string(muteCode_);
        break;
      case FaultMode::Stray:
        text += std::string(name) + ":" + std::to_string(strayCode_);
        break;
      case FaultMode::NoStx:
        text += std::string(name) + ":" + std::to_string(noStxCode_);
        break;
      case FaultMode::DamagedHead:
        text += std::string(name) + ":" + std::to_string(damagedHeadCode_);
        break;
      case FaultMode::CutAt:
        text +=
            std::string(name) + ":" + std::to_string(cutCode_) + ":" + std::to_string(cutRequest_);
        break;
      default:
        text += std::string(name);
        break;
    }
  }
  return text.empty() ? "none" : text;
}

// Short and nak call resealFrame after changing the frame. Corrupt then flips a byte of the
// result, and garbage runs last, so its bytes lie before the frame start.
Bytes FaultSet::shape(Bytes reply, std::mt19937& rng) const {
  // Only replies longer than a bare acknowledge frame are shortened.
  if (has(FaultMode::Short) && reply.size() > kFrameOverhead + 1) {
    // Header and acknowledge byte kept, ParNum 1, the payload dropped.
    Bytes bare(kFrameOverhead + 1, 0);
    std::copy_n(reply.begin(), kParamsOffset + 1, bare.begin());
    bare[5] = 0;  // PNH
    bare[6] = 1;  // PNL
    bare.back() = kEtx;
    resealFrame(bare);
    reply = std::move(bare);
  }
  if (has(FaultMode::Nak) && reply.size() > kFrameOverhead) {
    reply[kParamsOffset] = kNak;
    resealFrame(reply);
  }
  if (has(FaultMode::Corrupt) && reply.size() >= kFrameOverhead) {
    // The byte just before the closing ETX is flipped; XOR with 0xFF always changes it.
    reply[reply.size() - 2] ^= 0xFF;
  }
  if (has(FaultMode::Garbage)) {
    // Any byte value but STX, so the stray bytes can never look like a frame start.
    std::uniform_int_distribution<int> pick(0, 254);
    Bytes noisy;
    noisy.reserve(kGarbageLength + reply.size());
    for (std::size_t i = 0; i < kGarbageLength; ++i) {
      const int value = pick(rng);
      // Picks at or above kStx move up by one, so 0..254 covers every byte value except kStx; 254
      // becomes 255.
      noisy.push_back(static_cast<std::uint8_t>(value >= kStx ? value + 1 : value));
    }
    noisy.insert(noisy.end(), reply.begin(), reply.end());
    reply = std::move(noisy);
  }
  return reply;
}

std::string FaultSet::modeHelp() {
  // The helps start in one column, two spaces after the longest name.
  std::size_t width = 0;
  // The longest name, "damaged-head:CODE", has 17 characters, so every help text starts after 21
  // characters, counting the two-space indent.
  for (const ModeName& entry : kModeNames) width = std::max(width, entry.name.size());
  std::string text;
  for (const ModeName& entry : kModeNames) {
    std::string name(entry.name);
    name.resize(width + 2, ' ');
    text += "  " + name + std::string(entry.help) + "\n";
  }
  return text;
}

std::vector<Bytes> splitPieces(const Bytes& bytes, std::size_t count) {
  std::vector<Bytes> pieces;
  // Empty input or a count of zero gives no pieces at all, rather than empty ones.
  if (count == 0 || bytes.empty()) {
    return pieces;
  }
  const std::size_t n = std::min(count, bytes.size());
  std::size_t start = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    // Integer cut points: 10 bytes in 3 pieces end at 3, 6 and 10, giving 3, 3 and 4 bytes.
    // Because n is never larger than the size, every piece holds at least one byte.
    const std::size_t end = bytes.size() * i / n;
    pieces.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                        bytes.begin() + static_cast<std::ptrdiff_t>(end));
    start = end;
  }
  return pieces;
}

bool RequestCut::cutsAt(const FaultSet& faults, std::uint8_t code) {
  if (!faults.has(FaultMode::CutAt)) {
    // Turning the mode off resets the count, so counting starts over when the mode comes back.
    seen_ = 0;
    return false;
  }
  if (countedCode_ != faults.cutCode()) {  // the mode was set again for another code
    countedCode_ = faults.cutCode();
    seen_ = 0;
  }
  if (code != countedCode_) {
    return false;
  }
  // The test is equality, so only the N-th request cuts: with cut-at:14:3, the third request of
  // code 14 returns true.
  return ++seen_ == faults.cutRequest();
}

}  // namespace rwsim
