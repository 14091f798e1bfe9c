/*
 * Words how a ValueSource's values are named in messages, by its kind.
 */
#include "base/value_source.h"

namespace vantor {

std::string ValueSource::values() const {
  switch (kind) {
    case Kind::File:
      return "the values from " + name;
    case Kind::Device:
      return "the values read from the device at " + at;
    case Kind::Defaults:
      return "their default values";
    case Kind::None:
      break;
  }
  return "the new values";
}

// Only a file source adds its load time; None falls to "the new values".
std::string ValueSource::described() const {
  return kind == Kind::File ? "the values loaded from " + name + " at " + at : values();
}

}  // namespace vantor
