#pragma once
// One row of a two-column name/value grid: the parameter grid of a table and
// the products grid both show their fields this way.
#include <string>

namespace vantor {

struct ParGridRow {
  std::string name;   // column 0, fixed
  std::string value;  // column 1, editable; unsigned decimal when shown
};

}  // namespace vantor
