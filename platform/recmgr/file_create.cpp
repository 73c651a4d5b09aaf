// Create: a new record file, or a fresh one in place of an existing file (see engine.h).
//
// The new file is built completely under a temporary name beside the target and then renamed over
// it, so a reader sees either the old file or the whole new one, never a half-made file, and a
// crash while creating leaves the old file as it was. The rename happens under the exclusive "open"
// lock of the record file (record_locks.h), so a file that somebody has open is never replaced
// under them (kFileInUse).
// A rollback journal left beside the target belongs to the file that is being replaced (or to one
// deleted long ago) and is removed first: SQLite would otherwise play it back into the new file.
//
// The temporary file is "<path>.new-<pid>-<random>", made with O_EXCL and held under the exclusive
// "open" lock from the moment it exists until it is renamed into place; a process killed while
// creating leaves it behind unlocked. Every Create first removes the leftovers of its path that
// nobody holds locked (so that none belongs to a Create still at work), with their journals.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/recmgr/engine.h"

namespace recmgr::detail {

namespace {

constexpr std::string_view kTempMark = ".new-";

std::string directory_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_name(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::uint64_t random_word() {
  std::uint64_t word = 0;
  if (getrandom(&word, sizeof word, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof word)) {
    static std::uint64_t fallback = 0;
    word = (++fallback * 0x9E3779B97F4A7C15ull) ^ reinterpret_cast<std::uintptr_t>(&word) ^
           static_cast<std::uint64_t>(::getpid());
  }
  return word;
}

}  // namespace

int rename_new(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

void remove_temp(const std::string& tmp) {
  ::unlink(tmp.c_str());
  ::unlink((tmp + "-journal").c_str());
}

void sync_directory(const std::string& path) {
  int fd = ::open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The pid and 64 random bits keep two Creates apart even when a pid comes round again; a name
// that is taken, or a file that a cleaner removed between our open and our lock, is answered by
// trying another name.
std::int16_t make_temp(const std::string& path, std::string& tmp, RecordLockOwner& held) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    char tail[40];
    std::snprintf(tail, sizeof tail, "%d-%016llx", static_cast<int>(::getpid()),
                  static_cast<unsigned long long>(random_word()));
    tmp = path + std::string(kTempMark) + tail;
    const int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return kCreateIoError;
    }
    ::close(fd);
    if (held.open_exclusive(tmp) == kOk) return kOk;
  }
  return kCreateIoError;
}

void remove_abandoned_creates(const std::string& path) {
  const std::string dir = directory_of(path);
  const std::string prefix = base_name(path) + std::string(kTempMark);
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  std::vector<std::string> found;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name(e->d_name);
    if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix &&
        !name.ends_with("-journal")) {
      found.emplace_back(name);
    }
  }
  ::closedir(d);
  for (const std::string& name : found) {
    const std::string leftover = dir + "/" + name;
    // Held: a Create is at work on it. Anything else is the remains of one that was killed.
    RecordLockOwner probe;
    if (probe.open_exclusive(leftover) != kOk) continue;
    remove_temp(leftover);
  }
}

std::int16_t Engine::create(Bytes data, std::uint16_t data_len, Bytes key, std::int16_t key_number) {
  const std::string path = path_from_key(key);
  if (path.empty() || path.size() >= PATH_MAX - 64) return kInvalidFileName;
  FileSpec spec;
  if (std::int16_t st = decode_file_spec(data.first(data_len), spec); st != kOk) return st;

  const bool keep_existing = key_number == -1;
  struct stat sb {};
  bool replacing = false;
  if (::stat(path.c_str(), &sb) == 0) {
    if (S_ISDIR(sb.st_mode)) return kCreateIoError;
    if (keep_existing) return kFileExists;
    // Our own handles would go on writing to the replaced file.
    if (open_in_process(sb.st_dev, sb.st_ino)) return kFileInUse;
    replacing = true;
  } else if (errno != ENOENT) {
    return errno == ENAMETOOLONG ? kInvalidFileName : kCreateIoError;
  }

  remove_abandoned_creates(path);
  std::string tmp;
  RecordLockOwner fresh;
  if (std::int16_t st = make_temp(path, tmp, fresh); st != kOk) return st;
  if (std::int16_t st = FileStore::create(tmp, spec); st != kOk) {
    remove_temp(tmp);
    return st;
  }

  // The file in place, held exclusively while it is replaced: nobody has it open.
  RecordLockOwner old;
  if (replacing) {
    std::int16_t st = old.open_exclusive(path);
    if (st == kFileNotFound) {
      replacing = false;  // removed meanwhile: the new file takes an empty place
    } else if (st != kOk) {
      remove_temp(tmp);
      return st == kFileInUse ? st : std::int16_t{kCreateIoError};
    } else if (open_in_process(old.identity().st_dev, old.identity().st_ino)) {
      remove_temp(tmp);
      return kFileInUse;
    }
  }
  const std::string journal = path + "-journal";
  ::unlink(journal.c_str());
  // Into an empty place without replacing anything, so that a file that appeared meanwhile (and
  // may be open by now) is not put out of reach; over the held file by a plain rename.
  const int err = replacing ? (::rename(tmp.c_str(), path.c_str()) == 0 ? 0 : errno) : rename_new(tmp, path);
  if (err != 0) {
    remove_temp(tmp);
    if (err == EEXIST) return keep_existing ? std::int16_t{kFileExists} : std::int16_t{kFileInUse};
    return kCreateIoError;
  }
  sync_directory(path);
  return kOk;
}

}  // namespace recmgr::detail
