#pragma once
// The "Group File" box of the "Produto" page: saving the product store to its
// text file ("Save Product") and reading one back into the store ("Read
// Prod"), with their messages in Memo9. Reading does not write to the device;
// "Save All ->Device" does that afterwards.
#include <string>
#include <vector>

#include "base/bytes.h"
#include "config/products.h"
#include "link/shell.h"

namespace vantor {

class ProdTableFileReader;

struct ProdFileControls {
  // Only ever appended to; one file adds at most its first
  // ProdTableFileReader::kMaxMessages messages and a line "... and N more".
  std::vector<std::string> memo9;
};

// What one reading of a file came to.
struct ProdFileRead {
  // The file was read (false: it could not be opened or read, or its line ends
  // refused it; the reason is the last line of Memo9 and the store is as it was).
  bool read = false;
  size_t problems = 0;  // messages of things in the file not loaded as they stand
  // What the file did not hold (ProdTableFileReader::gaps()).
  std::vector<std::string> gaps;
};

class ProdFileGroup {
 public:
  ProdFileGroup(Shell& shell, Products& products);

  ProdFileControls controls;

  // "Save Product": replaces the file as a whole; false (and the reason in
  // Memo9) when it cannot be written, and then the old file is left as it was.
  // Texts that will not read back are named in Memo9, the file is written all
  // the same.
  bool ExpProdClick(const std::string& path);
  // "Read Prod": reads the file into the store and shows the chosen product.
  // Anything but a regular file of at most kProdTableFileLimit bytes is
  // refused unread, with the reason in Memo9.
  ProdFileRead InpProdClick(const std::string& path);
  // "Read Prod" on a file's bytes read beforehand; name: the file's, for the
  // values' source a write's confirmation and notices name.
  ProdFileRead InpProdBytes(ByteView bytes, const std::string& name = "the file");

 private:
  void note(std::string line);
  bool refusedWithoutStructure();
  ProdFileRead readDone(ProdTableFileReader& reader, const std::string* readError,
                        const ProdStore& before, const std::string& name);

  Shell& shell_;
  Products& products_;
};

}  // namespace vantor
