/*
 * Decodes the counters reply into six 16-bit values, shown as one Edit5 text, and marks the config
 * blocks area changed.
 */
#include "monitor/peso_counters.h"

#include "base/text_format.h"
#include "config/config_blocks.h"

namespace vantor {

void PesoCounters::handleReply(Cmd code, PayloadReader& p) {
  if (code != Cmd::ReadWeighingCounters) return;
  controls.edit5 = format("R%d Ow%d Id%d St%d IdCk%d IdO%d", p.u16(0), p.u16(2), p.u16(4), p.u16(6),
                          p.u16(8), p.u16(10));
  shell_.changed(kConfigBlocksArea);
}

}  // namespace vantor
