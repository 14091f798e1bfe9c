/*
 * Converts between device bytes and QString through UCS-4 code points; decodeDeviceText and
 * deviceTextOrThrow do the code page work.
 */
#include "ui/device_qstring.h"

#include <QList>

#include "base/device_text.h"

namespace vantor {

QString fromDevice(std::string_view deviceBytes) {
  const std::u32string chars = decodeDeviceText(deviceBytes);
  return QString::fromUcs4(chars.data(), static_cast<qsizetype>(chars.size()));
}

std::string toDevice(const QString& text, std::string_view where) {
  const QList<uint> codes = text.toUcs4();
  // Each uint code point is widened into char32_t.
  const std::u32string chars(codes.begin(), codes.end());
  return deviceTextOrThrow(chars, where);
}

}  // namespace vantor
