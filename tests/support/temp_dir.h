/*
 * TempDir makes a randomly named directory under the system temp path when it is built and removes
 * it recursively when it is destroyed, ignoring any errors. file() joins a name onto that path.
 * readWhole and writeWhole move a file's bytes as a string in binary mode.
 */
#pragma once
// A fresh directory for one test's files, removed with everything in it.
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace vantor::test {

class TempDir {
 public:
  TempDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("vantor-unit-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void writeWhole(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace vantor::test
