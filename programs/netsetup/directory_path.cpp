// The directory text of an installed database (see directory_path.h).
#include "programs/netsetup/directory_path.h"

#include <cstdlib>
#include <filesystem>

#include "platform/os/dos_path.h"

namespace netsetup {
namespace {

namespace fs = std::filesystem;

std::string backslashed(std::string text) {
  for (char& c : text)
    if (c == '/') c = '\\';
  return text;
}

// The part of path below directory, or nothing when path does not lie inside it.
bool inside(const fs::path& path, const fs::path& directory, fs::path& rest) {
  // Compares whole path components, not characters, so /srv/kw3 does not count as lying inside
  // /srv/kw. rest is changed only on success.
  auto p = path.begin();
  for (auto d = directory.begin(); d != directory.end(); ++d, ++p) {
    if (d->empty()) continue;  // a trailing separator of the directory
    if (p == path.end() || *p != *d) return false;
  }
  rest.clear();
  for (; p != path.end(); ++p) rest /= *p;
  return true;
}

}  // namespace

CurrentDirectory current_directory() {
  std::error_code ec;
  const fs::path here = fs::current_path(ec).lexically_normal();
  CurrentDirectory current;
  // The form for no drive, which stands unless a mapped drive below replaces it.
  current.text = backslashed(here.string());
  std::size_t best = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string variable = std::string(os::kDriveVariablePrefix) + letter;
    const char* mapped = std::getenv(variable.c_str());
    if (mapped == nullptr || *mapped == '\0') continue;
    // Resolves symbolic links in the mapping, since the system reports the current directory with
    // its links resolved and the two are compared by component.
    fs::path root = fs::weakly_canonical(fs::path(mapped), ec);
    if (ec) continue;
    fs::path rest;
    const std::size_t depth = root.string().size();
    // Every root that matches is an ancestor of here, so the longer text is the deeper one. With C
    // on /srv and K on /srv/kw3, /srv/kw3/data becomes K:\data; if two letters map the same
    // directory, the later one wins.
    if (inside(here, root, rest) && depth >= best) {
      best = depth;
      current.drive = letter;
      current.text = std::string(1, letter) + ":\\" + backslashed(rest.string());
    }
  }
  return current;
}

// With X:\SALES current, "KW" gives X:\SALES\KW, "\KW" gives X:\KW and "C:\KW" stays as it is.
std::string database_directory(std::string_view name, const CurrentDirectory& current) {
  if (name.size() >= 2 && name[1] == ':') return std::string(name);
  if (!name.empty() && os::is_separator(name.front())) {
    if (current.drive == 0) return std::string(name);
    return std::string(1, current.drive) + ":" + std::string(name);
  }
  std::string path = current.text;
  // At the top of a drive the text is "X:\" and already ends in a separator, which must not be
  // doubled.
  if (path.empty() || !os::is_separator(path.back())) path += '\\';
  return path + std::string(name);
}

}  // namespace netsetup
