#pragma once
// The message codes of the integrator text protocol ("%03d" at the start of a
// message). Codes below kFirstOwnMessage are the device's requests to the
// integrator, which the tool answers in its part; the tool's own messages start
// there, and from kFirstAuxMessage on they go to the auxiliary port 46000.
#include <cstdint>

namespace vantor::integrator {

inline constexpr int32_t kFirstOwnMessage = 500;
inline constexpr int32_t kFirstAuxMessage = 600;

// The device's requests with an answer of their own; they are the character
// codes of the letters the device sends.
inline constexpr int32_t kAskLot = ')';               // 41
inline constexpr int32_t kAskSequence = '/';          // 47
inline constexpr int32_t kAskSequenceToo = 'T';       // 84
inline constexpr int32_t kAskServerMessage = ';';     // 59
inline constexpr int32_t kAskServerMessageToo = 'G';  // 71
inline constexpr int32_t kAskProduct = '<';           // 60
inline constexpr int32_t kAskLotShort = '?';          // 63
inline constexpr int32_t kAskConfirm = 'J';           // 74
inline constexpr int32_t kAskText = 'P';              // 80
inline constexpr int32_t kAskLabel = 'R';             // 82: the device asks for the label

// The tool's own messages.
inline constexpr int32_t kButton7Message = 502;   // "502", empty
inline constexpr int32_t kDateTimeMessage = 503;  // "Date/Time"
inline constexpr int32_t kLabelChunk = 543;       // a chunk of the label upload
inline constexpr int32_t kLabelClose = 544;       // closes it; the device answers with 544 too
inline constexpr int32_t kRejectTexts = 545;      // the reject texts of the label printer
inline constexpr int32_t kWakeUp = 550;           // "Wake Up", and each BarSim tick
inline constexpr int32_t kButton6Message = 551;   // "551", a single tab
inline constexpr int32_t kUserAccount = 554;      // the selected user account

}  // namespace vantor::integrator
