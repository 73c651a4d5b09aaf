// Whole record files written and read through the record file layer; see record_files.h.
#include "tools/mkinstall/record_files.h"

#include <fstream>
#include <iterator>

#include "platform/bytes/record_bytes.h"
#include "platform/os/dos_path.h"
#include "platform/recmgr/file_definition.h"
#include "platform/recmgr/recmgr.h"
#include "store/create_file.h"
#include "store/file_catalogue.h"
#include "layouts/create_file_layout.h"
#include "store/record_file.h"
#include "store/record_manager.h"

namespace mkinstall {
namespace {

std::string failure(std::string_view what, std::string_view path, std::int16_t status) {
  return std::string(what) + " " + std::string(path) + ": status " + std::to_string(status);
}

// A key may hold bytes that cannot be shown: the bytes 41 01 in hexadecimal come out as "A\x01".
std::string printable_key(std::string_view key) {
  std::string out;
  for (char c : key) {
    // Without the unsigned type a byte above 127 could be negative, and u >> 4 would then index
    // outside the sixteen digits.
    auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127) out += c;
    else out += "\\x" + std::string(1, "0123456789ABCDEF"[u >> 4]) + "0123456789ABCDEF"[u & 15];
  }
  return out;
}

// Makes the file again with key 0 as create_file made it plus the further keys. The collating
// sequence of key 0 (when it has one) serves the further keys too.
std::int16_t add_keys(std::string_view path, const FileShape& shape) {
  int file = 0;
  std::int16_t status = store::open_file(file, path, recmgr::kOpenReadOnly);
  if (status != 0) return status;
  recmgr::PositionBlock pos = store::file_block(file)->position_block;
  std::vector<std::uint8_t> form(store::file_spec::kStatBufferSize);
  std::uint16_t length = static_cast<std::uint16_t>(form.size());
  std::array<std::uint8_t, 64> unused{};
  status = store::record_manager_call(recmgr::kStat, pos, form, length, unused, 0);
  // Closed before either status is looked at, so a failed kStat does not leave the file open. The
  // file also has to be closed before kCreate makes it again under the same path.
  std::int16_t closed = store::close_file(file);
  if (status != 0) return status;
  if (closed != 0) return closed;

  recmgr::FileSpec spec;
  form.resize(length);
  status = recmgr::decode_file_spec(form, spec);
  if (status != 0) return status;
  const std::uint16_t collating = spec.keys.at(0).flags() & recmgr::kKeyAltCollating;
  for (const ExtraKey& extra : shape.extra_keys) {
    recmgr::KeyDef key;
    for (const KeySegmentShape& s : extra.segments) {
      recmgr::KeySegment segment;
      // Shapes count offsets from 0 and the record manager counts positions from 1: offset 2
      // becomes position 3.
      segment.position = static_cast<std::uint16_t>(s.offset + 1);
      segment.length = static_cast<std::uint16_t>(s.length);
      segment.flags = static_cast<std::uint16_t>(collating | recmgr::kKeyModifiable |
                                                 (extra.duplicates ? recmgr::kKeyDuplicates : 0));
      key.segments.push_back(segment);
    }
    // Key 0 stays in front, so the extra keys are numbered from 1 in the order of
    // shape.extra_keys.
    spec.keys.push_back(std::move(key));
  }
  // The form came from kStat and describes the old file; the new one starts without records.
  spec.record_count = 0;
  std::vector<std::uint8_t> richer = recmgr::encode_file_spec(spec);
  std::vector<std::uint8_t> key = store::path_key(path);
  // A fresh position block, since the one above belonged to the file now closed. kCreate takes the
  // path through the key argument and the form through the data buffer.
  recmgr::PositionBlock create_pos{};
  std::uint16_t richer_length = static_cast<std::uint16_t>(richer.size());
  return store::record_manager_call(recmgr::kCreate, create_pos, richer, richer_length, key, 0);
}

}  // namespace

// Call this last: the length word counts the whole record, itself included, and a later change of
// size would leave it stale. read_record_file cuts each record to this length. A record too short
// to reach the key offset is first filled up with zeros to that size.
void finish_record(std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < bytes::kKeyOffset) bytes.resize(bytes::kKeyOffset);
  bytes::set_record_length_word(bytes, static_cast<std::uint16_t>(bytes.size()));
}

