// Insert, Update, Delete and the bulk transactions (see engine.h).
//
// Outside a bulk transaction every write is one SQLite transaction of its own, begun with the write
// lock taken at once and committed (with a full sync) before the call returns, so a write that
// answered kOk is on disk and one that failed left nothing behind. Inside a bulk transaction writes
// join the transaction of their file; a write that fails after it has changed something rolls the
// whole bulk transaction back and every later call answers that failure until End or Abort, so a
// bulk transaction never commits half of its work.
//
// A write to a record takes the record's lock for the length of the write (for the rest of the bulk
// transaction inside one), so a record locked by another handle answers kRecordInUse and a lock
// taken by another handle never comes between that handle's read and somebody else's write.
#include <algorithm>

#include "platform/recmgr/engine.h"
#include "platform/recmgr/get_operations.h"

namespace recmgr::detail {

namespace {

// Failures that the file store answers before it changes anything.
bool changed_nothing(std::int16_t st) {
  return st == kDuplicateKey || st == kKeyNotModifiable || st == kInvalidPositioning;
}

}  // namespace

std::int16_t Engine::check_length(const Handle& h, std::uint16_t data_len) const {
  const FileSpec& spec = h.store->spec();
  // Fixed-length records are exactly the record length; variable-length ones hold at least the
  // fixed part, where every key lies.
  if (spec.variable_length() ? data_len < spec.record_length : data_len != spec.record_length) {
    return kDataBufferTooShort;
  }
  return kOk;
}

template <class Write>
std::int16_t Engine::write(Handle& h, Write&& w) {
  FileStore& fs = *h.store;
  if (txn_.active) {
    std::int16_t st = w();
    if (st != kOk && !changed_nothing(st)) fail_transaction(st);
    return st;
  }
  std::int16_t st = fs.begin(true);
  if (st != kOk) return st;
  st = w();
  if (st == kOk) st = fs.commit();
  if (st != kOk) fs.rollback();
  return st;
}

std::int16_t Engine::lock_for_write(Handle& h, std::uint32_t pos, bool& took) {
  took = false;
  if (h.holds(pos)) return kOk;
  if (std::int16_t st = h.locks.lock(pos); st != kOk) return st;
  took = true;
  return kOk;
}

void Engine::done_writing(Handle& h, std::uint32_t pos, bool took) {
  if (!took) return;
  if (txn_.active && txn_.failed == kOk) {
    h.txn_locks.push_back(pos);
  } else {
    h.locks.unlock(pos);
  }
}

std::int16_t Engine::insert(Handle& h, Bytes data, std::uint16_t data_len, std::int16_t key_number) {
  if (h.read_only) return kAccessDenied;
  if (std::int16_t st = check_length(h, data_len); st != kOk) return st;
  FileStore& fs = *h.store;
  if (key_number < 0 || static_cast<std::size_t>(key_number) >= fs.keys().size()) return kInvalidKeyNumber;
  KeyEntry e;
  bool indexed = false;
  std::int16_t st = write(h, [&] { return fs.insert(data.first(data_len), key_number, e, indexed); });
  if (st == kOk) stand_on(h, key_number, indexed, e);
  return st;
}

std::int16_t Engine::update(Handle& h, Bytes data, std::uint16_t data_len) {
  if (h.read_only) return kAccessDenied;
  if (!h.has_current) return kInvalidPositioning;
  if (std::int16_t st = check_length(h, data_len); st != kOk) return st;
  const std::uint32_t pos = h.current;
  bool took = false;
  if (std::int16_t st = lock_for_write(h, pos, took); st != kOk) return st;
  FileStore& fs = *h.store;
  const int cursor_key = h.key;
  KeyEntry e;
  bool indexed = false;
  std::int16_t st = write(h, [&] { return fs.update(pos, data.first(data_len), cursor_key, e, indexed); });
  if (st != kOk) {
    if (took) h.locks.unlock(pos);
    return st;
  }
  done_writing(h, pos, took);
  if (cursor_key >= 0) {
    h.on_key = indexed;
    h.at = e;
  }
  return kOk;
}

std::int16_t Engine::erase(Handle& h) {
  if (h.read_only) return kAccessDenied;
  if (!h.has_current) return kInvalidPositioning;
  const std::uint32_t pos = h.current;
  bool took = false;
  if (std::int16_t st = lock_for_write(h, pos, took); st != kOk) return st;
  FileStore& fs = *h.store;
  std::int16_t st = write(h, [&] { return fs.erase(pos); });
  if (st != kOk) {
    if (took) h.locks.unlock(pos);
    return st;
  }
  done_writing(h, pos, took);
  h.has_current = false;  // the place on the key path stays: Get Next continues after it
  if (h.locked && h.locked_pos == pos) {
    h.locked = false;
    if (txn_.active && txn_.failed == kOk) {
      h.txn_locks.push_back(pos);
    } else {
      h.release(pos);
    }
  }
  return kOk;
}

std::int16_t Engine::begin_transaction() {
  if (txn_.active) return kTransactionActive;
  txn_ = Transaction{};
  txn_.active = true;
  return kOk;
}

std::int16_t Engine::end_transaction() {
  if (!txn_.active) return kNoTransaction;
  if (txn_.failed != kOk) {
    const std::int16_t st = txn_.failed;
    finish_transaction();
    return st;
  }
  while (!txn_.joined.empty()) {
    std::int16_t st = txn_.joined.front()->commit();
    // Busy: SQLite keeps the transaction, and End may be called again.
    if (st == kFileInUse) return st;
    if (st != kOk) {
      fail_transaction(st);
      finish_transaction();
      return st;
    }
    txn_.joined.erase(txn_.joined.begin());
  }
  finish_transaction();
  return kOk;
}

std::int16_t Engine::abort_transaction() {
  if (!txn_.active) return kNoTransaction;
  for (const auto& s : txn_.joined) s->rollback();
  finish_transaction();
  return kOk;
}

void Engine::fail_transaction(std::int16_t status) {
  for (const auto& s : txn_.joined) s->rollback();
  txn_.joined.clear();
  txn_.failed = status;
  // Nothing of the transaction is left to protect.
  for (auto& h : handles_) {
    if (!h) continue;
    std::vector<std::uint32_t> held = std::move(h->txn_locks);
    h->txn_locks.clear();
    for (std::uint32_t pos : held) h->release(pos);
  }
  txn_.kept_locks.clear();
}

void Engine::finish_transaction() {
  for (auto& h : handles_) {
    if (!h) continue;
    std::vector<std::uint32_t> held = std::move(h->txn_locks);
    h->txn_locks.clear();
    for (std::uint32_t pos : held) h->release(pos);
  }
  txn_ = Transaction{};
}

}  // namespace recmgr::detail
