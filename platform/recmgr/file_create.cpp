// Create: a new record file, or a fresh one in place of an existing file (see engine.h).
//
// The new file is built completely under a temporary name beside the target and then renamed over
// it, so a reader sees either the old file or the whole new one, never a half-made file, and a
// crash while creating leaves the old file as it was. The rename happens under the exclusive "open"
// lock of the lock file, so a file that somebody has open is never replaced under them (kFileInUse).
// A rollback journal left beside the target belongs to the file that is being replaced (or to one
// deleted long ago) and is removed first: SQLite would otherwise play it back into the new file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/recmgr/engine.h"

namespace recmgr::detail {

namespace {

std::atomic<unsigned> g_temp_counter{0};

void remove_temp(const std::string& tmp) {
  ::unlink(tmp.c_str());
  ::unlink((tmp + "-journal").c_str());
}

std::string directory_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the rename itself durable.
void sync_directory(const std::string& path) {
  int fd = ::open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool exists(const std::string& path) {
  struct stat sb {};
  return ::lstat(path.c_str(), &sb) == 0;
}

// rename without replacing: renameat2 where the file system has it, else link and unlink.
int rename_new(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

std::int16_t Engine::create(Bytes data, std::uint16_t data_len, Bytes key, std::int16_t key_number) {
  const std::string path = path_from_key(key);
  if (path.empty() || path.size() >= PATH_MAX - 32) return kInvalidFileName;
  FileSpec spec;
  if (std::int16_t st = decode_file_spec(data.first(data_len), spec); st != kOk) return st;

  const bool keep_existing = key_number == -1;
  struct stat sb {};
  if (::stat(path.c_str(), &sb) == 0) {
    if (S_ISDIR(sb.st_mode)) return kCreateIoError;
    if (keep_existing) return kFileExists;
    // Our own handles would go on writing to the replaced file.
    if (open_in_process(sb.st_dev, sb.st_ino)) return kFileInUse;
  } else if (errno != ENOENT) {
    return errno == ENAMETOOLONG ? kInvalidFileName : kCreateIoError;
  }

  const std::string tmp = path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(g_temp_counter++);
  int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return kCreateIoError;
  ::close(fd);
  if (std::int16_t st = FileStore::create(tmp, spec); st != kOk) {
    remove_temp(tmp);
    return st;
  }

  LockFile exclusive;
  if (std::int16_t st = exclusive.open_exclusive(path); st != kOk) {
    remove_temp(tmp);
    return st;
  }
  const std::string journal = path + "-journal";
  int err = 0;
  if (keep_existing) {
    if (exists(path)) {
      remove_temp(tmp);
      return kFileExists;
    }
    ::unlink(journal.c_str());
    err = rename_new(tmp, path);
  } else {
    ::unlink(journal.c_str());
    err = ::rename(tmp.c_str(), path.c_str()) == 0 ? 0 : errno;
  }
  if (err != 0) {
    remove_temp(tmp);
    return err == EEXIST ? kFileExists : kCreateIoError;
  }
  sync_directory(path);
  return kOk;
}

}  // namespace recmgr::detail
