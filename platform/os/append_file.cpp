// Appending to a shared text file under a first-byte lock (see append_file.h).
#include "platform/os/append_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace os {
namespace {

bool set_lock(int fd, short type) {
  // F_OFD_SETLK demands a zero l_pid and fails with EINVAL otherwise; the empty braces see to
  // that.
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

bool AppendFile::open(const std::string& path) {
  close();
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
  return fd_ >= 0;
}

bool AppendFile::try_lock_first_byte() {
  if (fd_ < 0) return false;
  locked_ = set_lock(fd_, F_WRLCK);
  return locked_;
}

void AppendFile::unlock() {
  if (fd_ >= 0 && locked_) set_lock(fd_, F_UNLCK);
  locked_ = false;
}

bool AppendFile::append(std::string_view text) {
  if (fd_ < 0) return false;
  std::size_t put = 0;
  while (put < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + put, text.size() - put);
    // Interrupted before a byte was written: put still stands, so the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A short write moves on by what was taken: 100 bytes with 60 written leaves 40 for the next
    // round, which O_APPEND puts at the end as it then is.
    put += static_cast<std::size_t>(n);
  }
  return true;
}

void AppendFile::close() {
  if (fd_ < 0) return;
  unlock();
  ::close(fd_);
  fd_ = -1;
}

}  // namespace os
