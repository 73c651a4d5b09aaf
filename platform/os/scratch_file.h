// A scratch file of the current run: made under a name nobody else holds, removed when done.
//
// Listings build their lines in a scratch file in the current directory, which several users of
// one installation may share. The name is the base name or, when a file of that name exists, the
// base followed by 0001, 0002, ...: the first that is free. Each name is taken with an exclusive
// create, so two programs asking at the same moment never get the same file, and an existing file
// is never opened, let alone emptied.
//
// The file goes when its owner is destroyed or removes it, and also when the program ends through
// exit() with the file still open: a termination (SIGTERM, SIGHUP, a lost terminal) ends the
// program that way from ordinary code, and every scratch file then open is unlinked on the way
// out. Only a kill that gives the program no chance at all (SIGKILL) leaves one behind.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace os {

class ScratchFile {
 public:
  ScratchFile() = default;
  ~ScratchFile() { remove(); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Creates the first free name of base, base0001 ... base9999 (for reading and writing, by the
  // owner only); answers 0 or the system's error number of the last try.
  int create(std::string_view base);
  bool is_open() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  // Whole reads and writes at a byte offset; false when any byte could not be moved.
  bool write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  bool read_at(std::uint64_t offset, std::span<std::uint8_t> bytes) const;
  bool truncate(std::uint64_t length);

  // Closes and unlinks the file; nothing when none is open.
  void remove();

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace os