// Hands out pointers into records one at a time, so nothing is copied. Each key is looked up
// before its write, which costs a read a record but lets the error name the repeated key.
Problem write_record_file(std::string_view path, const FileShape& shape, const std::vector<Record>& records) {
  std::size_t next = 0;
  return write_record_stream(
      path, shape,
      [&](const Record*& r) {
        r = next < records.size() ? &records[next++] : nullptr;
        return r != nullptr;
      },
      true);
}

// The source sets the pointer and returns true for each record, and false at the end; the record
// must stay valid until the next call. The first problem met is kept: it ends the loop, turns the
// commit into an abort and is not replaced by a later failure to close.
Problem write_record_stream(std::string_view path, const FileShape& shape, const RecordSource& source,
                                bool check_each_key) {
  std::int16_t status = store::create_file(path, shape.key_length, shape.maximum_length, shape.minimum_length);
  if (status != 0) return failure("create", path, status);
  // Done while the file is still empty and closed, because add_keys creates it anew and would lose
  // any records.
  if (!shape.extra_keys.empty()) {
    status = add_keys(path, shape);
    if (status != 0) return failure("add keys to", path, status);
  }
  int file = 0;
  status = store::open_file(file, path, recmgr::kOpenNormal);
  if (status != 0) return failure("open", path, status);
  // One bulk transaction for the whole file: a file is written completely or not at all, and
  // in one commit rather than one a record.
  recmgr::PositionBlock no_file{};
  std::array<std::uint8_t, 1> unused{};
  std::uint16_t no_data = 0;
  // The transaction belongs to no single file, so it gets an empty position block; the same block
  // is passed again to end it.
  status = store::record_manager_call(recmgr::kBeginTransaction, no_file, {}, no_data, unused, 0);
  if (status != 0) {
    store::close_file(file).ignore();  // the failure to report is the one before
    return failure("begin the transaction for", path, status);
  }
  std::string problem;
  std::uint32_t written = 0;
  for (const Record* next = nullptr; source(next);) {
    const Record& r = *next;
    // Checked here so that the message can give both sizes instead of a bare status. The break
    // still leads through the abort and the close below.
    if (r.bytes.size() > static_cast<std::size_t>(shape.maximum_length)) {
      problem = "write " + std::string(path) + " key " + printable_key(r.key) + ": record of " +
                std::to_string(r.bytes.size()) + " bytes, the file takes at most " + std::to_string(shape.maximum_length);
      break;
    }
    // Status 0 means that the key was found, so an earlier record of this run already has it.
    if (check_each_key && store::read_record(file, r.key) == 0) {
      problem = "write " + std::string(path) + ": key " + printable_key(r.key) + " given twice";
      break;
    }
    status = store::write_record(file, r.key, r.bytes);
    if (status != 0) {
      problem = failure("write " + std::string(path) + " key " + printable_key(r.key) + " in", path, status);
      break;
    }
    ++written;
  }
  // Without a read before each write a key given twice overwrote its first record: the count
  // of records tells.
  if (problem.empty() && !check_each_key) {
    // The file was created above and started empty, so its count must equal the writes: five
    // writes with one key repeated leave 4 records against 5 written. The statistics are fetched
    // before record_count is read.
    status = store::file_statistics(file);
    const store::OpenFileBlock* block = store::file_block(file);
    if (status != 0) problem = failure("count the records of", path, status);
    else if (block->record_count != written) problem = "write " + std::string(path) + ": a key given twice";
  }
  no_data = 0;
  // Runs on both paths, so the transaction never stays open. The status of an abort is not
  // reported, since the problem that caused it is the one to tell.
  status = store::record_manager_call(problem.empty() ? recmgr::kEndTransaction : recmgr::kAbortTransaction, no_file,
                                      {}, no_data, unused, 0);
  if (problem.empty() && status != 0) problem = failure("commit", path, status);
  status = store::close_file(file);
  if (problem.empty() && status != 0) problem = failure("close", path, status);
  return problem;
}

