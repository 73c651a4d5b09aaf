// A temporary installation built from the real data/ sources, shared by the tests of one process.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "store/record_file.h"
#include "tools/mkinstall/installation.h"

namespace mkinstall::testing {

inline std::string source_dir() { return VENDALO_SOURCE_DIR; }

// A fresh directory under the system's temporary directory, removed by the destructor.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vendalo-mkinstall-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline BuildOptions demo_options(const std::filesystem::path& target, bool users = true) {
  BuildOptions o;
  o.data_directory = source_dir() + "/data";
  o.target = target.string();
  o.with_users = users;
  return o;
}

// The current directory for the life of the object.
class InDir {
 public:
  explicit InDir(const std::filesystem::path& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDir() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

}  // namespace mkinstall::testing
