#pragma once

// Misbehaviours the simulated device can be told to show, so the tool's
// handling of a bad line can be exercised. Several may be active at once.

#include <bitset>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "frame_codec.h"

namespace rwsim {

enum class FaultMode : std::size_t {
  Split,    // each reply written in three pieces, 20 ms apart
  Join,     // replies held back and written two at a time
  Corrupt,  // wrong checksum on every reply
  Nak,      // negative acknowledge on every reply
  Garbage,  // stray non-STX bytes before every reply
  Silent,   // requests read, never answered
  Drop,     // connection closed when the first request arrives
  Refuse,   // main port not listening
  Slow,     // every reply delayed by a set time
  Short,    // every reply cut to a bare ACK, without its payload
  // A main-port connection closed, unanswered, when the N-th request of one
  // command code arrives on it: a link lost in the middle of a transfer.
  CutAt,

  // The side ports.
  SideSplit,      // every integrator message written in two pieces
  SideJoin,       // integrator messages held and written two at a time
  LabelChecksum,  // every label checksum check fails
  BootNak,        // the boot loader answers the 10th line of an upload with "1"
  // The boot loader drops the connection in the middle of an upload.
  BootDrop,
  BootStuck,  // the boot loader never finishes a write: its status stays 2 (WRITING)

  // One command code answered wrongly; the code is given with the mode ("mute:14").
  Mute,   // requests of the code read, never answered
  Stray,  // requests of the code answered with a good status reply (51) instead
  NoStx,  // requests of the code answered with bytes that hold no STX
  // requests of the code answered after a header that announces a long frame and
  // never ends it; the reply follows a moment later
  DamagedHead,
  Count
};

// How a request of one code is answered under the per-code modes.
enum class CodeFault { None, Mute, Stray, NoStx, DamagedHead };
inline constexpr std::uint8_t kStrayReplyCode = 51;
inline constexpr std::size_t kNoStxLength = 8;
inline constexpr std::uint16_t kDamagedHeadParNum = 0x4000;
inline constexpr int kDamagedHeadLeadMs = 100;

inline constexpr std::size_t kGarbageLength = 5;
inline constexpr std::size_t kSplitPieces = 3;
inline constexpr int kSplitPauseMs = 20;
inline constexpr int kJoinHoldMs = 300;
inline constexpr std::uint32_t kMaxSlowMs = 600000;
inline constexpr std::uint32_t kMaxCutRequest = 1000000;

class FaultSet {
 public:
  // Turns on one mode given by name ("split", "slow:250", ...). Returns an
  // error text when the name is not a known mode or its value is bad.
  std::optional<std::string> add(std::string_view mode);
  void clear();

  bool has(FaultMode mode) const { return modes_.test(static_cast<std::size_t>(mode)); }
  bool empty() const { return modes_.none(); }
  std::uint32_t slowMs() const { return slowMs_; }
  // cut-at:CODE:N: the command code whose requests are counted, and N.
  std::uint8_t cutCode() const { return cutCode_; }
  std::uint32_t cutRequest() const { return cutRequest_; }
  // The per-code mode that applies to a request of `code`, if any.
  CodeFault codeFault(std::uint8_t code) const;
  // What nostx:CODE sends in place of a reply: bytes none of which is STX.
  static Bytes noStxBytes();
  // What damaged-head:CODE sends before the reply: the reply's header up to its
  // acknowledge byte, with a ParNum of kDamagedHeadParNum.
  static Bytes damagedHead(const Bytes& reply);

  // Active modes as they would be typed, e.g. "garbage slow:250".
  std::string describe() const;

  // Applies the byte-level modes (short, nak, corrupt, garbage) to a finished
  // reply frame and returns the bytes to put on the wire.
  Bytes shape(Bytes reply, std::mt19937& rng) const;

  // One line per mode, for the usage text.
  static std::string modeHelp();

 private:
  std::bitset<static_cast<std::size_t>(FaultMode::Count)> modes_;
  std::uint32_t slowMs_ = 0;
  std::uint8_t cutCode_ = 0;
  std::uint32_t cutRequest_ = 0;
  std::uint8_t muteCode_ = 0, strayCode_ = 0, noStxCode_ = 0, damagedHeadCode_ = 0;
};

// Counts the requests of one main-port connection for the cut-at mode.
class RequestCut {
 public:
  // A request with this command code has arrived: true when the connection is
  // to be closed now, before the request is answered. Requests are counted
  // while the mode is on, from its code's first request on this connection.
  bool cutsAt(const FaultSet& faults, std::uint8_t code);

 private:
  std::uint8_t countedCode_ = 0;
  std::uint32_t seen_ = 0;
};

// Cuts bytes into `count` consecutive non-empty pieces of near-equal size
// (fewer when there are fewer bytes than pieces).
std::vector<Bytes> splitPieces(const Bytes& bytes, std::size_t count);

}  // namespace rwsim
