// The entry point, operation dispatch, the handle table, Open, Close, Stat, Stop and Reset, and
// what a forked child does with its parent's engine (see engine.h).
#include "platform/recmgr/engine.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include "platform/bytes/record_bytes.h"
#include "platform/recmgr/handle_block.h"

namespace recmgr {

namespace detail {

namespace {

constexpr char kSqliteMagic[16] = "SQLite format 3";  // with its NUL: the first 16 bytes of the file

// Looks at the first bytes of the file through the handle's own descriptor: anything that is not a
// SQLite database (text, random bytes, an empty file) is answered before SQLite sees it.
std::int16_t check_header(int fd) {
  char head[sizeof kSqliteMagic] = {};
  ssize_t n;
  do {
    n = ::pread(fd, head, sizeof head, 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return kIoError;
  if (n != static_cast<ssize_t>(sizeof head) || std::memcmp(head, kSqliteMagic, sizeof head) != 0) {
    return kNotARecordFile;
  }
  return kOk;
}

Engine* g_engine = nullptr;
std::once_flag g_engine_once;

std::vector<Engine*>& abandoned_engines() {
  static auto* v = new std::vector<Engine*>;  // reachable for ever: a child never frees them
  return *v;
}

void after_fork_in_child() {
  if (g_engine == nullptr) return;
  g_engine->abandon();
  abandoned_engines().push_back(g_engine);
  g_engine = new Engine;
}

}  // namespace

bool Handle::holds(std::uint32_t pos) const {
  return (locked && locked_pos == pos) || std::find(txn_locks.begin(), txn_locks.end(), pos) != txn_locks.end();
}

void Handle::release(std::uint32_t pos) {
  if (!holds(pos)) locks.unlock(pos);
}

Engine& engine() {
  std::call_once(g_engine_once, [] {
    g_engine = new Engine;
    pthread_atfork(nullptr, nullptr, after_fork_in_child);
  });
  return *g_engine;
}

std::string path_from_key(Bytes key) {
  auto end = std::find(key.begin(), key.end(), std::uint8_t{0});
  return std::string(key.begin(), end);
}

void Engine::abandon() {
  // The parent's connections must not be touched here (SQLite connections do not survive fork),
  // and its lock descriptors are shared with the parent: close our copies without unlocking.
  for (auto& h : handles_)
    if (h) h->locks.abandon();
  for (RecordLockOwner& l : txn_.kept_locks) l.abandon();
}

std::int16_t Engine::call(std::int16_t op, PositionBlock& pos, Bytes data, std::uint16_t& data_len, Bytes key,
                          std::int16_t key_number) {
  std::lock_guard<std::mutex> guard(mu_);
  if (data_len > data.size()) data_len = static_cast<std::uint16_t>(data.size());

  DecodedOp d;
  if (std::int16_t st = decode_op(op, d); st != kOk) return st;
  const int base = d.base;
  const bool lock = d.lock;
  const bool key_only = d.key_only;

  switch (base) {
    case kOpen: return open(pos, key, key_number);
    case kCreate: return create(data, data_len, key, key_number);
    case kBeginTransaction: return begin_transaction();
    case kEndTransaction: return end_transaction();
    case kAbortTransaction: return abort_transaction();
    case kStop:
    case kReset: return reset_all();
    default: break;
  }

  Handle* h = find(pos);
  if (h == nullptr) return kFileNotOpen;
  switch (base) {
    case kClose: return close(*h, pos);
    case kUnlock: return unlock(*h);
    case kGetPosition: return get_position(*h, data, data_len);
    case kInsert:
    case kUpdate:
    case kDelete:
    case kStat:
      break;
    default:
      if (!is_get(base)) return kInvalidOperation;
      break;
  }
  if (txn_.active) {
    if (txn_.failed != kOk) return txn_.failed;
    if (std::int16_t st = join(*h); st != kOk) return st;
  }
  switch (base) {
    case kInsert: return insert(*h, data, data_len, key_number);
    case kUpdate: return update(*h, data, data_len);
    case kDelete: return erase(*h);
    case kStat: return stat(*h, data, data_len);
    case kGetDirect: return get_direct(*h, lock, data, data_len, key, key_number);
    default: return get(*h, base, key_only, lock, data, data_len, key, key_number);
  }
}

Handle* Engine::find(const PositionBlock& pos) {
  std::uint32_t id = 0;
  std::uint64_t check = 0;
  if (!read_handle_block(pos, id, check)) return nullptr;
  if (id == 0 || id > handles_.size() || !handles_[id - 1]) return nullptr;
  Handle* h = handles_[id - 1].get();
  return h->check == check ? h : nullptr;
}

bool Engine::open_in_process(dev_t dev, ino_t ino) const {
  auto it = stores_.find({dev, ino});
  return it != stores_.end() && !it->second.expired();
}

std::int16_t Engine::open(PositionBlock& pos, Bytes key, std::int16_t mode) {
  if (mode != kOpenNormal && mode != kOpenReadOnly) return kInvalidOperation;
  const bool read_only = mode == kOpenReadOnly;
  const std::string path = path_from_key(key);
  if (path.empty() || path.size() >= PATH_MAX) return kInvalidFileName;

  struct stat sb {};
  if (::stat(path.c_str(), &sb) != 0) {
    switch (errno) {
      case ENOENT:
      case ENOTDIR: return kFileNotFound;
      case ENAMETOOLONG:
      case ELOOP: return kInvalidFileName;
      case EACCES: return kAccessDenied;
      default: return kIoError;
    }
  }
  // A directory, a device or a pipe is no record file (and a pipe would block SQLite's open).
  if (!S_ISREG(sb.st_mode)) return kNotARecordFile;

  auto h = std::make_unique<Handle>();
  h->read_only = read_only;
  // The "open" lock comes first, so that no Create can replace the file between here and the
  // SQLite open below; the descriptor it is taken on is the file at the path (record_locks.h).
  if (std::int16_t st = h->locks.open_shared(path); st != kOk) return st;
  const struct stat& id = h->locks.identity();
  // A file this process has open was looked at when it was opened.
  const bool known = open_in_process(id.st_dev, id.st_ino);
  if (!known) {
    if (std::int16_t st = check_header(h->locks.fd()); st != kOk) return st;
  }

  for (auto it = stores_.begin(); it != stores_.end();) {
    it = it->second.expired() ? stores_.erase(it) : std::next(it);
  }
  std::shared_ptr<FileStore> store;
  if (auto it = stores_.find({id.st_dev, id.st_ino}); it != stores_.end()) store = it->second.lock();
  if (!store) {
    std::unique_ptr<FileStore> fs;
    if (std::int16_t st = FileStore::open(path, fs); st != kOk) return st;
    store = std::move(fs);
    stores_[{id.st_dev, id.st_ino}] = store;
  }
  if (!read_only && !store->writable()) {
    retire(std::move(h->locks));
    return kAccessDenied;
  }
  h->store = std::move(store);

  std::size_t slot = 0;
  while (slot < handles_.size() && handles_[slot]) ++slot;
  if (slot == handles_.size()) handles_.emplace_back();
  h->check = next_handle_check(next_check_);
  h->id = static_cast<std::uint32_t>(slot + 1);
  write_handle_block(pos, h->id, h->check);
  handles_[slot] = std::move(h);
  return kOk;
}

std::int16_t Engine::close(Handle& h, PositionBlock& pos) {
  if (h.locked) {
    h.locked = false;
    h.release(h.locked_pos);
  }
  // Records written inside a running bulk transaction stay locked until it ends.
  if (h.txn_locks.empty()) h.locks.unlock_records();
  retire(std::move(h.locks));
  clear_handle_block(pos);
  handles_[h.id - 1].reset();
  return kOk;
}

void Engine::retire(RecordLockOwner&& locks) {
  // Closing the descriptor would drop the POSIX locks of SQLite's open transaction on the file.
  if (txn_.active) {
    txn_.kept_locks.push_back(std::move(locks));
  } else {
    locks.close();
  }
}

std::int16_t Engine::stat(Handle& h, Bytes data, std::uint16_t& data_len) {
  std::uint32_t records = 0;
  std::vector<std::uint32_t> distinct;
  if (std::int16_t st = h.store->counts(records, distinct); st != kOk) return st;
  FileSpec spec = h.store->spec();
  spec.record_count = records;
  for (std::size_t i = 0; i < spec.keys.size(); ++i) spec.keys[i].distinct_values = distinct[i];
  const std::vector<std::uint8_t> form = encode_file_spec(spec);
  const std::size_t n = std::min<std::size_t>(form.size(), data_len);
  std::copy_n(form.begin(), n, data.begin());
  data_len = static_cast<std::uint16_t>(n);
  return n < form.size() ? kDataBufferTooShort : kOk;
}

std::int16_t Engine::join(Handle& h) {
  for (const auto& s : txn_.joined)
    if (s == h.store) return kOk;
  if (std::int16_t st = h.store->begin(true); st != kOk) return st;
  txn_.joined.push_back(h.store);
  return kOk;
}

std::int16_t Engine::reset_all() {
  for (const auto& s : txn_.joined) s->rollback();
  txn_ = Transaction{};
  handles_.clear();  // closing each handle's descriptor drops its locks
  stores_.clear();
  return kOk;
}

}  // namespace detail

std::int16_t call(std::int16_t op, PositionBlock& pos, std::span<std::uint8_t> data, std::uint16_t& data_len,
                  std::span<std::uint8_t> key, std::int16_t key_number) {
  return detail::current_engine().call(op, pos, data, data_len, key, key_number);
}

}  // namespace recmgr
