/*
 * Builds the tool's features and wires them together. The constructor connects the connection's
 * events and the callbacks between features, bindCommands registers which feature writes each
 * command's request and which handles its reply on the channel, and mainDisconnected passes the
 * end of the main connection on to the features.
 */
#include "app/device.h"

namespace vantor {

// Members are initialised in the header's declaration order, which this list follows: capture
// wraps the platform, seams wraps capture, and channel needs seams' clock, so reordering the
// header's members would hand them unbuilt objects.
Device::Device(Seams& platform)
    : capture(platform),
      seams(capture, shell),
      channel(shell, seams.clock()),
      connection(shell, channel, seams),
      liveStatus(shell, channel),
      access(shell) {
  bindCommands();
  connection.hooks.mainDisconnected.connect([this] { mainDisconnected(); });
  connection.hooks.mainConnected.connect([this] {
    terminal.mainConnected();
    parTables.mainConnected();
    configBlocks.mainConnected();
    products.mainConnected();
    qx3Panel.reset();  // the connect emptied the queue: no module answer is coming
  });
  // The tables ask for the current level at each call, and the codes read from the device replace
  // the level 1–3 passwords.
  parTables.accessLevel = [this] { return access.level(); };
  parTables.onAccessCodes = [this](const std::array<std::string, 3>& codes) {
    access.setDeviceCodes(codes[0], codes[1], codes[2]);
  };
  // The label printer hears of label requests and their answers only through the integrator.
  integrator.onLabelRequested = [this] { labelPrinter.labelRequested(); };
  integrator.onLabelAnswer = [this](bool accepted) { labelPrinter.labelAnswered(accepted); };
  userLogins.queueMessage = [this](int32_t code) { integrator.queueMessage(code); };
  // The integrator answers kMessageCode with the selected account's message, and userLogins queues
  // it through queueMessage.
  integrator.bindMessage(
      UserLogins::kMessageCode, [this] { return userLogins.selectedAccountMessage(); },
      UserLogins::kMessageShown);
  access.afterUserChange = [this] {
    // Reacts only while tables are loaded, so a level change with no tables loaded does not reach
    // parTables.
    if (tablesLoaded) parTables.accessLevelChanged();
  };
}

// Which feature writes each request and handles each reply. A code missing here
// goes out as a bare frame, and its reply only advances the queue.
void Device::bindCommands() {
  struct Binding {
    Cmd code;
    CommandFeature* request;
    CommandFeature* reply;
  };
  // A feature can own the request but not the reply, as DebugByte and the simulated weight and
  // barcode do, or the reply but not the request, as the status polls and most reads do.
  const Binding bindings[] = {
      {Cmd::ReplyCodeOnly, nullptr, &liveStatus},
      {Cmd::StatusPoll, nullptr, &liveStatus},
      {Cmd::ReadVersion, nullptr, &liveStatus},
      {Cmd::ReadParTableList, nullptr, &parTables},
      {Cmd::WriteParTable, &parTables, &parTables},
      {Cmd::ReadParamDescriptor, &parTables, &parTables},
      {Cmd::WriteSystemBlock, &configBlocks, &configBlocks},
      {Cmd::WriteWeighingBlock, &configBlocks, &configBlocks},
      {Cmd::WriteCommBlock, &configBlocks, &configBlocks},
      {Cmd::WriteProductBlock, &configBlocks, &configBlocks},
      {Cmd::WriteZeroBlock, &configBlocks, &configBlocks},
      {Cmd::WriteSorterBlock, &configBlocks, &configBlocks},
      {Cmd::ReadWeighingBlock, nullptr, &configBlocks},
      {Cmd::ReadCommBlock, nullptr, &configBlocks},
      {Cmd::ReadProductBlock, nullptr, &configBlocks},
      {Cmd::ReadZeroBlock, nullptr, &configBlocks},
      {Cmd::ReadSorterBlock, nullptr, &configBlocks},
      {Cmd::ReadSystemBlock, nullptr, &configBlocks},
      {Cmd::ReadWeighingCounters, nullptr, &pesoCounters},
      {Cmd::ReadSerialRx, &clockSerial, &clockSerial},
      {Cmd::SendSerialString, &clockSerial, &clockSerial},
      {Cmd::SetClock, &clockSerial, &clockSerial},
      {Cmd::ReadClock, nullptr, &clockSerial},
      {Cmd::ReadTerminalDisplay, nullptr, &terminal},
      {Cmd::PressTerminalKey, &terminal, &terminal},
      {Cmd::StartEventLog, nullptr, &eventLog},
      {Cmd::ReadEventLogBlock, &eventLog, &eventLog},
      {Cmd::ReadRamWord, &memoryAccess, &memoryAccess},
      {Cmd::WriteRamWord, &memoryAccess, &memoryAccess},
      {Cmd::ReadEeprom, &memoryAccess, &memoryAccess},
      {Cmd::WriteEeprom, &memoryAccess, &memoryAccess},
      {Cmd::ReadBarcodeBuffer, nullptr, &memoryAccess},
      {Cmd::DebugByte, &auxSocket, nullptr},
      {Cmd::RejectSelectedWeight, &integrator, nullptr},
      {Cmd::QuerySelectedWeight, &integrator, &integrator},
      {Cmd::SendLabelChunk, &labelPrinter, &labelPrinter},
      {Cmd::FinishLabel, &labelPrinter, &labelPrinter},
      {Cmd::ReadLabelValidity, nullptr, &labelPrinter},
      {Cmd::ReadLabelErrorTexts, nullptr, &labelPrinter},
      {Cmd::WriteLabelErrorTexts, &labelPrinter, &labelPrinter},
      {Cmd::WriteProduct, &products, &products},
      {Cmd::ReadProduct, &products, &products},
      {Cmd::ReadProductField, &products, &products},
      {Cmd::ReadProductStructure, nullptr, &products},
      {Cmd::WeightTrace, nullptr, &weightTrace},
      {Cmd::SetSimulatedWeight, &lineSimulator, nullptr},
      {Cmd::SendSimulatedBarcode, &lineSimulator, nullptr},
      {Cmd::ReadUserLogins, nullptr, &userLogins},
      {Cmd::WriteUserLogins, &userLogins, &userLogins},
  };
  for (const Binding& b : bindings) {
    if (b.request) channel.bindRequest(b.code, b.request);
    if (b.reply) channel.bindReply(b.code, b.reply);
  }
}

void Device::mainDisconnected() {
  parTables.mainDisconnected();
  configBlocks.mainDisconnected();
  products.mainDisconnected();
  liveStatus.mainDisconnected();
  eventLog.mainDisconnected();
  memoryAccess.mainDisconnected();
  tablesLoaded = false;
  productsLoaded = false;
  // access drops the level here without calling afterUserChange, and tablesLoaded is already
  // false, so the tables are not told of this change.
  access.mainDisconnected();
  terminal.mainDisconnected();
  clockSerial.mainDisconnected();
  userLogins.mainDisconnected();
  labelPrinter.mainDisconnected();
}

}  // namespace vantor
