// The decoders of replies 42 (label validity) and 43 (reject-label block) fed
// payloads of any length: nothing is read past the payload, a short payload
// reads as zeros, and every text shown is at most 99 characters with no zero byte.
#include <cstdint>
#include <cstdlib>

#include "base/bytes.h"
#include "peripherals/reject_labels.h"
#include "short_reply.h"

using namespace vantor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteView payload(data, size);
  PayloadReader validityReader(payload);
  ValidityTable table{};
  if (decodedWhole(validityReader, [&] { table = decodeValidity(validityReader); })) {
    for (size_t i = 0; i < table.size(); ++i)
      if (table[i] != data[i]) std::abort();
  } else if (size >= kValidityBytes) {
    std::abort();
  }

  PayloadReader rejectReader(payload);
  RejectLabels labels;
  const bool whole = decodedWhole(rejectReader, [&] { labels.decode(rejectReader); });
  if (whole != (size >= kRejectBlockSize)) std::abort();
  if (!whole && labels.block != RejectLabels{}.block) std::abort();  // a short block takes nothing
  for (size_t i = 1; i <= kRejectSlots; ++i) {
    const std::string text = labels.text(i);
    if (text.size() > kRejectTextMax || text.find('\0') != std::string::npos) std::abort();
    // Written back, the text reads the same.
    RejectLabels copy = labels;
    copy.setText(i, text);
    if (copy.text(i) != text) std::abort();
    (void)labels.value(i);
  }
  return 0;
}
