// Open-file-description locks on the record file (see record_locks.h).
#include "platform/recmgr/record_locks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/recmgr/recmgr.h"

namespace recmgr::detail {

namespace {

constexpr off_t kOpenByte = kLockBase;
// A Create renames a file into place between our open and our lock this many times in a row
// before we give up and answer busy.
constexpr int kOpenAttempts = 8;

// A lock on length bytes at offset (0: to the end), no wait. Answers 0, or the errno of the failure.
int set_lock(int fd, short type, off_t offset, off_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = offset;
  fl.l_len = length;
  fl.l_pid = 0;  // required for OFD locks
  while (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

bool busy(int err) { return err == EAGAIN || err == EACCES; }

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::int16_t open_errno_status(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: return kFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return kAccessDenied;
    default: return kLockError;
  }
}

}  // namespace

RecordLockOwner& RecordLockOwner::operator=(RecordLockOwner&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = o.fd_;
    writable_ = o.writable_;
    identity_ = o.identity_;
    o.fd_ = -1;
  }
  return *this;
}

std::int16_t RecordLockOwner::open_locked(const std::string& path, bool exclusive) {
  close();
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    bool writable = fd >= 0;
    if (fd < 0 && !exclusive && (errno == EACCES || errno == EROFS)) {
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    }
    if (fd < 0) return open_errno_status(errno);
    const int err = set_lock(fd, exclusive ? F_WRLCK : F_RDLCK, kOpenByte, 1);
    if (err != 0) {
      ::close(fd);
      return busy(err) ? kFileInUse : kLockError;
    }
    // The path may have been given another file (a Create renamed one into place) between the open
    // and the lock: the lock would then guard a file nobody reaches any more.
    struct stat held {}, now {};
    if (::fstat(fd, &held) != 0) {
      ::close(fd);
      return kLockError;
    }
    if (::stat(path.c_str(), &now) == 0 && same_file(held, now)) {
      fd_ = fd;
      writable_ = writable;
      identity_ = held;
      return kOk;
    }
    ::close(fd);
  }
  return kFileInUse;
}

std::int16_t RecordLockOwner::open_shared(const std::string& path) { return open_locked(path, false); }

std::int16_t RecordLockOwner::open_exclusive(const std::string& path) { return open_locked(path, true); }

std::int16_t RecordLockOwner::lock(std::uint32_t pos) {
  if (fd_ < 0 || !writable_ || pos == 0) return kLockError;
  const int err = set_lock(fd_, F_WRLCK, kLockBase + static_cast<off_t>(pos), 1);
  if (err == 0) return kOk;
  return busy(err) ? kRecordInUse : kLockError;
}

void RecordLockOwner::unlock(std::uint32_t pos) {
  if (fd_ >= 0 && pos != 0) set_lock(fd_, F_UNLCK, kLockBase + static_cast<off_t>(pos), 1);
}

void RecordLockOwner::unlock_records() {
  if (fd_ >= 0) set_lock(fd_, F_UNLCK, kOpenByte + 1, 0);
}

void RecordLockOwner::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void RecordLockOwner::close() {
  if (fd_ < 0) return;
  // Unlock explicitly: a forked child may still hold a copy of this descriptor, and the locks of an
  // open file description last until its last descriptor closes.
  set_lock(fd_, F_UNLCK, 0, 0);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace recmgr::detail
