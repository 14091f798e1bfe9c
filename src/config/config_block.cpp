/*
 * Holds the fixed table of the six configuration blocks: names, grid, buttons, read and write
 * commands, value counts and row names. It offers lookups by BlockId and by command code, and
 * builds the all-zero starting values.
 */
#include "config/config_block.h"

namespace vantor {

namespace {

// There are 30 names for the 30 Sys values. Some names repeat as rows of the grid; for example,
// fator_correcao fills five rows.
constexpr const char* kSysRows[] = {"Lingua",
                                    "procura_zero",
                                    "menor_peso",
                                    "FiltroSW",
                                    "TimeOutCalc",
                                    "Scala",
                                    "QtdPesoMedia",
                                    "instante_pesagem",
                                    "delta",
                                    "ModeRej",
                                    "TimerSensorRej",
                                    "tempo_acionamento",
                                    "tempo_acionado",
                                    "Aplicador",
                                    "etiquetador_atraso",
                                    "etiquetador_acionado",
                                    "PesagemEstatica",
                                    "TimerStopEstera",
                                    "TimerRetartEstera",
                                    "alg_pesagem",
                                    "fator_correcao",
                                    "fator_correcao",
                                    "fator_correcao",
                                    "fator_correcao",
                                    "fator_correcao",
                                    "Time_correcao",
                                    "Time_correcao",
                                    "Time_correcao",
                                    "aponta_acima_peso",
                                    "tipo_rejeito"};
constexpr const char* kAd104Rows[] = {"ParamPesoCal", "ASF", "rsnQX", "ICR",  "OverWgt",
                                      "Debug",        "FMD", "HSM",   "rsnB", "Offset"};
constexpr const char* kZeroRows[] = {"Delta",        "ValidFaixa",  "QtdPesoMedia",
                                     "MagnitudeDiv", "StepInvilup", "GapInvilup"};
constexpr const char* kCommRows[] = {"HBMPort",
                                     "BarCodePorts0",
                                     "BarCodePorts1",
                                     "BarCodeBauds0",
                                     "BarCodeBauds1",
                                     "BarCodeChFimPacotes0",
                                     "BarCodeChFimPacotes1",
                                     "PrintBaud",
                                     "PrintChFimPacote",
                                     "PrintOn",
                                     "PrintMode",
                                     "BarReadON"};
// There are 18 row names, one for each ProdPar value.
constexpr const char* kProdRows[] = {
    "ServerON", "DayLoProdDate", "DayHiProdDate", "SerialGen", "TimeResetFila", "MaxFila",
    "DirCode",  "LenCodeProd",   "IniCodeProd",   "LenSerNum", "IniSerNum",     "LenSSCC",
    "IniSSCC",  "IniDataProd",   "LenBC",         "TestBCC",   "DataRend",      "TerminalID"};
constexpr const char* kSorterRows[] = {"Aux2_3_ON",       "AcionamentoAux0", "AcionamentoAux1",
                                       "AcionamentoAux2", "AcionadoAux0",    "AcionadoAux1",
                                       "AcionadoAux2"};

// In BlockId order. ZeroBlock has two values more than rows: they travel
// along unchanged from the last read or file load.
const BlockLayout kLayouts[] = {
    {BlockId::Sys, "SysBlock", "SysPar", "GetSys", "SetSys", Cmd::ReadSystemBlock,
     Cmd::WriteSystemBlock, 30, kSysRows},
    {BlockId::Ad104, "Ad104Block", "Ad104Par", "GetHBM", "SetHBM", Cmd::ReadWeighingBlock,
     Cmd::WriteWeighingBlock, 10, kAd104Rows},
    {BlockId::Zero, "ZeroBlock", "ZeroPar", "GetZero", "SetZero", Cmd::ReadZeroBlock,
     Cmd::WriteZeroBlock, 8, kZeroRows},
    {BlockId::Comm, "CommBlock", "CommPar", "GetComm", "SetComm", Cmd::ReadCommBlock,
     Cmd::WriteCommBlock, 12, kCommRows},
    {BlockId::ProdPar, "ProdParBlock", "ProdPar", "GetProd", "SetProd", Cmd::ReadProductBlock,
     Cmd::WriteProductBlock, 18, kProdRows},
    {BlockId::Sorter, "SorterBlock", "SorterPar", "GetSorter", "SetSorter", Cmd::ReadSorterBlock,
     Cmd::WriteSorterBlock, 7, kSorterRows},
};
// Keeps the table the same length as the enum's count, so blockLayout's direct index stays inside
// it.
static_assert(std::size(kLayouts) == kBlockCount);

}  // namespace

std::span<const BlockLayout> blockLayouts() { return kLayouts; }

// Indexes directly, so kLayouts must stay in the order of the BlockId enumerators; reordering
// either one makes every lookup return the wrong block.
const BlockLayout& blockLayout(BlockId id) { return kLayouts[index(id)]; }

// A linear search over six entries. nullptr means the code belongs to no block, and callers use
// that to ignore other replies.
const BlockLayout* blockByReadCode(Cmd code) {
  for (const BlockLayout& s : kLayouts)
    if (s.readCode == code) return &s;
  return nullptr;
}

// The same search over the write commands. A code is never both a read and a write code here, so
// at most one of the two lookups matches.
const BlockLayout* blockByWriteCode(Cmd code) {
  for (const BlockLayout& s : kLayouts)
    if (s.writeCode == code) return &s;
  return nullptr;
}

BlockValues zeroedBlocks() {
  BlockValues v;
  // Each vector is sized by the value count, not by the row count: ZeroBlock gets 8 zeros for its
  // 6 rows.
  for (const BlockLayout& s : kLayouts) v[index(s.id)].assign(s.values, 0);
  return v;
}

}  // namespace vantor
