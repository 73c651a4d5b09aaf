// Open-file-description locks on the companion lock file (see record_locks.h).
#include "platform/recmgr/record_locks.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/recmgr/recmgr.h"

namespace recmgr::detail {

namespace {

constexpr off_t kOpenByte = 0;

// One byte at offset, no wait. Answers 0, or the errno of the failure.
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

std::int16_t lock_status(int err) {
  return (err == EAGAIN || err == EACCES) ? kRecordInUse : kLockError;
}

}  // namespace

LockFile& LockFile::operator=(LockFile&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = o.fd_;
    writable_ = o.writable_;
    created_ = o.created_;
    o.fd_ = -1;
  }
  return *this;
}

std::string LockFile::path_for(const std::string& record_file) { return record_file + ".lck"; }

std::int16_t LockFile::open_file(const std::string& record_file, bool allow_create_failure) {
  close();
  const std::string path = path_for(record_file);
  // 0666 before the umask, like any file the user makes: an office that shares the installation
  // shares the lock file too.
  created_ = false;
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      created_ = true;
    } else if (errno == EEXIST) {
      fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);  // another user made it just now
    }
  }
  writable_ = fd >= 0;
  if (fd < 0 && allow_create_failure) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return allow_create_failure ? kOk : kLockError;
  fd_ = fd;
  return kOk;
}

std::int16_t LockFile::open_shared(const std::string& record_file, bool read_only) {
  std::int16_t st = open_file(record_file, read_only);
  if (st != kOk || fd_ < 0) return st;
  int err = set_lock(fd_, F_RDLCK, kOpenByte, 1);
  if (err != 0) {
    close();
    return err == EAGAIN || err == EACCES ? kFileInUse : kLockError;
  }
  return kOk;
}

std::int16_t LockFile::open_exclusive(const std::string& record_file) {
  std::int16_t st = open_file(record_file, false);
  if (st != kOk) return st;
  int err = set_lock(fd_, F_WRLCK, kOpenByte, 1);
  if (err != 0) {
    close();
    return err == EAGAIN || err == EACCES ? kFileInUse : kLockError;
  }
  return kOk;
}

std::int16_t LockFile::lock(std::uint32_t pos) {
  if (fd_ < 0 || !writable_ || pos == 0) return kLockError;
  int err = set_lock(fd_, F_WRLCK, static_cast<off_t>(pos), 1);
  return err == 0 ? std::int16_t{kOk} : lock_status(err);
}

void LockFile::unlock(std::uint32_t pos) {
  if (fd_ >= 0 && pos != 0) set_lock(fd_, F_UNLCK, static_cast<off_t>(pos), 1);
}

void LockFile::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void LockFile::close() {
  if (fd_ < 0) return;
  // Unlock explicitly: a forked child may still hold a copy of this descriptor, and the locks of an
  // open file description last until its last descriptor closes.
  set_lock(fd_, F_UNLCK, 0, 0);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace recmgr::detail
