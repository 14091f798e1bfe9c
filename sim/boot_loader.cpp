/*
 * Simulates the device's boot loader protocol: handle answers each text request according to the
 * current mode, counts uploaded Intel HEX lines and checks each with intelHexChecksumOk, and
 * starts a timed write on "W" whose progress status reports on each "S" poll. start clears the
 * upload and write state and must run on every restart; imagesWritten_ is not cleared there, so it
 * keeps counting across restarts.
 */
#include "boot_loader.h"

namespace rwsim {

namespace {

int nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Writing takes a base time and a time in proportion to what was received.
std::int64_t writeTimeMs(std::uint64_t chars) {
  // Example: an upload of 6400 characters takes 200 + 50 = 250 ms to write.
  return 200 + static_cast<std::int64_t>(chars / 128);
}

}  // namespace

bool intelHexChecksumOk(std::string_view line) {
  // A record needs ':' plus at least ten hex digits (count, address, type, checksum) and an even
  // number of characters after the colon, so the loop below always has a full pair to read.
  if (line.size() < 11 || line[0] != ':' || (line.size() - 1) % 2 != 0) {
    return false;
  }
  unsigned sum = 0;
  for (std::size_t i = 1; i < line.size(); i += 2) {
    const int high = nibble(line[i]);
    const int low = nibble(line[i + 1]);
    if (high < 0 || low < 0) {
      return false;
    }
    sum += static_cast<unsigned>(high * 16 + low);
  }
  // Both digits were already checked in the loop. The count byte must match the data length: a
  // line of 11 + 2*n characters carries n data bytes.
  const std::size_t count = static_cast<std::size_t>(nibble(line[1]) * 16 + nibble(line[2]));
  // The sum of every byte, checksum included, must be zero modulo 256.
  return (sum & 0xFF) == 0 && count == (line.size() - 11) / 2;
}

void BootLoader::start(BootMode mode) {
  mode_ = mode;
  receiving_ = false;
  lines_ = 0;
  badLines_ = 0;
  chars_ = 0;
  dropped_ = false;
  write_ = Write::Idle;
}

std::string BootLoader::status(std::int64_t nowMs, bool stuck) {
  switch (write_) {
    case Write::Idle:
      return "0";
    case Write::Started:
      // The first poll after "W" reports 1 and moves on, so status 2 appears only on later polls.
      write_ = Write::Writing;
      return "1";
    case Write::Writing:
      if (stuck || nowMs < writeDoneAtMs_) {
        return "2";
      }
      // This transition happens once per write, so imagesWritten_ grows by at most one for each
      // "W".
      write_ = Write::Done;
      if (writeOk_) {
        ++imagesWritten_;
      }
      [[fallthrough]];
    case Write::Done:
      return writeOk_ ? "4" : "3";
  }
  return "0";
}

BootAnswer BootLoader::handle(std::string_view request, std::int64_t nowMs,
                              const FaultSet& faults) {
  using Effect = BootAnswer::Effect;
  if (mode_ == BootMode::Application) {
    if (request == "F") {
      return {std::string("0") + kApplicationVersion, Effect::None};
    }
    if (request == "B") {
      return {"0", Effect::RestartIntoBoot};
    }
    return {"1", Effect::None};
  }
  if (request == "F") {
    return {std::string("0") + kBootVersion, Effect::None};
  }
  if (request == "B") {
    return {"0", Effect::None};  // already in the boot loader
  }
  if (request == "U0") {
    receiving_ = true;
    lines_ = 0;
    badLines_ = 0;
    chars_ = 0;
    write_ = Write::Idle;
    return {"0", Effect::None};
  }
  if (request == "W") {
    if (!receiving_) {
      return {"1", Effect::None};
    }
    receiving_ = false;
    write_ = Write::Started;
    // A write succeeds only if at least one line arrived and none of them was bad.
    writeOk_ = badLines_ == 0 && lines_ > 0;
    writeDoneAtMs_ = nowMs + writeTimeMs(chars_);
    return {"0", Effect::None};
  }
  if (request == "S") {
    return {"0" + status(nowMs, faults.has(FaultMode::BootStuck)), Effect::None};
  }
  if (request == "R") {
    return {std::nullopt, Effect::RestartIntoApplication};
  }
  // Records that arrive outside an upload fall through to the final "1".
  if (!request.empty() && request[0] == ':' && receiving_) {
    ++lines_;
    // Counted before the drop and checksum checks, so bad lines also add to lines_, chars_ and the
    // write time.
    chars_ += request.size();
    if (faults.has(FaultMode::BootDrop) && !dropped_ && lines_ == kDropLine) {
      // dropped_ is cleared only by start, not by "U0", so a later upload in the same boot session
      // runs past the drop line.
      dropped_ = true;
      receiving_ = false;
      return {std::nullopt, Effect::DropConnection};
    }
    const bool nak = faults.has(FaultMode::BootNak) && lines_ == kNakLine;
    if (nak || !intelHexChecksumOk(request)) {
      ++badLines_;
      return {"1", Effect::None};
    }
    return {"0", Effect::None};
  }
  return {"1", Effect::None};
}

}  // namespace rwsim
