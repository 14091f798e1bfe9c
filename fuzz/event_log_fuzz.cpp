// The event-log decoder over any log area and base address. The log has the
// device's layout at a size the input chooses (1 to 256 events), so that short
// inputs cover whole areas: byte 0 gives the size, bytes 1..4 the base
// address, and the rest is the area from its base (the end address word at 4,
// the identifiers at 12, the time words after them); bytes past the input read
// as zero, so the count may exceed the events given. The text always has the
// heading lines and one line per counted event, each ended by CR LF, each
// event's line names its index and identifier, and the count stays within the
// log.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/event_log_text.h"

using namespace vantor;

namespace {

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const EventLogLayout layout{1 + data[0]};
  const uint32_t base = le32(data + 1);
  const ByteView area(data + 5, size - 5);
  const auto at = [&](size_t offset) -> uint8_t { return offset < area.size() ? area[offset] : 0; };
  const uint8_t endWord[4] = {at(4), at(5), at(6), at(7)};

  const EventLogCount count = eventLogCount(area, base, layout);
  if (count.stated != static_cast<int32_t>(le32(endWord) - base - 12)) std::abort();
  if (count.used < 0 || count.used > layout.maxEvents) std::abort();
  if (count.clamped() != (count.stated < 0 || count.stated > layout.maxEvents)) std::abort();

  const std::string text = eventLogText(area, base, "id", "127.0.0.1", layout);
  if (text.find('\0') != std::string::npos) std::abort();
  std::vector<std::string_view> lines;
  for (std::string_view rest = text; !rest.empty();) {
    const size_t end = rest.find('\n');
    if (end == std::string_view::npos || end == 0 || rest[end - 1] != '\r') std::abort();
    lines.push_back(rest.substr(0, end - 1));
    rest.remove_prefix(end + 1);
  }
  if (lines.size() != static_cast<size_t>(count.used) + 2) std::abort();
  if (lines[0] != "id\tIP:127.0.0.1") std::abort();
  std::string heading = "N LOG: " + std::to_string(count.used);
  if (count.clamped()) heading += " (clamped from " + std::to_string(count.stated) + ")";
  if (lines[1] != heading) std::abort();
  for (size_t i = 0; i < static_cast<size_t>(count.used); ++i) {
    char head[32];
    std::snprintf(head, sizeof head, "%6zu\tID:%02x\t", i, at(EventLogLayout::kIdsOffset + i));
    if (!lines[2 + i].starts_with(head)) std::abort();
  }
  return 0;
}
