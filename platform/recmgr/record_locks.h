// Record locks and the "open" lock, as byte-range locks on the record file itself.
//
// A record is locked by an open-file-description write lock (F_OFD_SETLK) on the byte at
// kLockBase + its position in the record file. kLockBase lies far above every byte SQLite locks
// (its pending, reserved and shared bytes sit at 1 GiB), so our locks and SQLite's never meet;
// the locks are advisory and do not care how long the file is. The locks are taken on the record file and not on a
// companion file because a companion can be deleted or replaced under its users: the next opener
// would make a fresh one and be granted locks that others hold on the old one. The record file's
// own inode is the one every user reads and writes, so locks on it cannot be split that way; an
// opener checks that the descriptor it locked is still the file at the path.
//
// Each open handle has a descriptor of its own, so each handle is its own lock owner: two handles
// of one process exclude each other just as two processes do, and a process that ends, however
// it ends, drops every lock it held. OFD locks belong to the descriptor's open file description, so
// SQLite closing its own descriptors drops none of ours. The other way round is the danger:
// closing one of our descriptors drops every POSIX lock this process holds on the file, SQLite's
// included. The engine therefore never closes one while its connection on that file has a
// transaction open (engine.h: Engine::retire).
//
// kLockBase + 0 (never a record position) says that the file is open: every handle holds a shared
// lock on it, and replacing the file (Create over an existing one) needs an exclusive one, so a
// file cannot be replaced under a user who has it open. Create holds the same exclusive lock on the
// new file while it renames it into place, and an opener that finds its descriptor is no longer
// the file at the path tries again.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace recmgr::detail {

// Far above SQLite's lock bytes: 2^40. Offsets up to kLockBase + 2^32 are valid off_t values.
inline constexpr std::int64_t kLockBase = std::int64_t{1} << 40;

class RecordLockOwner {
 public:
  RecordLockOwner() = default;
  RecordLockOwner(const RecordLockOwner&) = delete;
  RecordLockOwner& operator=(const RecordLockOwner&) = delete;
  RecordLockOwner(RecordLockOwner&& o) noexcept : fd_(o.fd_), writable_(o.writable_), identity_(o.identity_) {
    o.fd_ = -1;
  }
  RecordLockOwner& operator=(RecordLockOwner&& o) noexcept;
  ~RecordLockOwner() { close(); }

  // Opens the record file at path and takes the shared "open" lock. A user who may not write the
  // file gets a descriptor for reading, with which records cannot be locked. Answers kOk,
  // kFileNotFound, kAccessDenied, kFileInUse (the file is being replaced), kLockError.
  std::int16_t open_shared(const std::string& path);

  // Opens the file at path for writing and takes the exclusive "open" lock, which no other handle
  // anywhere holds while it succeeds. Answers kOk, kFileNotFound, kFileInUse (somebody has the file
  // open), kAccessDenied, kLockError.
  std::int16_t open_exclusive(const std::string& path);

  // Locks the byte of position pos for this owner (relocking one's own byte succeeds). Answers kOk,
  // kRecordInUse (another owner holds it) or kLockError (not open for writing, or locks unsupported).
  std::int16_t lock(std::uint32_t pos);
  void unlock(std::uint32_t pos);
  // Gives up every lock but the "open" lock.
  void unlock_records();

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // The file the descriptor is open on, as fstat gave it when it was locked.
  const struct stat& identity() const { return identity_; }
  // Closes the descriptor without unlocking first: used in a forked child, whose copies of the
  // parent's descriptors share the parent's locks and must not release them.
  void abandon();
  void close();

 private:
  std::int16_t open_locked(const std::string& path, bool exclusive);
  int fd_ = -1;
  bool writable_ = false;
  struct stat identity_ {};
};

}  // namespace recmgr::detail
