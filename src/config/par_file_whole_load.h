#pragma once
// A parameter file taken whole or not at all. The window loads what it can of
// a file; a script or a snapshot restore must not write a device from a file
// that was only partly understood.
#include <string>
#include <vector>

#include "config/par_table_file_group.h"

namespace vantor {

struct WholeParFileLoad {
  bool loaded = false;
  std::vector<std::string> messages;  // what the reader added to Memo7
  // Why nothing may be written, when not loaded: "Invalid File", "Invalid
  // File: line 3 holds a CR not followed by LF ...", "N lines would not load,
  // the first: LINE", or "the file is incomplete: " and what it did not hold
  // ("line 9 has no line end: the file is cut short; 0 Pesagem: 3 of its 5
  // parameters in the file; not in the file: 1 Vazia, 2 Servico").
  std::string refusal;
};

// Reads the bytes with the window's "Read File" checks into the store. The
// file is refused when the reader does not accept it, reports any line it
// did not load (a name not found, a value not a number or out of range), or
// does not hold every parameter of every table the device has, each line
// ended: a file cut short anywhere is refused, not loaded in part.
// sourceName: where the values came from, as a write of them names it.
WholeParFileLoad loadParFileWhole(ParTableFileGroup& file, ByteView bytes,
                                  const std::string& sourceName);

}  // namespace vantor