Problem read_record_file(std::string_view path, std::vector<Record>& out) {
  // On a failure part way, out keeps the records read up to then.
  out.clear();
  int file = 0;
  std::int16_t status = store::open_file(file, path, recmgr::kOpenReadOnly);
  if (status != 0 && status != store::kAlreadyOpen) return failure("open", path, status);
  const store::OpenFileBlock* block = store::file_block(file);
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(block->record_length));
  const int key_length = block->key_length;
  status = store::start_read(file, 0, "");
  std::string problem;
  while (true) {
    // The buffer is used again for each record; clearing it keeps the tail of a longer record from
    // showing up behind a shorter one.
    std::fill(buffer.begin(), buffer.end(), 0);
    status = store::read_forward(file, 0, buffer);
    if (status == recmgr::kEndOfFile) break;
    if (status != 0) {
      problem = failure("read", path, status);
      break;
    }
    // The length word is believed only as far as the buffer goes: 300 in a buffer of 256 bytes
    // gives 256.
    std::size_t length = std::min<std::size_t>(bytes::record_length_word(buffer), buffer.size());
    Record r;
    r.bytes.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
    // The key follows the two bytes of the length word. It is taken from the buffer, not from the
    // trimmed record, so that a short record cannot make the copy run past its end.
    r.key.assign(reinterpret_cast<const char*>(buffer.data()) + 2,
                 std::min<std::size_t>(static_cast<std::size_t>(key_length), buffer.size() - 2));
    out.push_back(std::move(r));
  }
  if (const recmgr::Status closed = store::close_file(file); !closed.ok() && problem.empty())
    problem = failure("close", path, closed);
  return problem;
}

// Talks to the record manager directly and takes each key from the key buffer that the call fills,
// so the key need not lie at byte 2 of the record as in read_record_file.
Problem read_any_record_file(std::string_view path, std::vector<Record>& out) {
  out.clear();
  recmgr::PositionBlock pos{};
  std::vector<std::uint8_t> key = store::path_key(path);
  std::uint16_t length = 0;
  std::int16_t status = store::record_manager_call(recmgr::kOpen, pos, {}, length, key, recmgr::kOpenReadOnly);
  if (status == recmgr::kNotARecordFile) return std::string(path) + " is not a record file";
  if (status != 0) return failure("open", path, status);
  std::vector<std::uint8_t> form(store::file_spec::kStatBufferSize);
  std::array<std::uint8_t, recmgr::kMaxKeyLength> key_buffer{};
  length = static_cast<std::uint16_t>(form.size());
  status = store::record_manager_call(recmgr::kStat, pos, form, length, key_buffer, 0);
  recmgr::FileSpec spec;
  if (status == 0) {
    form.resize(length);
    status = recmgr::decode_file_spec(form, spec);
  }
  std::string problem;
  // A problem here skips the reading loop but still reaches the close at the end.
  if (status != 0) problem = failure("stat", path, status);
  // When kStat failed there are no keys in spec, and keys[0] must not be touched.
  const std::size_t key_length = spec.keys.empty() ? 0 : spec.keys[0].total_length();
  // Records are at most 65535 bytes: the length word says so.
  std::vector<std::uint8_t> buffer(0xFFFF);
  // Reads in the order of key 0. An empty file ends at kGetFirst, which leaves out empty and is no
  // problem.
  for (std::int16_t op = recmgr::kGetFirst; problem.empty(); op = recmgr::kGetNext) {
    // The call changes length to the size of the record it returned, so it is set back each time;
    // otherwise a short record would limit the space for the next.
    length = static_cast<std::uint16_t>(buffer.size());
    status = store::record_manager_call(op, pos, buffer, length, key_buffer, 0);
    if (status == recmgr::kEndOfFile) break;
    if (status != 0) {
      problem = failure("read", path, status);
      break;
    }
    Record r;
    // Keeps at least the length word and never more than was returned: with 40 bytes returned, a
    // length word of 30 gives 30, one of 300 gives 40 and one of 0 gives 2.
    const std::size_t size = std::min<std::size_t>(length, std::max<std::size_t>(2, bytes::record_length_word(buffer)));
    r.bytes.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size));
    r.key.assign(reinterpret_cast<const char*>(key_buffer.data()), key_length);
    out.push_back(std::move(r));
  }
  std::array<std::uint8_t, 1> unused{};
  length = 0;
  if (const recmgr::Status closed = store::record_manager_call(recmgr::kClose, pos, {}, length, unused, 0);
      !closed.ok() && problem.empty())
    problem = failure("close", path, closed);
  return problem;
}

}  // namespace mkinstall
