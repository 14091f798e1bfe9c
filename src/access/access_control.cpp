/*
 * Turns a typed password into an access level and shows that level's name on the shell's status
 * panel. Levels 1–3 check three codes, which stay the built-in code until setDeviceCodes replaces
 * them, and level 4 checks a fixed code. Login and logout go through userChanged, which repaints
 * and then calls afterUserChange.
 */
#include "access/access_control.h"

namespace vantor {

namespace {
constexpr std::array<std::string_view, kMaxAccessLevel + 1> kNames = {
    "NO USER", "OPERATIONAL USER", "MAINTENANCE USER", "SERVICE USER", "$$$"};

std::string slotText(std::string_view code) {
  // Text ends at the first NUL and is then cut to kMaxCodeLength, so "1234\0junk" becomes "1234".
  code = code.substr(0, code.find('\0'));
  return std::string(code.substr(0, AccessControl::kMaxCodeLength));
}
}  // namespace

std::string_view accessLevelName(uint8_t level) {
  return level <= kMaxAccessLevel ? kNames[level] : "";
}

AccessControl::AccessControl(Shell& shell) : shell_(shell) {
  codes_.fill(std::string(kBuiltInCode));
}

void AccessControl::setLevel(uint8_t level) { level_ = level <= kMaxAccessLevel ? level : 0; }

void AccessControl::apply() {
  shell_.setStatus(StatusPanel::AccessLevel, std::string(accessLevelName(level_)));
  shell_.changed(Area::Access);
}

std::string_view AccessControl::code(uint8_t level) const {
  if (level >= 1 && level <= 3) return codes_[level - 1];
  if (level == 4) return kLevel4Code;
  return {};
}

void AccessControl::setDeviceCodes(std::string_view level1, std::string_view level2,
                                   std::string_view level3) {
  codes_ = {slotText(level1), slotText(level2), slotText(level3)};
}

uint8_t AccessControl::levelFor(std::string_view password) const {
  uint8_t granted = 0;
  // Later levels overwrite earlier ones, so a password matching several codes gets the highest;
  // empty codes never match, so an empty password yields 0.
  for (uint8_t level = 1; level <= kMaxAccessLevel; ++level) {
    const std::string_view c = code(level);
    if (!c.empty() && c == password) granted = level;
  }
  return granted;
}

bool AccessControl::FormDblClick() {
  // Returns true only when nobody is logged in; otherwise it logs out and returns false.
  if (level_ == 0) return true;
  level_ = 0;
  userChanged();
  return false;
}

void AccessControl::passwordDialogClosed(std::string_view password) {
  level_ = levelFor(password);
  userChanged();
}

void AccessControl::userChanged() {
  apply();
  if (afterUserChange) afterUserChange();
}

void AccessControl::mainDisconnected() {
  // A main disconnect drops any level below the top to 0 but skips afterUserChange.
  if (level_ >= kMaxAccessLevel) return;
  level_ = 0;
  apply();
}

}  // namespace vantor
