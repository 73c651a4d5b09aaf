// Fuzz target: the record engine given arbitrary specifications and damaged record files.
//
// The first byte chooses what the rest is:
//   even: a Create specification form. A form that is accepted must give a file that opens, takes
//         records of its length, and reads back what it took.
//   odd:  damage to a good record file: pairs of (2-byte offset, byte) written into a copy of a small
//         record file made once at start. Open, every Get, Insert, Update, Delete and Stat must answer
//         a status and never crash; the engine never reads or writes outside the buffers given.
//         The check and the repair of the damaged file never crash either, and a file the repair
//         rebuilt passes the check.
// sources: platform/recmgr/*.cpp
// pkg-config: sqlite3 libpq
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bytes/record_bytes.h"
#include "platform/recmgr/file_check.h"
#include "platform/recmgr/file_definition.h"
#include "platform/recmgr/file_store.h"
#include "platform/recmgr/recmgr.h"

namespace {

namespace fs = std::filesystem;
using Buffer = std::vector<std::uint8_t>;

std::string g_dir;
Buffer g_good_image;

Buffer key_buffer(const std::string& text = {}) {
  Buffer key(recmgr::kMaxKeyLength, 0);
  std::copy(text.begin(), text.end(), key.begin());
  return key;
}

std::int16_t call(std::int16_t op, recmgr::PositionBlock& pos, Buffer& data, std::size_t len, Buffer& key,
                  std::int16_t key_number = 0) {
  std::uint16_t l = static_cast<std::uint16_t>(std::min<std::size_t>(len, data.size()));
  return recmgr::call(op, pos, data, l, key, key_number);
}

void reset() {
  recmgr::PositionBlock none{};
  Buffer d, k = key_buffer();
  call(recmgr::kReset, none, d, 0, k);
}

void fail(const char* what) {
  std::fprintf(stderr, "record engine fuzz: %s\n", what);
  std::abort();
}

// A spec of 2 keys (unique 4-byte number, then a collated 6-byte city allowing duplicates) on
// 16-byte records, holding 20 records.
void make_good_file(const std::string& path) {
  Buffer form(recmgr::spec_rec::kSize + 2 * recmgr::segment_rec::kSize, 0);
  bytes::put_u16(form, 0, 16);
  bytes::put_u16(form, 2, 1024);
  bytes::put_u16(form, 4, 2);
  bytes::put_u16(form, 16, 1);
  bytes::put_u16(form, 18, 4);
  bytes::put_u16(form, 32, 5);
  bytes::put_u16(form, 34, 6);
  bytes::put_u16(form, 36, recmgr::kKeyDuplicates | recmgr::kKeyModifiable | recmgr::kKeyAltCollating);
  form.push_back(recmgr::alt_rec::kSignature);
  for (int i = 0; i < 8; ++i) form.push_back(' ');
  for (int b = 0; b < 256; ++b) form.push_back(static_cast<std::uint8_t>((b >= 'a' && b <= 'z') ? b - 32 : b));
  Buffer key = key_buffer(path);
  recmgr::PositionBlock pos{};
  if (call(recmgr::kCreate, pos, form, form.size(), key) != 0) fail("create of the good file");
  if (call(recmgr::kOpen, pos, form, 0, key) != 0) fail("open of the good file");
  for (int i = 0; i < 20; ++i) {
    Buffer rec(16, 'x');
    std::snprintf(reinterpret_cast<char*>(rec.data()), 5, "%04d", i);
    std::memcpy(rec.data() + 4, i % 3 ? "oslo  " : "Bergen", 6);
    Buffer k = key_buffer();
    if (call(recmgr::kInsert, pos, rec, rec.size(), k) != 0) fail("insert into the good file");
  }
  reset();
}

// Every operation once or a few times; statuses are whatever they are.
void exercise(const std::string& path, std::uint16_t record_length, std::size_t keys) {
  recmgr::PositionBlock pos{};
  Buffer key = key_buffer(path), none;
  if (call(recmgr::kOpen, pos, none, 0, key) != 0) return;
  Buffer data(record_length + 64, 0), k = key_buffer();
  for (std::int16_t kn = 0; kn < static_cast<std::int16_t>(keys) && kn < 4; ++kn) {
    int steps = 0;
    for (std::int16_t st = call(recmgr::kGetFirst, pos, data, data.size(), k, kn); st == 0 && steps < 40;
         st = call(recmgr::kGetNext, pos, data, data.size(), k, kn)) {
      ++steps;
    }
    call(recmgr::kGetLast, pos, data, data.size(), k, kn);
    call(recmgr::kGetPrevious, pos, data, data.size(), k, kn);
    call(recmgr::kGetGreaterOrEqual, pos, data, data.size(), k, kn);
    call(recmgr::kGetPosition, pos, data, 4, k);
    call(recmgr::kGetDirect, pos, data, data.size(), k, kn);
    call(recmgr::kGetEqualSingleNoWaitLock, pos, data, data.size(), k, kn);
    call(recmgr::kUnlock, pos, data, 0, k);
  }
  Buffer rec(record_length, 'q');
  call(recmgr::kInsert, pos, rec, rec.size(), k);
  call(recmgr::kGetFirst, pos, data, data.size(), k, 0);
  call(recmgr::kUpdate, pos, rec, rec.size(), k);
  call(recmgr::kDelete, pos, rec, 0, k);
  Buffer stat(1024, 0);
  call(recmgr::kStat, pos, stat, stat.size(), k);
  call(recmgr::kClose, pos, none, 0, k);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/record-engine-fuzz-XXXXXX";
  if (::mkdtemp(tmpl) == nullptr) fail("mkdtemp");
  g_dir = tmpl;
  recmgr::detail::set_busy_timeout_ms(10);
  const std::string good = g_dir + "/good.dat";
  make_good_file(good);
  std::ifstream in(good, std::ios::binary);
  g_good_image.assign(std::istreambuf_iterator<char>(in), {});
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(g_dir, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
  if (size < 1) return 0;
  const std::string path = g_dir + "/case.dat";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(g_dir, ec)) {
    if (e.path().filename().string().rfind("case.dat", 0) == 0) fs::remove(e.path(), ec);
  }
  if ((input[0] & 1) == 0) {
    Buffer form(input + 1, input + size);
    Buffer key = key_buffer(path);
    recmgr::PositionBlock pos{};
    const std::int16_t st = call(recmgr::kCreate, pos, form, form.size(), key);
    if (st == 0) {
      recmgr::FileSpec spec;
      if (recmgr::decode_file_spec(form, spec) != 0) fail("Create took a form that does not decode");
      exercise(path, spec.record_length, spec.keys.size());
      // What an accepted file took, it gives back.
      Buffer none, k = key_buffer();
      if (call(recmgr::kOpen, pos, none, 0, key) != 0) fail("a created file does not open");
      Buffer rec(spec.record_length);
      for (std::size_t i = 0; i < rec.size(); ++i) rec[i] = static_cast<std::uint8_t>(i * 37 + 11);
      std::int16_t ins = call(recmgr::kInsert, pos, rec, rec.size(), k);
      if (ins == 0) {
        Buffer pos_data(4, 0);
        if (call(recmgr::kGetPosition, pos, pos_data, 4, k) != 0) fail("no position after insert");
        Buffer back(rec.size() + 8, 0);
        std::memcpy(back.data(), pos_data.data(), 4);
        std::uint16_t len = static_cast<std::uint16_t>(back.size());
        if (recmgr::call(recmgr::kGetDirect, pos, back, len, k, 0) != 0) fail("inserted record not found");
        if (len != rec.size() || !std::equal(rec.begin(), rec.end(), back.begin())) fail("record read back differs");
      }
    }
  } else {
    Buffer image = g_good_image;
    for (std::size_t i = 1; i + 2 < size; i += 3) {
      const std::size_t at = (static_cast<std::size_t>(input[i]) | static_cast<std::size_t>(input[i + 1]) << 8) % image.size();
      image[at] = input[i + 2];
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    exercise(path, 16, 2);
    reset();
    recmgr::check_record_file(path);
    const recmgr::FileReport repaired = recmgr::repair_record_file(path);
    if (repaired.repaired && !recmgr::check_record_file(path).ok()) fail("a repaired file does not pass the check");
  }
  reset();
  return 0;
}
