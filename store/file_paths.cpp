// Forming and splitting data file paths; see file_paths.h.
#include "store/file_paths.h"

#include "platform/os/dos_path.h"

namespace store {
namespace {

// Length of the directory part of path.
std::size_t directory_length(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i)
    if (os::is_separator(path[i - 1])) return i;
  return os::drive_letter(path) != 0 ? 2 : 0;
}

}  // namespace

std::string join_path(std::string_view directory, std::string_view name) {
  std::string path(directory);
  // A text that already ends with a separator ("C:\", "DATA\") gets no second one.
  if (directory.size() > 2 && !os::is_separator(directory.back())) path += '\\';
  path += name;
  return path;
}

std::string_view directory_part(std::string_view path) { return path.substr(0, directory_length(path)); }

std::string_view name_part(std::string_view path) { return path.substr(directory_length(path)); }

}  // namespace store
