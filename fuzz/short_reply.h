#pragma once
// A decoder fed a reply shorter than its layout throws ShortReply before it
// changes anything; the exception names what arrived and asks for more.
#include <cstdlib>

#include "base/bytes.h"

namespace vantor {

// Runs `decode` on `reader`; true when the reply held the whole layout.
template <typename Decode>
bool decodedWhole(const PayloadReader& reader, Decode&& decode) {
  try {
    decode();
    return true;
  } catch (const ShortReply& s) {
    if (s.have() != reader.size() || s.wanted() <= s.have()) std::abort();
    return false;
  }
}

}  // namespace vantor
