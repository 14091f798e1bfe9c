/*
 * Maps each account text to its own byte slot in the 404-byte block and moves texts in and out of
 * those slots. slot() works out where a slot lies, and text() and setText() use it. read() and
 * write() copy the whole block to and from the link, so bytes outside every slot go back
 * unchanged. account() and accounts() build accounts from three text reads per user.
 */
#include "config/user_block.h"

#include <algorithm>
#include <stdexcept>

namespace vantor {

namespace {
// Logins take 10 × 6 = 60 bytes from 0, passwords 10 × 13 = 130 from 60 up to 190, and names 10 ×
// 21 = 210 from 190 up to 400, which leaves the last 4 bytes.
constexpr size_t kLoginsAt = 0, kLoginWidth = 6;
constexpr size_t kPasswordsAt = 60, kPasswordWidth = 13;
constexpr size_t kNamesAt = 190, kNameWidth = 21;
}  // namespace

UserBlock::Slot UserBlock::slot(Field field, size_t user) {
  // For example, the password of user 3 starts at 60 + 3 × 13 = 99, is 13 wide and keeps at most
  // 12 characters.
  if (user >= kUserCount) throw std::out_of_range("no such user");
  switch (field) {
    case Field::Login:
      return {kLoginsAt + user * kLoginWidth, kLoginWidth, UserAccount::kLoginMax};
    case Field::Password:
      return {kPasswordsAt + user * kPasswordWidth, kPasswordWidth, UserAccount::kPasswordMax};
    case Field::Name:
      break;
  }
  return {kNamesAt + user * kNameWidth, kNameWidth, UserAccount::kNameMax};
}

void UserBlock::read(PayloadReader& payload) {
  payload.require(kUserBlockSize);  // a short block leaves the accounts as they were
  for (size_t i = 0; i < kUserBlockSize; ++i) bytes_[i] = payload.u8(i);
}

void UserBlock::write(RequestWriter& out) const { out.putBytes(bytes_); }

std::string UserBlock::text(Field field, size_t user) const {
  const Slot s = slot(field, user);
  const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(s.offset);
  // A slot with no zero byte reads as its full width.
  const auto end = std::find(begin, begin + static_cast<std::ptrdiff_t>(s.width), uint8_t{0});
  return std::string(begin, end);
}

void UserBlock::setText(Field field, size_t user, std::string_view text) {
  const Slot s = slot(field, user);
  // The text is cut to one less than the slot's width, so the zero fill keeps a terminating zero;
  // "operator" as a login becomes "opera".
  const std::string_view kept = text.substr(0, std::min(text.size(), s.maxChars));
  std::fill_n(bytes_.begin() + static_cast<std::ptrdiff_t>(s.offset), s.width, uint8_t{0});
  std::copy(kept.begin(), kept.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(s.offset));
}

UserAccount UserBlock::account(size_t user) const {
  return {text(Field::Login, user), text(Field::Password, user), text(Field::Name, user)};
}

UserAccounts UserBlock::accounts() const {
  UserAccounts all;
  for (size_t i = 0; i < kUserCount; ++i) all[i] = account(i);
  return all;
}

}  // namespace vantor
