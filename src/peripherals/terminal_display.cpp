/*
 * Splits command 3's screen reply into its sixteen display lines.
 */
#include "peripherals/terminal_display.h"

namespace vantor {

DisplayLines decodeDisplay(PayloadReader& payload) {
  payload.require(kDisplayBytes);
  DisplayLines lines;
  for (size_t i = 0; i < kDisplayLines; ++i)
    lines[i] = payload.text(i * kDisplaySlot, kDisplayColumns);
  return lines;
}

}  // namespace vantor
