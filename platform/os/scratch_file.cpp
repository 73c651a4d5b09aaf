// Scratch files removed on every way out (see scratch_file.h).
#include "platform/os/scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace os {

namespace {

// The paths of the scratch files open now: unlinked by the at-exit hook when the program ends
// through exit() without their owners' destructors running.
std::vector<std::string>& open_paths() {
  static auto* paths = new std::vector<std::string>;  // never destroyed: the hook runs at exit
  return *paths;
}

void remove_open_paths() {
  for (const auto& path : open_paths()) ::unlink(path.c_str());
  open_paths().clear();
}

void remember(const std::string& path) {
  static std::once_flag hooked;
  std::call_once(hooked, [] { std::atexit(remove_open_paths); });
  open_paths().push_back(path);
}

void forget(const std::string& path) {
  auto& paths = open_paths();
  if (auto it = std::find(paths.begin(), paths.end(), path); it != paths.end()) paths.erase(it);
}

}  // namespace

int ScratchFile::create(std::string_view base) {
  remove();
  int error = 0;
  for (int n = 0; n <= 9999; ++n) {
    std::string path(base);
    if (n > 0) {
      char digits[8];
      std::snprintf(digits, sizeof digits, "%04d", n);
      path += digits;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      fd_ = fd;
      path_ = path;
      remember(path_);
      return 0;
    }
    error = errno;
    if (error != EEXIST) return error;  // a directory we may not write: no other name helps
  }
  return error;
}

bool ScratchFile::write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return false;
  std::size_t put = 0;
  while (put < bytes.size()) {
    const ssize_t n = ::pwrite(fd_, bytes.data() + put, bytes.size() - put, static_cast<off_t>(offset + put));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    put += static_cast<std::size_t>(n);
  }
  return true;
}

bool ScratchFile::read_at(std::uint64_t offset, std::span<std::uint8_t> bytes) const {
  if (fd_ < 0) return false;
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::pread(fd_, bytes.data() + got, bytes.size() - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

bool ScratchFile::truncate(std::uint64_t length) {
  return fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(length)) == 0;
}

void ScratchFile::remove() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(path_.c_str());
  forget(path_);
  fd_ = -1;
  path_.clear();
}

}  // namespace os
