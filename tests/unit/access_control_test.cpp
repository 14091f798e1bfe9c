/*
 * Checks how AccessControl sets the access level. The tests cover the name shown for each level,
 * which password gives which level from the built-in and device-sent codes, and how setting,
 * applying, a double-click login or logout and a lost main link change the level. They also check
 * status panel 2 and the Access change signal. Watched pairs one AccessControl with a Shell and
 * records every area the shell reports as changed, so a test can tell whether apply() ran.
 */
#include "access/access_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/device.h"
#include "support/fakes.h"

using namespace vantor;

namespace {

// The Shell is declared before access because members are built in declaration order, and access
// is built on the shell.
struct Watched {
  Shell shell;
  std::vector<Area> changes;
  AccessControl access{shell};
  Watched() {
    shell.onChange.connect([this](Area a) { changes.push_back(a); });
  }
  // True once any change recorded since construction, or since the last clear of changes, named
  // Area::Access.
  bool accessApplied() const {
    for (Area a : changes)
      if (a == Area::Access) return true;
    return false;
  }
};

}  // namespace

TEST(AccessLevelName, NamesOfTheFiveLevels) {
  EXPECT_EQ(accessLevelName(0), "NO USER");
  EXPECT_EQ(accessLevelName(1), "OPERATIONAL USER");
  EXPECT_EQ(accessLevelName(2), "MAINTENANCE USER");
  EXPECT_EQ(accessLevelName(3), "SERVICE USER");
  EXPECT_EQ(accessLevelName(4), "$$$");
  // A level past 4 has an empty name.
  EXPECT_EQ(accessLevelName(5), "");
  for (uint8_t l = 0; l <= 4; ++l)
    EXPECT_LT(accessLevelName(l).size(), 20u) << "fits a 20-byte slot";
}

TEST(AccessControl, StartsAtLevelZeroWithTheBuiltInCodes) {
  Watched w;
  EXPECT_EQ(w.access.level(), 0);
  for (uint8_t l = 1; l <= 4; ++l) EXPECT_EQ(w.access.code(l), "Velmor") << int(l);
  EXPECT_EQ(w.access.code(0), "");
  EXPECT_EQ(w.access.code(5), "");
}

// Each case starts from a fresh Watched, so no codes carry over between cases. The expected levels
// show these rules: a password must equal a code exactly, device codes replace the built-in codes
// of levels 1 to 3 while level 4 keeps its own, and the highest matching level wins. An empty code
// matches nothing, and a device code is compared only up to its first zero byte and its first 9
// characters.
TEST(AccessControl, LoginDecision) {
  struct Case {
    const char* what;
    std::vector<std::string> deviceCodes;  // empty: none sent yet
    std::string password;
    uint8_t level;
  };
  const std::vector<Case> cases = {
      {"built-in codes: all four equal, the last wins", {}, "Velmor", 4},
      {"wrong case", {}, "velmor", 0},
      {"prefix only", {}, "Velm", 0},
      {"longer text", {}, "Velmor ", 0},
      {"empty password against built-in codes", {}, "", 0},
      {"device code of level 1", {"op1", "mnt2", "srv3"}, "op1", 1},
      {"device code of level 2", {"op1", "mnt2", "srv3"}, "mnt2", 2},
      {"device code of level 3", {"op1", "mnt2", "srv3"}, "srv3", 3},
      {"level 4 code after device codes", {"op1", "mnt2", "srv3"}, "Velmor", 4},
      {"old built-in code no longer opens level 1", {"op1", "mnt2", "srv3"}, "Velmorx", 0},
      {"equal codes of 1 and 2: the higher wins", {"same", "same", "srv3"}, "same", 2},
      {"device code equal to level 4's: level 4", {"Velmor", "b", "c"}, "Velmor", 4},
      {"empty device code never matches an empty password", {"", "", ""}, "", 0},
      {"empty code of level 1 leaves level 2 reachable", {"", "two", ""}, "two", 2},
      {"code cut at its first zero byte", {std::string("ab\0cd", 5), "x", "y"}, "ab", 1},
      {"code cut to 9 characters", {"1234567890", "x", "y"}, "123456789", 1},
      {"the full 10 characters do not match", {"1234567890", "x", "y"}, "1234567890", 0},
  };
  for (const Case& c : cases) {
    Watched w;
    // An empty list keeps the built-in codes; otherwise all three device codes are set at once.
    if (!c.deviceCodes.empty())
      w.access.setDeviceCodes(c.deviceCodes[0], c.deviceCodes[1], c.deviceCodes[2]);
    EXPECT_EQ(w.access.levelFor(c.password), c.level) << c.what;
  }
}

