// The Get operations, Get Position and Unlock (see engine.h).
//
// A Get finds a key entry through the file store, copies the record into the caller's data buffer
// (what fits; kDataBufferTooShort when it does not all fit) and the record's original key into the
// key buffer, and makes the record the handle's current record and its entry the place on the key
// path, from which Get Next and Get Previous continue by a keyed seek. Nothing is kept open between
// calls, so another user's changes are always seen; sequential steps and Get Direct may be answered
// from the file store's read-ahead batch, which is only used while the file is unchanged.
#include <algorithm>

#include "platform/recmgr/engine.h"
#include "platform/recmgr/get_operations.h"

namespace recmgr::detail {

namespace {

// How often a locking Get tries again when the record it found changed before the lock was taken.
constexpr int kLockAttempts = 8;

// Makes pos the handle's single lock (the byte is already locked), giving up the one it had.
void take_single_lock(Handle& h, std::uint32_t pos) {
  if (h.locked && h.locked_pos != pos) {
    h.locked = false;
    h.release(h.locked_pos);
  }
  h.locked = true;
  h.locked_pos = pos;
}

// Copies what was found to the caller and moves the cursor there; orig is scratch.
std::int16_t deliver(Handle& h, int key_number, const KeyEntry& e, bool on_key, bool key_only, Bytes data,
                     std::uint16_t& data_len, Bytes key, KeyBytes& orig) {
  const FileStore& fs = *h.store;
  return deliver_found(h, fs.keys()[key_number], fs.row(), key_number, e, on_key, key_only, data, data_len, key, orig);
}

}  // namespace

std::int16_t Engine::get(Handle& h, int op, bool key_only, bool lock, Bytes data, std::uint16_t& data_len,
                         Bytes key, std::int16_t key_number) {
  FileStore& fs = *h.store;
  if (key_number < 0 || static_cast<std::size_t>(key_number) >= fs.keys().size()) return kInvalidKeyNumber;
  const bool step = op == kGetNext || op == kGetPrevious;
  if (step) {
    if (h.key < 0) return kInvalidPositioning;
    if (key_number != h.key) return kDifferentKeyNumber;
    if (!h.on_key) return kInvalidPositioning;
  }
  const std::size_t length = fs.keys()[key_number].length;
  if (key.size() < length) return kKeyBufferTooShort;

  // A step continues from the cursor's own entry, which is not changed before the step succeeds.
  const KeyBytes* from = &key_value_;
  std::int64_t seq = 0;
  if (takes_key_value(op)) {
    fs.map(key_number, key.first(length), key_value_);
  } else if (step) {
    from = &h.at.k;
    seq = h.at.seq;
  }
  const KeyBytes& k = *from;
  const Seek how = seek_for(op);
  KeyEntry& e = found_;
  if (!lock) {
    const std::int16_t st = fs.seek(key_number, how, k, seq, e, /*read_ahead=*/true);
    return st == kOk ? deliver(h, key_number, e, true, key_only, data, data_len, key, original_key_) : st;
  }
  // The seek, the lock and the look after it in one read transaction outside a bulk one: no
  // other user's commit can come between them (a commit waits for the readers of its file), and
  // one transaction costs half of two.
  const bool own_read = !fs.in_transaction();
  if (own_read) {
    if (std::int16_t st = fs.begin_read(); st != kOk) return st;
  }
  const std::int16_t st = locked_get(h, how, k, seq, e, key_number, data, data_len, key);
  if (own_read) fs.end_read();
  return st;
}

std::int16_t Engine::locked_get(Handle& h, Seek how, const KeyBytes& k, std::int64_t seq, KeyEntry& e,
                                std::int16_t key_number, Bytes data, std::uint16_t& data_len, Bytes key) {
  FileStore& fs = *h.store;
  std::int16_t st = fs.seek(key_number, how, k, seq, e);
  if (st != kOk) return st;
  // Lock what was found, then look again: the record may have changed or gone between the seek and
  // the lock, and what is returned must be what is now locked.
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    const std::uint32_t pos = e.pos;
    const bool already = h.holds(pos);
    if (!already && (st = h.locks.lock(pos)) != kOk) return st;
    KeyEntry again;
    st = fs.seek(key_number, how, k, seq, again);
    if (st == kOk && again.pos == pos && again.k == e.k && again.seq == e.seq) {
      take_single_lock(h, pos);
      return deliver(h, key_number, again, true, false, data, data_len, key, original_key_);
    }
    if (!already) h.locks.unlock(pos);
    if (st != kOk) return st;
    e = again;
  }
  return kFileInUse;  // the file keeps changing under us: the caller may retry
}

std::int16_t Engine::get_direct(Handle& h, bool lock, Bytes data, std::uint16_t& data_len, Bytes key,
                                std::int16_t key_number) {
  FileStore& fs = *h.store;
  if (data_len < 4) return kDataBufferTooShort;
  const std::uint32_t pos = bytes::get_u32(data, 0);
  if (pos == 0) return kInvalidRecordAddress;
  if (key_number < 0 || static_cast<std::size_t>(key_number) >= fs.keys().size()) return kInvalidKeyNumber;
  if (key.size() < fs.keys()[key_number].length) return kKeyBufferTooShort;

  const bool already = h.holds(pos);
  if (lock && !already) {
    if (std::int16_t st = h.locks.lock(pos); st != kOk) return st;
  }
  KeyEntry& e = found_;
  bool indexed = false;
  std::int16_t st = fs.read(pos, key_number, e, indexed, /*read_ahead=*/!lock);
  if (st != kOk) {
    if (lock && !already) h.locks.unlock(pos);
    return st;
  }
  if (lock) take_single_lock(h, pos);
  // A record that a null key leaves out has no place on that key: it becomes the current record,
  // but Get Next and Get Previous on that key have nowhere to continue from.
  return deliver(h, key_number, e, indexed, false, data, data_len, key, original_key_);
}

std::int16_t Engine::get_position(Handle& h, Bytes data, std::uint16_t& data_len) {
  if (!h.has_current) return kInvalidPositioning;
  if (data_len < 4) return kDataBufferTooShort;
  bytes::put_u32(data, 0, h.current);
  data_len = data_len >= kPositionWithPlaceSize && h.on_key ? put_place(data, h.at.seq) : 4;
  return kOk;
}

std::int16_t Engine::unlock(Handle& h) {
  if (h.locked) {
    h.locked = false;
    h.release(h.locked_pos);
  }
  return kOk;
}

}  // namespace recmgr::detail
