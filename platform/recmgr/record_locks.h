// Record locks in the companion lock file "<path>.lck".
//
// A record is locked by an open-file-description write lock (F_OFD_SETLK) on the one byte of the
// lock file whose offset is the record's position. Each open handle opens the lock file itself, so
// each handle is its own lock owner: two handles of one process exclude each other just as two
// processes do, and a process that ends, however it ends, drops every lock it held. No lock is ever
// put on the SQLite file: closing any descriptor of a file would drop every POSIX lock of the process
// on it, SQLite's own included.
//
// Byte 0 (never a record position) says that the file is open: every handle holds a shared lock on
// it, and replacing the file (Create over an existing one) needs an exclusive one, so a file cannot
// be replaced under a user who has it open.
#pragma once

#include <cstdint>
#include <string>

namespace recmgr::detail {

class LockFile {
 public:
  LockFile() = default;
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;
  LockFile(LockFile&& o) noexcept : fd_(o.fd_), writable_(o.writable_), created_(o.created_) {
    o.fd_ = -1;
  }
  LockFile& operator=(LockFile&& o) noexcept;
  ~LockFile() { close(); }

  static std::string path_for(const std::string& record_file);

  // Opens (creating when missing) the lock file of record_file and takes the shared "open" lock.
  // A read-only user in a directory where the lock file cannot be made works without one (and cannot
  // lock records). Answers kOk, kFileInUse (the file is being replaced), kLockError.
  std::int16_t open_shared(const std::string& record_file, bool read_only);

  // Opens the lock file and takes the exclusive "open" lock, which no other handle anywhere holds
  // while it succeeds. Answers kOk, kFileInUse (somebody has the file open), kLockError.
  std::int16_t open_exclusive(const std::string& record_file);

  // Locks the byte of position pos for this owner (relocking one's own byte succeeds). Answers kOk,
  // kRecordInUse (another owner holds it) or kLockError (no lock file, or locks unsupported).
  std::int16_t lock(std::uint32_t pos);
  void unlock(std::uint32_t pos);

  bool is_open() const { return fd_ >= 0; }
  // True when the last open made the lock file (so a failed open may take it away again).
  bool created() const { return created_; }
  // Closes the descriptor without unlocking first: used in a forked child, whose copies of the
  // parent's descriptors share the parent's locks and must not release them.
  void abandon();
  void close();

 private:
  std::int16_t open_file(const std::string& record_file, bool allow_create_failure);
  int fd_ = -1;
  bool writable_ = false;
  bool created_ = false;
};

}  // namespace recmgr::detail
