// A scratch directory and a thin, test-friendly face on recmgr::call, on either engine.
//
// A test written with TEST_P on a fixture below runs on both engines (INSTANTIATE_ON_EACH_ENGINE);
// one written with TEST_F runs on SQLite, the default. On PostgreSQL the record files are rows of
// the test server's database named by the same paths; the server is the one the ctest fixture
// pg_server.sh started, whose connection strings are in the folder VENDALO_TEST_PG_STATE names. A
// test on PostgreSQL without a reachable server fails. Each test runs in a fresh temporary directory; afterwards the engine is reset (every handle
// closed, every lock dropped), the SQLite seam is given its real functions back, the busy timeout
// is restored and the directory removed. Specifications are written byte by byte here rather than
// with the engine's own encoder, so that a fault in the engine's reading of the form cannot hide
// behind the same fault in its writing.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes/record_bytes.h"
#include "platform/recmgr/engine_choice.h"
#include "platform/recmgr/file_definition.h"
#include "platform/recmgr/file_store.h"
#include "platform/recmgr/recmgr.h"
#include "platform/recmgr/sqlite_seam.h"

namespace recmgr_test {

namespace fs = std::filesystem;
using Buffer = std::vector<std::uint8_t>;

struct Segment {
  std::uint16_t position;  // counted from 1
  std::uint16_t length;
  std::uint16_t flags = 0;
  std::uint8_t null_value = 0;
};
using Key = std::vector<Segment>;

// A collating table under which letters compare as upper case, as UPPER.ALT holds it.
inline std::array<std::uint8_t, 256> upper_map() {
  std::array<std::uint8_t, 256> map{};
  for (int b = 0; b < 256; ++b) map[b] = static_cast<std::uint8_t>((b >= 'a' && b <= 'z') ? b - 'a' + 'A' : b);
  return map;
}

// The Create form: 16-byte file part, one 16-byte specification per segment (the segmented flag set
// on every segment of a key but its last), then the 265-byte sequence when with_alt.
inline Buffer spec_form(std::uint16_t record_length, const std::vector<Key>& keys, std::uint16_t file_flags = 0,
                        bool with_alt = true, std::uint16_t page_size = 1024) {
  Buffer form(recmgr::spec_rec::kSize, 0);
  bytes::put_u16(form, recmgr::spec_rec::record_length.offset, record_length);
  bytes::put_u16(form, recmgr::spec_rec::page_size.offset, page_size);
  bytes::put_u16(form, recmgr::spec_rec::key_count.offset, static_cast<std::uint16_t>(keys.size()));
  bytes::put_u16(form, recmgr::spec_rec::file_flags.offset, file_flags);
  for (const Key& key : keys) {
    for (std::size_t i = 0; i < key.size(); ++i) {
      Buffer seg(recmgr::segment_rec::kSize, 0);
      std::uint16_t flags = key[i].flags;
      if (i + 1 < key.size()) flags |= recmgr::kKeySegmented;
      bytes::put_u16(seg, recmgr::segment_rec::position.offset, key[i].position);
      bytes::put_u16(seg, recmgr::segment_rec::length.offset, key[i].length);
      bytes::put_u16(seg, recmgr::segment_rec::flags.offset, flags);
      seg[recmgr::segment_rec::null_value.offset] = key[i].null_value;
      form.insert(form.end(), seg.begin(), seg.end());
    }
  }
  if (with_alt) {
    form.push_back(recmgr::alt_rec::kSignature);
    for (char c : std::string_view("UPPER   ")) form.push_back(static_cast<std::uint8_t>(c));
    const auto map = upper_map();
    form.insert(form.end(), map.begin(), map.end());
  }
  return form;
}

// A record of length bytes, zero-filled, with texts placed at offsets (counted from 0).
inline Buffer record(std::size_t length, std::initializer_list<std::pair<std::size_t, std::string_view>> fields) {
  Buffer rec(length, 0);
  for (const auto& [offset, text] : fields) {
    for (std::size_t i = 0; i < text.size() && offset + i < length; ++i) rec[offset + i] = static_cast<std::uint8_t>(text[i]);
  }
  return rec;
}

inline std::string as_text(bytes::ConstBytes b) {
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

inline Buffer key_bytes(std::string_view text) {
  Buffer key(recmgr::kMaxKeyLength, 0);
  std::copy(text.begin(), text.end(), key.begin());
  return key;
}

// One open handle. Every call answers the engine's status; the record and key of the last Get are
// kept in rec() and key().
class File {
 public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() {
    if (open_) close();
  }

  std::int16_t open(const std::string& path, std::int16_t mode = recmgr::kOpenNormal) {
    Buffer key = key_bytes(path);
    std::uint16_t len = 0;
    std::int16_t st = recmgr::call(recmgr::kOpen, pos_, {}, len, key, mode);
    open_ = st == recmgr::kOk;
    return st;
  }
  std::int16_t close() {
    open_ = false;
    return raw(recmgr::kClose, {}, 0);
  }
  std::int16_t insert(Buffer rec, std::int16_t key_number = 0) { return write(recmgr::kInsert, rec, key_number); }
  std::int16_t update(Buffer rec) { return write(recmgr::kUpdate, rec, 0); }
  std::int16_t erase() { return raw(recmgr::kDelete, {}, 0); }
  std::int16_t unlock() { return raw(recmgr::kUnlock, {}, 0); }

  // Any Get by key; key_value is used by the operations that take one.
  std::int16_t get(std::int16_t op, std::int16_t key_number, std::string_view key_value = {},
                   std::size_t buffer = 4096) {
    key_ = key_bytes(key_value);
    rec_.assign(buffer, 0);
    std::uint16_t len = static_cast<std::uint16_t>(buffer);
    std::int16_t st = recmgr::call(op, pos_, rec_, len, key_, key_number);
    rec_.resize(len);
    return st;
  }
  std::int16_t direct(std::uint32_t position, std::int16_t key_number, bool lock = false, std::size_t buffer = 4096) {
    rec_.assign(buffer, 0);
    bytes::put_u32(rec_, 0, position);
    key_ = key_bytes("");
    std::uint16_t len = static_cast<std::uint16_t>(buffer);
    std::int16_t op = lock ? recmgr::kGetDirect + recmgr::kSingleNoWaitLockBias : recmgr::kGetDirect;
    std::int16_t st = recmgr::call(op, pos_, rec_, len, key_, key_number);
    rec_.resize(len);
    return st;
  }
  std::int16_t position(std::uint32_t& out) {
    Buffer data(4, 0);
    std::uint16_t len = 4;
    std::int16_t st = recmgr::call(recmgr::kGetPosition, pos_, data, len, key_, 0);
    out = bytes::get_u32(data, 0);
    return st;
  }
  // Get Position's long answer: the length answered (4 or 12), the position and the place.
  std::int16_t position_and_place(std::uint32_t& out, std::int64_t& place, std::uint16_t& len) {
    Buffer data(recmgr::kPositionWithPlaceSize, 0);
    len = recmgr::kPositionWithPlaceSize;
    std::int16_t st = recmgr::call(recmgr::kGetPosition, pos_, data, len, key_, 0);
    out = bytes::get_u32(data, 0);
    place = static_cast<std::int64_t>(bytes::get_u32(data, 4) | std::uint64_t{bytes::get_u32(data, 8)} << 32);
    return st;
  }
  std::int16_t stat(Buffer& out, std::size_t buffer = 1024) {
    out.assign(buffer, 0);
    std::uint16_t len = static_cast<std::uint16_t>(buffer);
    std::int16_t st = recmgr::call(recmgr::kStat, pos_, out, len, key_, 0);
    out.resize(len);
    return st;
  }

  const Buffer& rec() const { return rec_; }
  // The first n bytes of the record or of the key of the last Get, as text.
  std::string rec_text(std::size_t offset, std::size_t n) const {
    return offset + n <= rec_.size() ? as_text(bytes::ConstBytes(rec_).subspan(offset, n)) : std::string();
  }
  std::string key_text(std::size_t n) const { return as_text(bytes::ConstBytes(key_).first(n)); }
  recmgr::PositionBlock& block() { return pos_; }

 private:
  std::int16_t write(std::int16_t op, Buffer& rec, std::int16_t key_number) {
    key_ = key_bytes("");
    std::uint16_t len = static_cast<std::uint16_t>(rec.size());
    return recmgr::call(op, pos_, rec, len, key_, key_number);
  }
  std::int16_t raw(std::int16_t op, Buffer data, std::int16_t key_number) {
    std::uint16_t len = static_cast<std::uint16_t>(data.size());
    Buffer key = key_bytes("");
    return recmgr::call(op, pos_, data, len, key, key_number);
  }

  recmgr::PositionBlock pos_{};
  Buffer rec_;
  Buffer key_ = key_bytes("");
  bool open_ = false;
};

inline std::int16_t create(const std::string& path, const Buffer& form, std::int16_t key_number = 0) {
  Buffer data = form;
  Buffer key = key_bytes(path);
  std::uint16_t len = static_cast<std::uint16_t>(data.size());
  recmgr::PositionBlock pos{};
  return recmgr::call(recmgr::kCreate, pos, data, len, key, key_number);
}

inline std::int16_t call_without_file(std::int16_t op) {
  recmgr::PositionBlock pos{};
  std::uint16_t len = 0;
  Buffer key = key_bytes("");
  return recmgr::call(op, pos, {}, len, key, 0);
}

inline void write_file(const fs::path& path, const Buffer& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
}

enum class EngineKind { kSqlite, kPostgresql };

// A connection string of the test server ("conninfo": its Unix socket; "conninfo-tcp": its
// loopback port), or "" when the fixture left none.
inline std::string test_server_conninfo(const char* which = "conninfo") {
  const char* state = std::getenv("VENDALO_TEST_PG_STATE");
  if (state == nullptr) return {};
  std::ifstream in(std::string(state) + "/" + which);
  std::string line;
  std::getline(in, line);
  return line;
}

inline void PrintTo(EngineKind k, std::ostream* os) { *os << (k == EngineKind::kSqlite ? "sqlite" : "postgresql"); }

inline std::string engine_test_name(const ::testing::TestParamInfo<EngineKind>& info) {
  return info.param == EngineKind::kSqlite ? "Sqlite" : "Postgresql";
}

class RecmgrTest : public ::testing::Test, public ::testing::WithParamInterface<EngineKind> {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/recmgr-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // Only a TEST_P has a parameter.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info != nullptr && info->value_param() != nullptr && GetParam() == EngineKind::kPostgresql) {
      const std::string conninfo = test_server_conninfo();
      ASSERT_FALSE(conninfo.empty()) << "no test server: VENDALO_TEST_PG_STATE holds no connection string";
      recmgr::EngineChoice choice;
      choice.kind = recmgr::EngineChoice::Kind::kPostgresql;
      choice.conninfo = conninfo;
      ASSERT_EQ(recmgr::choose_engine(choice), 0);
      on_server_ = true;
    }
  }
  void TearDown() override {
    recmgr::detail::sqlite_api() = recmgr::detail::real_sqlite_api();
    recmgr::detail::set_busy_timeout_ms(recmgr::detail::kDefaultBusyTimeoutMs);
    call_without_file(recmgr::kReset);
    if (on_server_) recmgr::choose_engine(recmgr::EngineChoice{}).ignore();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  bool on_server() const { return on_server_; }
  bool on_server_ = false;
  std::string path(std::string_view name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

}  // namespace recmgr_test

// Runs the TEST_Ps of a fixture on each engine.
#define INSTANTIATE_ON_EACH_ENGINE(fixture)                                                              \
  INSTANTIATE_TEST_SUITE_P(Engines, fixture,                                                             \
                           ::testing::Values(::recmgr_test::EngineKind::kSqlite,                         \
                                             ::recmgr_test::EngineKind::kPostgresql),                    \
                           ::recmgr_test::engine_test_name)
