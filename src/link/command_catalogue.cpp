#include "link/command_catalogue.h"

#include <array>

namespace vantor {

namespace {

constexpr std::array kRows = std::to_array<CommandRow>({
    {Cmd::ReplyCodeOnly, "reply code only (never sent)"},
    {Cmd::ReadSerialRx, "read the serial receive buffer"},
    {Cmd::SendSerialString, "send a string to a serial port"},
    {Cmd::ReadTerminalDisplay, "read the display of the display terminal"},
    {Cmd::PressTerminalKey, "press a terminal key"},
    {Cmd::SetClock, "set the device clock"},
    {Cmd::ReadClock, "read the device clock"},
    {Cmd::WriteRamWord, "write a RAM word"},
    {Cmd::WriteSystemBlock, "write the system parameter block"},
    {Cmd::ReadRamWord, "read a RAM word"},
    {Cmd::WeightTrace, "weight trace block"},
    {Cmd::WriteWeighingBlock, "write the weighing-module block"},
    {Cmd::ReadWeighingBlock, "read the weighing-module block"},
    {Cmd::ReadEeprom, "read EEPROM bytes"},
    {Cmd::WriteEeprom, "write EEPROM bytes"},
    {Cmd::SetSimulatedWeight, "set the simulated weight"},
    {Cmd::RejectSelectedWeight, "reject command for the selected weight"},
    {Cmd::ReadEventLogBlock, "read one block of the event log"},
    {Cmd::ReadCommBlock, "read the communication parameter block"},
    {Cmd::WriteCommBlock, "write the communication parameter block"},
    {Cmd::ReadProductBlock, "read the product parameter block"},
    {Cmd::WriteProductBlock, "write the product parameter block"},
    {Cmd::SendSimulatedBarcode, "send a simulated barcode"},
    {Cmd::WriteProduct, "write one product"},
    {Cmd::SimulatorSetEeprom, "SetEEprom command of the simulator box"},
    {Cmd::ReadBarcodeBuffer, "read the barcode buffer"},
    {Cmd::ReadWeighingCounters, "read the weighing-module counters"},
    {Cmd::QuerySelectedWeight, "query selected by SelPeso"},
    {Cmd::ReadZeroBlock, "read the zero parameter block"},
    {Cmd::WriteZeroBlock, "write the zero parameter block"},
    {Cmd::ReadUserLogins, "read the user logins"},
    {Cmd::WriteUserLogins, "write the user logins"},
    {Cmd::SendLabelChunk, "send a chunk of label data"},
    {Cmd::FinishLabel, "finish a label transfer"},
    {Cmd::ReadLabelValidity, "read label validity"},
    {Cmd::ReadLabelErrorTexts, "read the label error texts"},
    {Cmd::WriteLabelErrorTexts, "write the label error texts"},
    {Cmd::ReadSorterBlock, "read the sorter parameter block"},
    {Cmd::WriteSorterBlock, "write the sorter parameter block"},
    {Cmd::ReadProduct, "read the product count or one product"},
    {Cmd::StatusPoll, "status poll"},
    {Cmd::ReadSystemBlock, "read the system parameter block"},
    {Cmd::DebugByte, "one-byte command of the debug page"},
    {Cmd::ReadProductField, "read one product field descriptor"},
    {Cmd::ReadProductStructure, "read the product structure"},
    {Cmd::ReadParTableList, "read the list of parameter tables"},
    {Cmd::WriteParTable, "write the values of one parameter table"},
    {Cmd::ReadParamDescriptor, "read one parameter descriptor"},
    {Cmd::StartEventLog, "start the event-log download"},
    {Cmd::ReadVersion, "read the device version"},
    {Cmd::ResetDevice, "reset the device"},
});

}  // namespace

std::span<const CommandRow> commandCatalogue() { return kRows; }

const CommandRow* findCommand(Cmd code) {
  for (const CommandRow& row : kRows)
    if (row.code == code) return &row;
  return nullptr;
}

}  // namespace vantor
