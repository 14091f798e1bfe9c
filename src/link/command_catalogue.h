#pragma once
// Every command code of the main port and what it is for. Which feature builds a
// request or handles a reply is bound by the composition root; a code without a
// builder goes out as a bare frame, a reply without a handler only advances the
// queue.
#include <span>
#include <string>

#include "link/command_code.h"

namespace vantor {

struct CommandRow {
  Cmd code;
  const char* purpose;
  const char* operation;  // what a message calls it: "the RAM write"
};

std::span<const CommandRow> commandCatalogue();

// The row of a code, or nullptr for a code not in the catalogue.
const CommandRow* findCommand(Cmd code);

// "the device refused the RAM write (command 10)"; a code without a row is
// named by its number only.
std::string refusalText(Cmd code);

}  // namespace vantor
