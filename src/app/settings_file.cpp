/*
 * Builds, checks and serializes the 42-byte settings record and reads and writes it as a file.
 * make fills the two text fields and then computes the check byte over them. encode and decode
 * place the fields at offsets 0, 1, 21 and 41. restoredLevel checks the check byte and the stamp.
 */
#include "app/settings_file.h"

#include <cstring>

#include "base/text_format.h"

namespace vantor {

std::string settingsStamp(const LocalTime& now) {
  // Two digits each for hour, day and month plus a four-digit year give 10 characters, which fits
  // the 20-byte stamp field with its NUL.
  return format("%02d%02d%02d%04d", now.hour, now.day, now.month, now.year);
}

std::string settingsPath(const std::string& dataDir, const std::string& caption) {
  // The directory is joined as is, so it must already end with a separator, as withTrailingSlash
  // ensures.
  return format("%s%s.ini", dataDir.c_str(), caption.c_str());
}

namespace {
// Zero-fills the field, then copies at most N - 1 bytes, so the last byte is always NUL. A
// 25-character host keeps its first 19.
template <size_t N>
void putText(std::array<uint8_t, N>& field, const std::string& text) {
  field.fill(0);
  const size_t n = std::min(text.size(), N - 1);
  std::memcpy(field.data(), text.data(), n);
}
}  // namespace

SettingsRecord SettingsRecord::make(uint8_t level, const std::string& host, const LocalTime& now) {
  SettingsRecord r;
  r.level = level;
  putText(r.host, host);
  putText(r.stamp, settingsStamp(now));
  r.check = r.computeCheck();
  return r;
}

// Sums the level and all 40 field bytes, padding zeros included, modulo 256; a sum of 300 gives
// 44.
uint8_t SettingsRecord::computeCheck() const {
  unsigned sum = level;
  for (uint8_t b : host) sum += b;
  for (uint8_t b : stamp) sum += b;
  return static_cast<uint8_t>(sum);
}

std::string SettingsRecord::hostText() const {
  const auto* p = reinterpret_cast<const char*>(host.data());
  // strnlen is bounded by the field, so a decoded field with no NUL yields all 20 bytes.
  return std::string(p, strnlen(p, host.size()));
}

uint8_t SettingsRecord::restoredLevel(const LocalTime& now) const {
  // Built the same way as a stored stamp, so equal hours give byte-equal fields.
  std::array<uint8_t, 20> current{};
  putText(current, settingsStamp(now));
  // The stored stamp is compared as text, up to its NUL.
  const bool sameHour =
      std::strncmp(reinterpret_cast<const char*>(stamp.data()),
                   reinterpret_cast<const char*>(current.data()), stamp.size()) == 0;
  // Any stored level other than 4 restores 0.
  return level == 4 && check == computeCheck() && sameHour ? 4 : 0;
}

std::optional<SettingsRecord> SettingsRecord::decode(const uint8_t* bytes, size_t size) {
  // Shorter input is refused. decode does not verify the check byte; restoredLevel does.
  if (size < kSize) return std::nullopt;
  SettingsRecord r;
  r.level = bytes[0];
  std::memcpy(r.host.data(), bytes + 1, r.host.size());
  std::memcpy(r.stamp.data(), bytes + 21, r.stamp.size());
  r.check = bytes[41];
  return r;
}

std::array<uint8_t, SettingsRecord::kSize> SettingsRecord::encode() const {
  std::array<uint8_t, kSize> out{};
  out[0] = level;
  std::memcpy(out.data() + 1, host.data(), host.size());
  std::memcpy(out.data() + 21, stamp.data(), stamp.size());
  out[41] = check;
  return out;
}

std::optional<SettingsRecord> readSettingsFile(const std::string& path) {
  std::string error;
  const std::optional<Bytes> bytes = readFileBytes(path, kSettingsFileLimit, error);
  // Any read failure gives no record; the reason is dropped.
  if (!bytes) return std::nullopt;
  return SettingsRecord::decode(bytes->data(), bytes->size());
}

bool writeSettingsFile(const std::string& path, const SettingsRecord& record, std::string* error) {
  const auto bytes = record.encode();
  std::string why;
  if (writeFileBytes(path, ByteView(bytes.data(), bytes.size()), why)) return true;
  if (error) *error = why;
  return false;
}

}  // namespace vantor
