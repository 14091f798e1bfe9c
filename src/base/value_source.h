#pragma once
// Where the values a write puts on the device came from: a file loaded at a
// given time, the device's own read, the defaults. A write's confirmation and
// the notice of a write that stopped both name it, so a technician knows what
// a retry would write.
#include <string>

namespace vantor {

struct ValueSource {
  enum class Kind { None, File, Device, Defaults };
  Kind kind = Kind::None;
  std::string name;  // the file's name
  std::string at;    // when it was loaded or read: "14:02"

  static ValueSource file(std::string name, std::string at) {
    return {Kind::File, std::move(name), std::move(at)};
  }
  static ValueSource device(std::string at) { return {Kind::Device, {}, std::move(at)}; }
  static ValueSource defaults() { return {Kind::Defaults, {}, {}}; }

  // What written steps hold: "the values from bump.txt", "the values read
  // from the device at 14:02", "their default values", "the new values".
  std::string values() const;
  // Where they came from and when, for a confirmation: "the values loaded
  // from bump.txt at 14:02", else as values().
  std::string described() const;
};

}  // namespace vantor
