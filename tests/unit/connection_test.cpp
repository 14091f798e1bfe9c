/*
 * Tests the connection page by driving LinkFixture's fake sockets and timers. The sockets are lan2
 * (the main link), portRec and mobSock. The timers are relTim (the poll), reconnect and cmdTime.
 * Each test clicks a page control or makes a socket connect, fail or close by peer. It then checks
 * the shell's error-bar panels, memo lines and timer states. Panel 6 holds the link-error count,
 * which is shared by all three sockets.
 */
#include <gtest/gtest.h>

#include "support/link_fixture.h"

using namespace vantor;
using namespace vantor::test;

using ConnectionTest = LinkFixture;

TEST_F(ConnectionTest, ConnectLogsAndShowsTheMasterState) {
  device.connection.controls.host = "127.0.0.9";
  device.connection.LanOnClick();
  lan2().connect();
  // After the click and the connect, memo1 holds exactly these three lines, in this order.
  EXPECT_EQ(shell().errorBar[0], "Conect Master");
  EXPECT_EQ(std::vector<std::string>(shell().memo1.begin(), shell().memo1.end()),
            (std::vector<std::string>{"C..ing", "Conect Master", "50123"}));
  EXPECT_TRUE(relTim().enabled());
}

TEST_F(ConnectionTest, ErrorClosesAllSocketsCountsOnceAndReconnectsAfterASecond) {
  device.connection.controls.host = "127.0.0.9";
  device.connection.controls.recOpen = true;
  device.connection.LanOnClick();
  // With recOpen set, the side socket opens on kIntegratorPort at the same host as the main link.
  ASSERT_NE(seams.findOn(kIntegratorPort, "127.0.0.9"), nullptr);
  EXPECT_EQ(seams.findOn(kAuxIntegratorPort), nullptr);  // not chosen
  // Each round checks that one failure closes both open sockets and adds one to the count in panel
  // 6. It also arms a one-second reconnect. Firing that reconnect disarms it and reopens both
  // sockets at the same host, so three rounds leave the counter at 3.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    lan2().fail();
    EXPECT_EQ(shell().errorBar[1], "Fail Master");
    EXPECT_EQ(shell().errorBar[6], std::to_string(attempt));
    EXPECT_EQ(lan2().state, FakeSocket::State::Closed);
    EXPECT_EQ(portRec().state, FakeSocket::State::Closed);
    EXPECT_TRUE(reconnect().enabled());
    EXPECT_EQ(reconnect().interval(), 1000);
    reconnect().fire();
    EXPECT_FALSE(reconnect().enabled());
    EXPECT_EQ(lan2().state, FakeSocket::State::Opening);
    EXPECT_EQ(portRec().state, FakeSocket::State::Opening);
    EXPECT_EQ(lan2().host, "127.0.0.9");
  }
  EXPECT_EQ(device.connection.linkErrCount(), 3);
}

TEST_F(ConnectionTest, SideSocketErrorsHaveTheirOwnTextsAndShareTheCounter) {
  device.connection.controls.host = "127.0.0.9";
  device.connection.controls.recOpen = device.connection.controls.mobOpen = true;
  device.connection.LanOnClick();
  portRec().connect();
  EXPECT_EQ(shell().errorBar[2], "Conect Slave");
  mobSock().connect();
  EXPECT_EQ(shell().errorBar[4], "Conect Mob");
  // A side failure writes its own Fail text and marks both side sockets disconnected. It also
  // closes the main socket, as checked below.
  portRec().fail();
  EXPECT_EQ(shell().errorBar[3], "Fail Slave");
  EXPECT_EQ(shell().errorBar[2], "Sconect Slave");
  EXPECT_EQ(shell().errorBar[4], "Sconect Mob");
  reconnect().fire();
  mobSock().fail();
  EXPECT_EQ(shell().errorBar[5], "Fail Mob");
  // The count reads 2 here: one from portRec's failure and one from mobSock's.
  EXPECT_EQ(shell().errorBar[6], "2");
  EXPECT_EQ(lan2().state, FakeSocket::State::Closed);
}

// "Disconnect" means disconnected: a reconnect armed by an earlier error does not
// fire after it, and nothing opens until "Connect".
TEST_F(ConnectionTest, DisconnectStopsThePollAndAPendingReconnect) {
  connectMain();
  // These flags are set by hand so the test can see that a main-link failure clears both of them.
  device.tablesLoaded = device.productsLoaded = true;
  lan2().fail();
  EXPECT_EQ(shell().errorBar[0], "Sconect Master");
  EXPECT_FALSE(device.tablesLoaded);
  EXPECT_FALSE(device.productsLoaded);
  EXPECT_TRUE(reconnect().enabled());
  device.connection.LanOffClick();
  EXPECT_FALSE(relTim().enabled());
  EXPECT_FALSE(reconnect().enabled());
  // Firing by hand after the disconnect must still leave the main socket closed.
  reconnect().fire();
  EXPECT_EQ(lan2().state, FakeSocket::State::Closed);
  device.connection.LanOnClick();
  EXPECT_EQ(lan2().state, FakeSocket::State::Opening);
}

TEST_F(ConnectionTest, PollModesSetThePeriodAndQueueTheirCommand) {
  connectMain();
  cmdTime().fire();
  struct Case {
    PollMode mode;
    int period;
    std::vector<int> sent;
  } cases[] = {{PollMode::Off, 1000, {}}, {PollMode::Deb, 1000, {51}}, {PollMode::Peso, 250, {14}}};
  for (const Case& c : cases) {
    device.connection.SelAutoClick(c.mode);
    EXPECT_EQ(relTim().interval(), c.period);
    relTim().fire();
    EXPECT_EQ(sentCodes(), c.sent);
    EXPECT_EQ(shell().debFl, c.mode == PollMode::Off ? Colour::ButtonFace : Colour::Red);
    EXPECT_EQ(shell().msFl, shell().debFl);
    // Each sent command gets a 56-byte zero reply, and cmdTime is fired again before the next case
    // is checked.
    for (int code : c.sent) lan2().receive(replyFrame(code, Bytes(56, 0)));
    cmdTime().setEnabled(true);
    cmdTime().fire();
  }
}

