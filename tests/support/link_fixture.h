#pragma once
// A Device on fake seams: the main socket, the side sockets and the timers are
// reachable by name, and the whole conversation can be checked byte for byte.
#include <gtest/gtest.h>

#include "app/device.h"
#include "support/fakes.h"

namespace vantor::test {

struct LinkFixture : ::testing::Test {
  FakeSeams seams;
  Device device{seams};

  // The connection's sockets, found by the port they were opened on.
  FakeSocket& lan2() { return seams.mainSocket(); }
  FakeSocket& portRec() { return seams.integratorSocket(); }
  FakeSocket& mobSock() { return seams.auxIntegratorSocket(); }
  // The connection makes its timers first, in this order.
  FakeTimer& relTim() { return *seams.timers.at(0); }
  FakeTimer& cmdTime() { return *seams.timers.at(1); }
  FakeTimer& reconnect() { return *seams.timers.at(2); }
  Shell& shell() { return device.shell; }

  FakeTimer& replyTim() { return *seams.timers.at(3); }
  // The timer that sends a queued request as soon as the action that queued
  // it returns (interval 0: the next turn of the event loop).
  FakeTimer& sendTim() { return *seams.timers.at(4); }
  // A reply timeout passes without a reply.
  void silence() {
    seams.clockImpl.nowMs += CommandChannel::kDefaultReplyTimeoutMs;
    replyTim().fire();
  }

  // Connects the main link and answers the version and status requests it
  // sends first, so the link is idle and no request awaits its reply.
  void connectMain() {
    device.connection.controls.host = "127.0.0.9";
    device.connection.LanOnClick();
    lan2().connect();
    lan2().receive(replyFrame(70, Bytes{0}));
    lan2().receive(replyFrame(51, Bytes(56, 0)));
    lan2().writes.clear();
    shell().statusBar = {"Rev", "Status", shell().statusBar[2]};
  }
  // Sends `code` as the next request and lets the device answer it with `payload`.
  void ask(int code, const Bytes& payload) {
    device.channel.queueCmd(static_cast<Cmd>(code));
    device.channel.sendNextCmd();
    lan2().writes.clear();
    lan2().receive(replyFrame(code, payload));
  }
  // The command codes of everything written to the main socket so far, taken.
  std::vector<int> sentCodes() {
    std::vector<int> codes;
    for (const Bytes& w : lan2().writes) codes.push_back(w.at(7));
    lan2().writes.clear();
    return codes;
  }
};

}  // namespace vantor::test
