/*
 * Names the main port's command bytes as a byte-sized enum with fixed values, and gives two
 * helpers: codeNumber for the plain number and cmdName for the enumerator's text. The values leave
 * gaps, and cmdName is what tells a named code from any other byte, since it returns nullptr for
 * the latter; code that prints a Cmd has to handle that null.
 */
#pragma once
// The command codes of the main port, named by what each one does. The byte in
// a frame's command field is one of these; a code the device answers with that
// is not listed here still fits a Cmd (any byte does), it just has no name.
#include <cstdint>

namespace vantor {

// With std::uint8_t underneath, static_cast<Cmd>(b) is valid for every byte 0..255, named or not.
// Each value is the byte itself, so renumbering an enumerator changes the byte a request carries;
// the unnamed gaps are 7..9, 13, 26..29, 47..49, 54..59, 65..68, 71..81 and everything above 82.
enum class Cmd : std::uint8_t {
  // Code 0 is the default code of an InFlightRequest, and a reply carrying it ends a request as
  // RequestEnd::Refused.
  ReplyCodeOnly = 0,
  ReadSerialRx = 1,
  SendSerialString = 2,
  ReadTerminalDisplay = 3,
  PressTerminalKey = 4,
  SetClock = 5,
  ReadClock = 6,
  WriteRamWord = 10,
  WriteSystemBlock = 11,
  ReadRamWord = 12,
  // Queued on every poll tick while the poll mode is Peso.
  WeightTrace = 14,
  WriteWeighingBlock = 15,
  ReadWeighingBlock = 16,
  ReadEeprom = 17,
  WriteEeprom = 18,
  SetSimulatedWeight = 19,
  RejectSelectedWeight = 20,
  ReadEventLogBlock = 21,
  ReadCommBlock = 22,
  WriteCommBlock = 23,
  ReadProductBlock = 24,
  WriteProductBlock = 25,
  SendSimulatedBarcode = 30,
  WriteProduct = 31,
  SimulatorSetEeprom = 32,
  ReadBarcodeBuffer = 33,
  ReadWeighingCounters = 34,
  QuerySelectedWeight = 35,
  ReadZeroBlock = 36,
  WriteZeroBlock = 37,
  ReadUserLogins = 38,
  WriteUserLogins = 39,
  SendLabelChunk = 40,
  FinishLabel = 41,
  ReadLabelValidity = 42,
  ReadLabelErrorTexts = 43,
  WriteLabelErrorTexts = 44,
  ReadSorterBlock = 45,
  WriteSorterBlock = 46,
  ReadProduct = 50,
  // Queued right after the main link connects, behind ReadVersion, and on each poll tick in Deb
  // mode.
  StatusPoll = 51,
  ReadSystemBlock = 52,
  DebugByte = 53,
  ReadProductField = 60,
  ReadProductStructure = 61,
  ReadParTableList = 62,
  WriteParTable = 63,
  ReadParamDescriptor = 64,
  StartEventLog = 69,
  // The first request sent after the main link connects.
  ReadVersion = 70,
  ResetDevice = 82,
};

// The code as a number, for texts and tables indexed by code.
constexpr int codeNumber(Cmd code) { return static_cast<int>(code); }

// The enumerator's name, or nullptr for a byte that names no command. The
// switch lists every enumerator (the compiler checks it), so this also tells
// which bytes are commands.
constexpr const char* cmdName(Cmd code) {
  // No default label: a byte such as 7 matches no case and leaves the switch. For example,
  // cmdName(Cmd::StatusPoll) gives "StatusPoll" and codeNumber of it gives 51, while
  // cmdName(static_cast<Cmd>(7)) reaches the final return.
  switch (code) {
    case Cmd::ReplyCodeOnly:
      return "ReplyCodeOnly";
    case Cmd::ReadSerialRx:
      return "ReadSerialRx";
    case Cmd::SendSerialString:
      return "SendSerialString";
    case Cmd::ReadTerminalDisplay:
      return "ReadTerminalDisplay";
    case Cmd::PressTerminalKey:
      return "PressTerminalKey";
    case Cmd::SetClock:
      return "SetClock";
    case Cmd::ReadClock:
      return "ReadClock";
    case Cmd::WriteRamWord:
      return "WriteRamWord";
    case Cmd::WriteSystemBlock:
      return "WriteSystemBlock";
    case Cmd::ReadRamWord:
      return "ReadRamWord";
    case Cmd::WeightTrace:
      return "WeightTrace";
    case Cmd::WriteWeighingBlock:
      return "WriteWeighingBlock";
    case Cmd::ReadWeighingBlock:
      return "ReadWeighingBlock";
    case Cmd::ReadEeprom:
      return "ReadEeprom";
    case Cmd::WriteEeprom:
      return "WriteEeprom";
    case Cmd::SetSimulatedWeight:
      return "SetSimulatedWeight";
    case Cmd::RejectSelectedWeight:
      return "RejectSelectedWeight";
    case Cmd::ReadEventLogBlock:
      return "ReadEventLogBlock";
    case Cmd::ReadCommBlock:
      return "ReadCommBlock";
    case Cmd::WriteCommBlock:
      return "WriteCommBlock";
    case Cmd::ReadProductBlock:
      return "ReadProductBlock";
    case Cmd::WriteProductBlock:
      return "WriteProductBlock";
    case Cmd::SendSimulatedBarcode:
      return "SendSimulatedBarcode";
    case Cmd::WriteProduct:
      return "WriteProduct";
    case Cmd::SimulatorSetEeprom:
      return "SimulatorSetEeprom";
    case Cmd::ReadBarcodeBuffer:
      return "ReadBarcodeBuffer";
    case Cmd::ReadWeighingCounters:
      return "ReadWeighingCounters";
    case Cmd::QuerySelectedWeight:
      return "QuerySelectedWeight";
    case Cmd::ReadZeroBlock:
      return "ReadZeroBlock";
    case Cmd::WriteZeroBlock:
      return "WriteZeroBlock";
    case Cmd::ReadUserLogins:
      return "ReadUserLogins";
    case Cmd::WriteUserLogins:
      return "WriteUserLogins";
    case Cmd::SendLabelChunk:
      return "SendLabelChunk";
    case Cmd::FinishLabel:
      return "FinishLabel";
    case Cmd::ReadLabelValidity:
      return "ReadLabelValidity";
    case Cmd::ReadLabelErrorTexts:
      return "ReadLabelErrorTexts";
    case Cmd::WriteLabelErrorTexts:
      return "WriteLabelErrorTexts";
    case Cmd::ReadSorterBlock:
      return "ReadSorterBlock";
    case Cmd::WriteSorterBlock:
      return "WriteSorterBlock";
    case Cmd::ReadProduct:
      return "ReadProduct";
    case Cmd::StatusPoll:
      return "StatusPoll";
    case Cmd::ReadSystemBlock:
      return "ReadSystemBlock";
    case Cmd::DebugByte:
      return "DebugByte";
    case Cmd::ReadProductField:
      return "ReadProductField";
    case Cmd::ReadProductStructure:
      return "ReadProductStructure";
    case Cmd::ReadParTableList:
      return "ReadParTableList";
    case Cmd::WriteParTable:
      return "WriteParTable";
    case Cmd::ReadParamDescriptor:
      return "ReadParamDescriptor";
    case Cmd::StartEventLog:
      return "StartEventLog";
    case Cmd::ReadVersion:
      return "ReadVersion";
    case Cmd::ResetDevice:
      return "ResetDevice";
  }
  // Reached only for a byte that names no enumerator; the result is a null pointer, not an empty
  // string, so it must not reach text formatting unchecked.
  return nullptr;
}

}  // namespace vantor