TEST_F(ConnectionTest, BarSimTakesTheTrackBarPositionOnlyWhenSelected) {
  int barSimTicks = 0;
  device.connection.hooks.barSimTick.connect([&] { ++barSimTicks; });
  // The track bar's position is shown in label3 even while BarSim is not selected.
  device.connection.SpeedClkChange(250);
  EXPECT_EQ(device.connection.controls.label3, "250");
  device.connection.SelAutoClick(PollMode::BarSim);
  EXPECT_EQ(relTim().interval(), 250);
  device.connection.SpeedClkChange(1500);
  // Moving the bar to 1500 while BarSim is already selected leaves the poll period at 250.
  EXPECT_EQ(relTim().interval(), 250);
  relTim().fire();
  EXPECT_EQ(barSimTicks, 1);
  // Connect puts the mode back to "Off" and its period to a second.
  device.connection.LanOnClick();
  EXPECT_EQ(device.connection.controls.selAuto, PollMode::Off);
  EXPECT_EQ(relTim().interval(), 1000);
}

TEST_F(ConnectionTest, ResetQueuesABareCommand82) {
  connectMain();
  // The queue is cleared so the only write is the reset frame: 11 bytes with 0x52 (82) at index 7.
  device.channel.clearQueue();
  device.connection.ResetClick();
  relTim().fire();
  ASSERT_EQ(lan2().writes.size(), 1u);
  EXPECT_EQ(lan2().writes[0].size(), 11u);
  EXPECT_EQ(lan2().writes[0][7], 0x52);
}

TEST_F(ConnectionTest, ConnectDropsAPartialReplyLeftFromTheLastConnection) {
  connectMain();
  // This is a seven-byte fragment of a reply. If it were kept across the reconnect, the 70 reply
  // below would not put "A" in status panel 0.
  lan2().receive(hex("02 00 01 00 01 00 05"));
  lan2().fail();
  reconnect().fire();
  lan2().connect();
  lan2().writes.clear();
  lan2().receive(replyFrame(70, hex("41 00")));
  EXPECT_EQ(shell().statusBar[0], "A");
}

// The device drops the integrator ports on purpose; that is a disconnect, not a link
// error: the main link, the counter and the access level stay as they are.
TEST_F(ConnectionTest, ARemoteCloseOfASideSocketIsADisconnectButOfTheMainSocketAnError) {
  device.connection.controls.host = "127.0.0.9";
  device.connection.controls.recOpen = device.connection.controls.mobOpen = true;
  device.connection.LanOnClick();
  lan2().connect();
  portRec().connect();
  mobSock().connect();
  // The codes make "mt" the level-2 code, entered through the password dialog that FormDblClick
  // opens.
  device.access.setDeviceCodes("op", "mt", "sv");
  device.access.FormDblClick();
  device.access.passwordDialogClosed("mt");
  ASSERT_EQ(device.access.level(), 2);
  portRec().closeByPeer();
  mobSock().closeByPeer();
  EXPECT_EQ(shell().errorBar[2], "Sconect Slave");
  EXPECT_EQ(shell().errorBar[4], "Sconect Mob");
  // A peer close of a side socket leaves the Fail panels and the counter empty.
  EXPECT_EQ(shell().errorBar[3], "");
  EXPECT_EQ(shell().errorBar[5], "");
  EXPECT_EQ(shell().errorBar[6], "");
  EXPECT_TRUE(lan2().connected());
  EXPECT_FALSE(reconnect().enabled());
  EXPECT_EQ(device.access.level(), 2);

  // The same kind of close on the main socket counts as a link error and arms the reconnect.
  lan2().closeByPeer();
  EXPECT_EQ(shell().errorBar[1], "Fail Master");
  EXPECT_EQ(shell().errorBar[6], "1");
  EXPECT_TRUE(reconnect().enabled());
}

// A device that stops answering while connected is reported after three reply
// timeouts in a row; the indicator stays red until it answers again.
TEST_F(ConnectionTest, ADeviceThatFallsSilentIsReportedUntilItAnswersAgain) {
  connectMain();
  device.channel.queueCmd(Cmd::StatusPoll);
  device.channel.queueCmd(Cmd::StatusPoll);
  device.channel.sendNextCmd();
  silence();
  silence();  // the first request ends: two silences
  EXPECT_EQ(shell().errorBar[0], "Conect Master");
  silence();  // the second request's first silence: three in a row
  EXPECT_EQ(shell().errorBar[0], "No reply");
  EXPECT_EQ(shell().debFl, Colour::Red);
  // A cmdTime tick while the device is silent does not clear the red indicator.
  cmdTime().setEnabled(true);
  cmdTime().fire();
  EXPECT_EQ(shell().debFl, Colour::Red);  // stays red
  // One 51 reply restores the text and turns the indicator green. The next cmdTime tick returns it
  // to ButtonFace.
  lan2().receive(replyFrame(51, Bytes(56, 0)));
  EXPECT_EQ(shell().errorBar[0], "Conect Master");
  EXPECT_EQ(shell().debFl, Colour::Green);
  cmdTime().fire();
  EXPECT_EQ(shell().debFl, Colour::ButtonFace);
}
