// DOS-style path texts turned into Linux paths; see dos_path.h for the rules.
#include "platform/os/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "platform/bytes/text.h"

namespace os {
namespace {

bool same_ignoring_case(std::string_view a, std::string_view b) { return bytes::equal_folded(a, b); }

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The one entry of dir whose name equals name regardless of case; empty when there is none or
// more than one (an ambiguous spelling is left as written rather than guessed).
std::string unique_match(const std::string& dir, std::string_view name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return {};
  std::string found;
  int matches = 0;
  while (const dirent* e = ::readdir(d)) {
    std::string_view entry = e->d_name;
    if (same_ignoring_case(entry, name)) {
      ++matches;
      found = entry;
    }
  }
  ::closedir(d);
  return matches == 1 ? found : std::string{};
}

void append_component(std::string& path, std::string_view component) {
  if (!path.empty() && path.back() != '/') path += '/';
  path += component;
}

}  // namespace

char drive_letter(std::string_view dos_text) {
  if (dos_text.size() < 2 || dos_text[1] != ':') return 0;
  char c = bytes::upper(dos_text[0]);
  return (c >= 'A' && c <= 'Z') ? c : 0;
}

std::string linux_path(std::string_view text) {
  if (text.empty()) return {};

  std::string path;
  if (char drive = drive_letter(text)) {
    text.remove_prefix(2);
    std::string variable = std::string(kDriveVariablePrefix) + drive;
    if (const char* dir = std::getenv(variable.c_str()); dir != nullptr && *dir != '\0') path = dir;
  }
  // A mapped drive is the base of whatever follows, rooted or not; otherwise a leading separator
  // keeps the text rooted.
  if (path.empty() && !text.empty() && is_separator(text.front())) path = "/";

  // While every component so far exists, the next one may be looked up in its directory; once one
  // is missing, nothing below it can exist and the rest is kept as written.
  bool resolving = true;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_separator(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !is_separator(text[i])) ++i;
    std::string_view component = text.substr(start, i - start);
    if (component.empty()) break;

    if (component == "." || component == ".." || !resolving) {
      append_component(path, component);
      continue;
    }
    std::string candidate = path;
    append_component(candidate, component);
    if (exists(candidate)) {
      path = std::move(candidate);
      continue;
    }
    std::string match = unique_match(path, component);
    if (match.empty()) {
      resolving = false;
      append_component(path, component);
    } else {
      append_component(path, match);
    }
  }
  return path.empty() ? std::string(".") : path;
}

}  // namespace os
