// The engine behind recmgr::call: handles, cursors, record locks and bulk transactions.
//
// The engine is one object per process. It keeps a table of open handles (one per successful Open;
// the caller's position block holds the handle's number and a check value, so a zeroed, stale or
// forged block is recognised and answered kFileNotOpen), the SQLite connections (one FileStore per
// record file, shared by every handle of this process on that file), and the state of the process's
// bulk transaction. Each handle has its own cursor (key path, place on it, current record), its own
// descriptor of the record file for locks (so it is a lock owner of its own) and at most one single
// record lock.
//
// The operations are spread over files by idea: engine.cpp (dispatch, handles, Open, Close, Stat,
// Stop and Reset, fork), record_reads.cpp (the Gets and Unlock), record_writes.cpp (Insert, Update,
// Delete and the transactions), file_create.cpp (Create). The check and repair of files
// (file_check.h) read files with connections of their own and use no handle. Internal to platform/recmgr/.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/recmgr/file_store.h"
#include "platform/recmgr/record_locks.h"
#include "platform/recmgr/record_engine.h"
#include "platform/recmgr/recmgr.h"

namespace recmgr::detail {

struct Handle {
  std::uint32_t id = 0;
  std::uint64_t check = 0;
  std::shared_ptr<FileStore> store;
  RecordLockOwner locks;
  bool read_only = false;

  // Cursor. key is the key path of the last positioning (-1: none yet); at is the place on it, valid
  // when on_key; current is the record that Update, Delete and Get Position act on.
  int key = -1;
  bool on_key = false;
  KeyEntry at;
  bool has_current = false;
  std::uint32_t current = 0;

  // The single record lock, and the records written inside the bulk transaction, whose locks are
  // kept until it ends.
  bool locked = false;
  std::uint32_t locked_pos = 0;
  std::vector<std::uint32_t> txn_locks;

  bool holds(std::uint32_t pos) const;
  // Releases pos unless something else of this handle still needs it held.
  void release(std::uint32_t pos);
};

struct Transaction {
  bool active = false;
  std::int16_t failed = kOk;  // a write failed inside it: everything was rolled back
  std::vector<std::shared_ptr<FileStore>> joined;
  // Descriptors of handles closed while it ran, with the locks of the records they wrote in it:
  // closed when it ends (record_locks.h says why not before).
  std::vector<RecordLockOwner> kept_locks;
};

using Bytes = std::span<std::uint8_t>;

// The SQLite engine.
class Engine final : public RecordEngine {
 public:
  std::int16_t call(std::int16_t op, PositionBlock& pos, Bytes data, std::uint16_t& data_len, Bytes key,
                    std::int16_t key_number) override;

  // After fork, in the child: forget everything without touching the parent's connections or locks.
  void abandon();

 private:
  // engine.cpp
  Handle* find(const PositionBlock& pos);
  std::int16_t open(PositionBlock& pos, Bytes key, std::int16_t mode);
  std::int16_t close(Handle& h, PositionBlock& pos);
  std::int16_t stat(Handle& h, Bytes data, std::uint16_t& data_len);
  std::int16_t reset_all();
  std::int16_t join(Handle& h);
  bool open_in_process(dev_t dev, ino_t ino) const;
  // Closes a handle's descriptor, or keeps it until the bulk transaction ends.
  void retire(RecordLockOwner&& locks);
  // record_reads.cpp
  std::int16_t get(Handle& h, int op, bool key_only, bool lock, Bytes data, std::uint16_t& data_len,
                   Bytes key, std::int16_t key_number);
  std::int16_t locked_get(Handle& h, Seek how, const KeyBytes& k, std::int64_t seq, KeyEntry& e,
                          std::int16_t key_number, Bytes data, std::uint16_t& data_len, Bytes key);
  std::int16_t get_direct(Handle& h, bool lock, Bytes data, std::uint16_t& data_len, Bytes key,
                          std::int16_t key_number);
  std::int16_t get_position(Handle& h, Bytes data, std::uint16_t& data_len);
  std::int16_t unlock(Handle& h);
  // record_writes.cpp
  std::int16_t insert(Handle& h, Bytes data, std::uint16_t data_len, std::int16_t key_number);
  std::int16_t update(Handle& h, Bytes data, std::uint16_t data_len);
  std::int16_t erase(Handle& h);
  template <class Write>
  std::int16_t write(Handle& h, Write&& w);
  std::int16_t check_length(const Handle& h, std::uint16_t data_len) const;
  std::int16_t lock_for_write(Handle& h, std::uint32_t pos, bool& took);
  void done_writing(Handle& h, std::uint32_t pos, bool took);
  std::int16_t begin_transaction();
  std::int16_t end_transaction();
  std::int16_t abort_transaction();
  void fail_transaction(std::int16_t status);
  void finish_transaction();
  // file_create.cpp
  std::int16_t create(Bytes data, std::uint16_t data_len, Bytes key, std::int16_t key_number);

  std::mutex mu_;
  std::vector<std::unique_ptr<Handle>> handles_;  // handle id = index + 1
  std::map<std::pair<dev_t, ino_t>, std::weak_ptr<FileStore>> stores_;
  Transaction txn_;
  std::uint64_t next_check_ = 0;
  // Scratch of the Gets, kept here rather than made afresh in every call: a key value is 255 bytes,
  // and clearing and copying them was a good part of a sequential step. Used under mu_ only.
  KeyBytes key_value_;
  KeyEntry found_;
  KeyBytes original_key_;
};

// The process's SQLite engine.
Engine& engine();

// Removes what killed Creates of path left behind ("<path>.new-*" that no Create holds locked, with
// their journals); file_create.cpp.
void remove_abandoned_creates(const std::string& path);

// Makes "<path>.new-<pid>-<random>" for a file being built and holds it under the exclusive "open"
// lock until held is closed; file_create.cpp. Answers kOk or kCreateIoError.
std::int16_t make_temp(const std::string& path, std::string& tmp, RecordLockOwner& held);
// Removes a temporary file and its journal.
void remove_temp(const std::string& tmp);

// Renames from to to without replacing a file there (renameat2 where the file system has it,
// else link and unlink). Answers 0 or the errno; EEXIST when to exists.
int rename_new(const std::string& from, const std::string& to);
// Makes a rename in the directory of path durable.
void sync_directory(const std::string& path);

// The path in a key buffer: up to its first NUL, or all of it. Empty when there is none.
std::string path_from_key(Bytes key);

}  // namespace recmgr::detail
