#pragma once
// Device texts in widgets: the device's bytes (Windows-1252, see
// base/device_text.h) shown as their characters, and typed text turned back
// into device bytes. A typed character the code page cannot hold is refused
// with DeviceTextRefused, naming the cell or field `where`, so runGuarded
// shows it and nothing reaches the device.
#include <QString>
#include <string>
#include <string_view>

namespace vantor {

QString fromDevice(std::string_view deviceBytes);
std::string toDevice(const QString& text, std::string_view where);

}  // namespace vantor
