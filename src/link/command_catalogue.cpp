/*
 * Holds one fixed row per command code, pairing it with a purpose for listings and an operation
 * name for messages, and answers lookups on that table. commandCatalogue hands out the rows in
 * table order. findCommand scans them for a code, and refusalText builds a refusal from the row's
 * operation, or from the number alone for a code without a row. Nothing here changes at run time,
 * so the table and any pointer or span into it stay valid for the program's life.
 */
#include "link/command_catalogue.h"

#include <array>

#include "base/text_format.h"

namespace vantor {

namespace {

// std::to_array sizes the table from the list, so adding a row needs no count kept by hand. Row
// order only sets the order commandCatalogue shows. Lookups scan for the code, so if a code
// appeared twice its first row would win. The operation text must read after "the device refused",
// as in "the device refused the RAM write".
constexpr std::array kRows = std::to_array<CommandRow>({
    {Cmd::ReplyCodeOnly, "reply code only (never sent)", "the reply-code-only command"},
    {Cmd::ReadSerialRx, "read the serial receive buffer", "the serial buffer read"},
    {Cmd::SendSerialString, "send a string to a serial port", "the serial send"},
    {Cmd::ReadTerminalDisplay, "read the display of the display terminal",
     "the terminal display read"},
    {Cmd::PressTerminalKey, "press a terminal key", "the terminal key press"},
    {Cmd::SetClock, "set the device clock", "the clock setting"},
    {Cmd::ReadClock, "read the device clock", "the clock read"},
    {Cmd::WriteRamWord, "write a RAM word", "the RAM write"},
    {Cmd::WriteSystemBlock, "write the system parameter block", "the system block write"},
    {Cmd::ReadRamWord, "read a RAM word", "the RAM read"},
    {Cmd::WeightTrace, "weight trace block", "the weight trace read"},
    {Cmd::WriteWeighingBlock, "write the weighing-module block", "the weighing-module block write"},
    {Cmd::ReadWeighingBlock, "read the weighing-module block", "the weighing-module block read"},
    {Cmd::ReadEeprom, "read EEPROM bytes", "the EEPROM read"},
    {Cmd::WriteEeprom, "write EEPROM bytes", "the EEPROM write"},
    {Cmd::SetSimulatedWeight, "set the simulated weight", "the simulated weight"},
    {Cmd::RejectSelectedWeight, "reject command for the selected weight",
     "the reject of the selected weight"},
    {Cmd::ReadEventLogBlock, "read one block of the event log", "the event-log block read"},
    {Cmd::ReadCommBlock, "read the communication parameter block", "the communication block read"},
    {Cmd::WriteCommBlock, "write the communication parameter block",
     "the communication block write"},
    {Cmd::ReadProductBlock, "read the product parameter block", "the product block read"},
    {Cmd::WriteProductBlock, "write the product parameter block", "the product block write"},
    {Cmd::SendSimulatedBarcode, "send a simulated barcode", "the simulated barcode"},
    {Cmd::WriteProduct, "write one product", "the product write"},
    {Cmd::SimulatorSetEeprom, "SetEEprom command of the simulator box",
     "the simulator box's SetEEprom"},
    {Cmd::ReadBarcodeBuffer, "read the barcode buffer", "the barcode buffer read"},
    {Cmd::ReadWeighingCounters, "read the weighing-module counters",
     "the weighing-module counters read"},
    {Cmd::QuerySelectedWeight, "query selected by SelPeso", "the selected-weight query"},
    {Cmd::ReadZeroBlock, "read the zero parameter block", "the zero block read"},
    {Cmd::WriteZeroBlock, "write the zero parameter block", "the zero block write"},
    {Cmd::ReadUserLogins, "read the user logins", "the user logins read"},
    {Cmd::WriteUserLogins, "write the user logins", "the user logins write"},
    {Cmd::SendLabelChunk, "send a chunk of label data", "the label chunk"},
    {Cmd::FinishLabel, "finish a label transfer", "the label's closing command"},
    {Cmd::ReadLabelValidity, "read label validity", "the label validity read"},
    {Cmd::ReadLabelErrorTexts, "read the label error texts", "the label error texts read"},
    {Cmd::WriteLabelErrorTexts, "write the label error texts", "the label error texts write"},
    {Cmd::ReadSorterBlock, "read the sorter parameter block", "the sorter block read"},
    {Cmd::WriteSorterBlock, "write the sorter parameter block", "the sorter block write"},
    {Cmd::ReadProduct, "read the product count or one product", "the product read"},
    {Cmd::StatusPoll, "status poll", "the status poll"},
    {Cmd::ReadSystemBlock, "read the system parameter block", "the system block read"},
    {Cmd::DebugByte, "one-byte command of the debug page", "the debug page's one-byte command"},
    {Cmd::ReadProductField, "read one product field descriptor",
     "the product field descriptor read"},
    {Cmd::ReadProductStructure, "read the product structure", "the product structure read"},
    {Cmd::ReadParTableList, "read the list of parameter tables", "the parameter table list read"},
    {Cmd::WriteParTable, "write the values of one parameter table", "the parameter table write"},
    {Cmd::ReadParamDescriptor, "read one parameter descriptor", "the parameter descriptor read"},
    {Cmd::StartEventLog, "start the event-log download", "the event-log download"},
    {Cmd::ReadVersion, "read the device version", "the version read"},
    {Cmd::ResetDevice, "reset the device", "the reset"},
});

}  // namespace

// The span views the static table itself, with no copy, in the order the rows are written.
std::span<const CommandRow> commandCatalogue() { return kRows; }

// A linear scan over the fixed rows. It returns the first row whose code matches, or nullptr when
// the code has no row, which callers must check before reading purpose or operation.
const CommandRow* findCommand(Cmd code) {
  for (const CommandRow& row : kRows)
    if (row.code == code) return &row;
  return nullptr;
}

// With a row, the text embeds its operation: for ResetDevice it reads "the device refused the
// reset (command N)", N being codeNumber's value for that code. A code without a row still gets a
// message, so a caller never has to handle a missing row itself.
std::string refusalText(Cmd code) {
  const CommandRow* row = findCommand(code);
  if (!row) return format("the device refused command %d", codeNumber(code));
  return format("the device refused %s (command %d)", row->operation, codeNumber(code));
}

}  // namespace vantor
