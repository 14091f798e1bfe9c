#pragma once
// The time of day a page names an event by ("14:02"): when a file was loaded
// or the device read, as a write's confirmation and notices say it.
#include <string>

#include "base/text_format.h"
#include "link/seams.h"

namespace vantor {

inline std::string clockMinutes(const Clock& clock) {
  const LocalTime now = clock.localTime();
  return format("%02d:%02d", now.hour, now.minute);
}

}  // namespace vantor
