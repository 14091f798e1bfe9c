/*
 * Picks the folder where the program keeps its data.
 */
#include "platform/default_data_dir.h"

#include <QStandardPaths>

#include "base/data_dir.h"

namespace vantor {

std::string defaultDataDir() {
#ifdef _WIN32
  // On Windows this fixed folder is returned as it stands.
  return "c:/Harbo/";
#else
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // Elsewhere a "Vantor" folder under the user's generic data location, ending in a slash.
  return withTrailingSlash(base.toStdString() + "/Vantor");
#endif
}

}  // namespace vantor
