/*
 * Appends "/" unless the directory is empty or already ends with "/" or "\\".
 */
#include "base/data_dir.h"

namespace vantor {

std::string withTrailingSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir.push_back('/');
  return dir;
}

}  // namespace vantor