TEST(AccessControl, ApplyWritesTheNameIntoStatusPanel2AndAsksForTheTable) {
  Watched w;
  w.access.setLevel(3);
  EXPECT_TRUE(w.shell.statusBar[2].empty()) << "setting alone does not apply";
  w.access.apply();
  EXPECT_EQ(w.shell.statusBar[2], "SERVICE USER");
  EXPECT_TRUE(w.accessApplied());
}

// An out-of-range level is not ignored: it replaces the level 4 set before it with 0.
TEST(AccessControl, ALevelAboveFourIsTakenAsZero) {
  Watched w;
  w.access.setLevel(4);
  w.access.setLevel(9);
  EXPECT_EQ(w.access.level(), 0);
}

// FormDblClick returns true when it opens the password dialog; the level changes only in
// passwordDialogClosed.
TEST(AccessControl, DoubleClickAtLevelZeroAsksForThePassword) {
  Watched w;
  EXPECT_TRUE(w.access.FormDblClick());
  EXPECT_FALSE(w.accessApplied()) << "nothing changes before the dialog closes";
  w.access.passwordDialogClosed("Velmor");
  EXPECT_EQ(w.access.level(), 4);
  EXPECT_EQ(w.shell.statusBar[2], "$$$");
}

// At a level above zero the same double-click returns false and logs out to level 0 at once,
// applying it. changes is cleared first so that the Access signal checked at the end comes from
// the logout.
TEST(AccessControl, DoubleClickAboveZeroLogsOutWithoutTheDialog) {
  Watched w;
  w.access.setDeviceCodes("a", "b", "c");
  ASSERT_TRUE(w.access.FormDblClick());
  w.access.passwordDialogClosed("b");
  ASSERT_EQ(w.access.level(), 2);
  EXPECT_EQ(w.shell.statusBar[2], "MAINTENANCE USER");
  w.changes.clear();
  EXPECT_FALSE(w.access.FormDblClick());
  EXPECT_EQ(w.access.level(), 0);
  EXPECT_EQ(w.shell.statusBar[2], "NO USER");
  EXPECT_TRUE(w.accessApplied());
}

// A wrong password ends at level 0 and leaves error bar 1 empty.
TEST(AccessControl, AWrongPasswordGivesLevelZeroSilently) {
  Watched w;
  w.access.FormDblClick();
  w.access.passwordDialogClosed("nope");
  EXPECT_EQ(w.access.level(), 0);
  EXPECT_EQ(w.shell.statusBar[2], "NO USER");
  EXPECT_TRUE(w.shell.errorBar[1].empty());
}

// afterUserChange runs after the new level is in place, both on a login and on a logout, but not
// when the dialog opens. seen starts at 99 so a hook that never ran cannot pass.
TEST(AccessControl, TheUserChangeHookRunsAfterLoginAndLogout) {
  Watched w;
  int calls = 0;
  uint8_t seen = 99;
  w.access.afterUserChange = [&] {
    ++calls;
    seen = w.access.level();
  };
  w.access.FormDblClick();
  EXPECT_EQ(calls, 0);
  w.access.passwordDialogClosed("Velmor");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, 4);
  w.access.FormDblClick();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(seen, 0);
}

// Only level 4 survives mainDisconnected; for levels 0 to 3 panel 2 is rewritten to the level 0
// name as well.
TEST(AccessControl, DisconnectDropsLevelsOneToThreeAndKeepsFour) {
  for (uint8_t level = 0; level <= 4; ++level) {
    Watched w;
    w.access.setLevel(level);
    w.access.mainDisconnected();
    EXPECT_EQ(w.access.level(), level == 4 ? 4 : 0) << int(level);
    if (level < 4) {
      EXPECT_EQ(w.shell.statusBar[2], "NO USER");
    }
  }
}

// mainDisconnected resets the level but keeps the stored device codes.
TEST(AccessControl, DeviceCodesSurviveADisconnect) {
  Watched w;
  w.access.setDeviceCodes("a", "b", "c");
  w.access.mainDisconnected();
  EXPECT_EQ(w.access.code(2), "b");
}

// The same rule through a Device on fake sockets: LanOnClick opens the main socket, and a close
// after connect() counts as the link ending. The second round reconnects and shows level 4 kept
// across the close.
TEST(AccessControl, TheDeviceDisconnectEventDropsTheLevel) {
  test::FakeSeams seams;
  Device device(seams);
  device.connection.controls.host = "127.0.0.9";
  device.connection.LanOnClick();
  auto& lan2 = seams.mainSocket();
  lan2.connect();
  device.access.setLevel(3);
  lan2.close();  // the established link ends
  EXPECT_EQ(device.access.level(), 0);
  EXPECT_EQ(device.shell.statusBar[2], "NO USER");
  EXPECT_EQ(device.shell.errorBar[0], "Sconect Master");

  device.connection.LanOnClick();
  lan2.connect();
  device.access.setLevel(4);
  lan2.close();
  EXPECT_EQ(device.access.level(), 4);
}
