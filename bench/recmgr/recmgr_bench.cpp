// The record engine against raw SQLite doing the same work, in the same run.
//
// The file: 100,000 contact-sized records (400 bytes) with a unique 10-byte key 0 under the
// collating sequence and two secondary keys that allow duplicates (a 30-byte company and a 10-byte
// postal code). The reference is one SQLite table holding the record, its three mapped key values
// and an index per key, on a connection with the same journal and sync settings, driven by prepared
// statements. Each benchmark times the engine as the measured time and the reference beside it in
// every iteration, and reports raw_ns (the reference per operation) and ratio (engine / reference).
//
// The second half does the same through the record file layer (store::read_record,
// store::read_forward, ...), in network mode, against the same references.
//
// Get Next has two references: a statement that streams the whole scan (the least SQLite can do),
// and a keyed seek per step ("the next key after this one"), which is what any engine must do that,
// like ours, keeps no statement open between calls so that no reader ever holds up another user's
// commit.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/bytes/record_bytes.h"
#include "platform/recmgr/file_definition.h"
#include "platform/recmgr/recmgr.h"
#include "store/create_file.h"
#include "store/record_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Buffer = std::vector<std::uint8_t>;

constexpr int kRecords = 100000;
constexpr std::uint16_t kLength = 400;
constexpr bytes::Field kNumber{2, 10};
constexpr bytes::Field kCompany{12, 30};
constexpr bytes::Field kPostal{154, 10};
constexpr int kCompanies = 5000;

std::array<std::uint8_t, 256> upper_map() {
  std::array<std::uint8_t, 256> map{};
  for (int b = 0; b < 256; ++b) map[b] = static_cast<std::uint8_t>((b >= 'a' && b <= 'z') ? b - 'a' + 'A' : b);
  return map;
}

std::string number(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "%010d", i);
  return text;
}

Buffer contact(int i) {
  Buffer rec(kLength, ' ');
  bytes::put_u16(rec, 0, kLength);
  bytes::set_text(rec, kNumber, number(i));
  bytes::set_text(rec, kCompany, "Company " + std::to_string((i * 7919) % kCompanies));
  bytes::set_text(rec, kPostal, std::to_string(10000 + (i * 31) % 9000));
  for (std::size_t b = 170; b < kLength; ++b) rec[b] = static_cast<std::uint8_t>('a' + (i + b) % 26);
  return rec;
}

Buffer mapped(bytes::ConstBytes rec, bytes::Field f) {
  static const auto map = upper_map();
  Buffer out(f.width);
  for (std::size_t i = 0; i < f.width; ++i) out[i] = map[rec[f.offset + i]];
  return out;
}

Buffer spec_form() {
  const std::array<std::array<std::uint16_t, 3>, 3> keys{{
      {kNumber.offset + 1, kNumber.width, recmgr::kKeyAltCollating},
      {kCompany.offset + 1, kCompany.width, recmgr::kKeyAltCollating | recmgr::kKeyDuplicates | recmgr::kKeyModifiable},
      {kPostal.offset + 1, kPostal.width, recmgr::kKeyAltCollating | recmgr::kKeyDuplicates | recmgr::kKeyModifiable},
  }};
  Buffer form(recmgr::spec_rec::kSize + keys.size() * recmgr::segment_rec::kSize, 0);
  bytes::put_u16(form, recmgr::spec_rec::record_length.offset, kLength);
  bytes::put_u16(form, recmgr::spec_rec::page_size.offset, 1024);
  bytes::put_u16(form, recmgr::spec_rec::key_count.offset, keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const std::size_t at = recmgr::spec_rec::kSize + k * recmgr::segment_rec::kSize;
    bytes::put_u16(form, at + recmgr::segment_rec::position.offset, keys[k][0]);
    bytes::put_u16(form, at + recmgr::segment_rec::length.offset, keys[k][1]);
    bytes::put_u16(form, at + recmgr::segment_rec::flags.offset, keys[k][2]);
  }
  form.push_back(recmgr::alt_rec::kSignature);
  for (char c : std::string_view("UPPER   ")) form.push_back(static_cast<std::uint8_t>(c));
  const auto map = upper_map();
  form.insert(form.end(), map.begin(), map.end());
  return form;
}

Buffer key_buffer(std::string_view text = {}) {
  Buffer key(recmgr::kMaxKeyLength, 0);
  std::copy(text.begin(), text.end(), key.begin());
  return key;
}

std::int16_t engine_call(std::int16_t op, recmgr::PositionBlock& pos, Buffer& data, std::uint16_t len, Buffer& key,
                         std::int16_t key_number = 0) {
  return recmgr::call(op, pos, data, len, key, key_number);
}

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "bench_recmgr: %s failed\n", what);
    std::exit(1);
  }
}

// The reference: one table, one index per key, prepared statements.
class Raw {
 public:
  explicit Raw(const std::string& path) {
    check(sqlite3_open(path.c_str(), &db_) == SQLITE_OK, "raw open");
    exec("PRAGMA journal_mode=DELETE");
    exec("PRAGMA synchronous=FULL");
    exec("CREATE TABLE IF NOT EXISTS rec(pos INTEGER PRIMARY KEY AUTOINCREMENT, k0 BLOB NOT NULL UNIQUE,"
         " k1 BLOB NOT NULL, k2 BLOB NOT NULL, data BLOB NOT NULL);"
         "CREATE INDEX IF NOT EXISTS rec_k1 ON rec(k1, pos); CREATE INDEX IF NOT EXISTS rec_k2 ON rec(k2, pos);");
    insert_ = prepare("INSERT INTO rec(k0, k1, k2, data) VALUES(?1, ?2, ?3, ?4)");
    equal_ = prepare("SELECT data FROM rec WHERE k0 = ?1");
    scan0_ = prepare("SELECT data FROM rec ORDER BY k0");
    scan1_ = prepare("SELECT data FROM rec ORDER BY k1, pos");
    next0_ = prepare("SELECT k0, data FROM rec WHERE k0 > ?1 ORDER BY k0 LIMIT 1");
  }
  ~Raw() {
    for (sqlite3_stmt* s : {insert_, equal_, scan0_, scan1_, next0_}) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  void exec(const char* sql) { check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }
  void insert(const Buffer& rec) {
    const Buffer k0 = mapped(rec, kNumber), k1 = mapped(rec, kCompany), k2 = mapped(rec, kPostal);
    sqlite3_bind_blob(insert_, 1, k0.data(), k0.size(), SQLITE_STATIC);
    sqlite3_bind_blob(insert_, 2, k1.data(), k1.size(), SQLITE_STATIC);
    sqlite3_bind_blob(insert_, 3, k2.data(), k2.size(), SQLITE_STATIC);
    sqlite3_bind_blob(insert_, 4, rec.data(), rec.size(), SQLITE_STATIC);
    check(sqlite3_step(insert_) == SQLITE_DONE, "raw insert");
    sqlite3_reset(insert_);
  }
  bool get_equal(const Buffer& k0, Buffer& out) {
    sqlite3_bind_blob(equal_, 1, k0.data(), k0.size(), SQLITE_STATIC);
    const bool found = sqlite3_step(equal_) == SQLITE_ROW;
    if (found) copy_out(equal_, 0, out);
    sqlite3_reset(equal_);
    return found;
  }
  int stream(bool key1, Buffer& out) {
    sqlite3_stmt* s = key1 ? scan1_ : scan0_;
    int n = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      copy_out(s, 0, out);
      ++n;
    }
    sqlite3_reset(s);
    return n;
  }
  int seek_each(Buffer& out) {
    Buffer at(kNumber.width, 0);
    int n = 0;
    for (;;) {
      sqlite3_bind_blob(next0_, 1, at.data(), at.size(), SQLITE_TRANSIENT);
      if (sqlite3_step(next0_) != SQLITE_ROW) break;
      std::memcpy(at.data(), sqlite3_column_blob(next0_, 0), at.size());
      copy_out(next0_, 1, out);
      sqlite3_reset(next0_);
      ++n;
    }
    sqlite3_reset(next0_);
    return n;
  }

 private:
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) == SQLITE_OK, sql);
    return s;
  }
  static void copy_out(sqlite3_stmt* s, int col, Buffer& out) {
    const int n = sqlite3_column_bytes(s, col);
    out.resize(n);
    std::memcpy(out.data(), sqlite3_column_blob(s, col), n);
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt *insert_ = nullptr, *equal_ = nullptr, *scan0_ = nullptr, *scan1_ = nullptr, *next0_ = nullptr;
};

// The engine file and the reference, both holding the same kRecords records, made once. The
// directory is the current one, with an UPPER.ALT and a BTPARMS.SYS that registers P1.DAT, so that
// the record file layer can open P1.DAT too (as file number `layer_file`).
struct Files {
  fs::path dir, previous_dir;
  std::string engine_path, raw_path;
  recmgr::PositionBlock pos{};
  std::unique_ptr<Raw> raw;
  int layer_file = 0;

  Files() {
    char tmpl[] = "/tmp/bench-recmgr-XXXXXX";
    check(::mkdtemp(tmpl) != nullptr, "mkdtemp");
    dir = tmpl;
    previous_dir = fs::current_path();
    fs::current_path(dir);
    {
      Buffer alt = spec_form();
      alt.erase(alt.begin(), alt.end() - recmgr::alt_rec::kSize);
      std::FILE* out = std::fopen("UPPER.ALT", "wb");
      check(out != nullptr && std::fwrite(alt.data(), 1, alt.size(), out) == alt.size(), "UPPER.ALT");
      std::fclose(out);
    }
    // The layer's own Create registers P1.DAT in BTPARMS.SYS; the engine's Create then makes it
    // again with its three keys.
    check(store::create_file("P1.DAT", kNumber.width, kLength, kLength) == 0, "create_file");
    engine_path = (dir / "P1.DAT").string();
    raw_path = (dir / "raw.db").string();
    Buffer form = spec_form();
    Buffer key = key_buffer(engine_path);
    check(engine_call(recmgr::kCreate, pos, form, form.size(), key) == 0, "create");
    check(engine_call(recmgr::kOpen, pos, form, 0, key) == 0, "open");
    raw = std::make_unique<Raw>(raw_path);
    Buffer none;
    Buffer k = key_buffer();
    engine_call(recmgr::kBeginTransaction, pos, none, 0, k);
    raw->exec("BEGIN");
    for (int i = 0; i < kRecords; ++i) {
      Buffer rec = contact(i);
      check(engine_call(recmgr::kInsert, pos, rec, rec.size(), k) == 0, "insert");
      raw->insert(rec);
    }
    check(engine_call(recmgr::kEndTransaction, pos, none, 0, k) == 0, "end");
    raw->exec("COMMIT");
    // Two users: the layer writes user counts and takes real locks.
    store::set_user_count(2);
    check(store::init_file_table() == 0, "init_file_table");
    check(store::open_file(layer_file, "P1.DAT", recmgr::kOpenNormal) == 0, "open_file");
  }
  ~Files() {
    raw.reset();
    store::close_all_files();
    recmgr::PositionBlock none{};
    Buffer d, k = key_buffer();
    engine_call(recmgr::kReset, none, d, 0, k);
    fs::current_path(previous_dir);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Files& files() {
  static Files f;
  return f;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void report(benchmark::State& state, double raw_seconds, double engine_seconds, std::int64_t ops,
            const char* ratio_name = "ratio", const char* raw_name = "raw_ns") {
  state.counters[raw_name] = raw_seconds * 1e9 / static_cast<double>(ops);
  state.counters[ratio_name] = raw_seconds > 0 ? engine_seconds / raw_seconds : 0;
}

// Insert, 1000 records per bulk transaction, on both sides.
void BM_Insert(benchmark::State& state) {
  Files& f = files();
  static int next = kRecords;
  double engine_total = 0, raw_total = 0;
  std::int64_t ops = 0;
  Buffer none, k = key_buffer();
  for (auto _ : state) {
    std::vector<Buffer> recs;
    for (int i = 0; i < 1000; ++i) recs.push_back(contact(next++));
    auto t0 = Clock::now();
    engine_call(recmgr::kBeginTransaction, f.pos, none, 0, k);
    for (Buffer& rec : recs) check(engine_call(recmgr::kInsert, f.pos, rec, rec.size(), k) == 0, "insert");
    check(engine_call(recmgr::kEndTransaction, f.pos, none, 0, k) == 0, "end");
    auto t1 = Clock::now();
    f.raw->exec("BEGIN");
    for (const Buffer& rec : recs) f.raw->insert(rec);
    f.raw->exec("COMMIT");
    auto t2 = Clock::now();
    state.SetIterationTime(seconds(t1 - t0));
    engine_total += seconds(t1 - t0);
    raw_total += seconds(t2 - t1);
    ops += 1000;
  }
  state.SetItemsProcessed(ops);
  report(state, raw_total, engine_total, ops);
}

// 1000 random keys per iteration, each looked up by `lookup` (the timed side) and then by raw
// SQLite's Get Equal.
template <typename Lookup>
void random_lookups(benchmark::State& state, unsigned seed, Lookup lookup) {
  Files& f = files();
  std::mt19937 random(seed);
  double engine_total = 0, raw_total = 0;
  std::int64_t ops = 0;
  Buffer out;
  for (auto _ : state) {
    std::vector<std::string> keys;
    for (int i = 0; i < 1000; ++i) keys.push_back(number(static_cast<int>(random() % kRecords)));
    auto t0 = Clock::now();
    for (const std::string& key : keys) lookup(f, key);
    auto t1 = Clock::now();
    for (const std::string& key : keys) {
      Buffer k0(key.begin(), key.end());
      check(f.raw->get_equal(k0, out), "raw get equal");
    }
    auto t2 = Clock::now();
    state.SetIterationTime(seconds(t1 - t0));
    engine_total += seconds(t1 - t0);
    raw_total += seconds(t2 - t1);
    ops += 1000;
  }
  state.SetItemsProcessed(ops);
  report(state, raw_total, engine_total, ops);
}

// Get Equal on key 0.
void BM_GetEqual(benchmark::State& state) {
  Buffer data(kLength);
  random_lookups(state, 7, [&](Files& f, const std::string& key) {
    Buffer k = key_buffer(key);
    check(engine_call(recmgr::kGetEqual, f.pos, data, kLength, k) == 0, "get equal");
  });
}

// Get First, then Get Next through the whole file, on key 0 (unique) or key 1 (duplicates).
void BM_GetNext(benchmark::State& state) {
  Files& f = files();
  const std::int16_t key_number = static_cast<std::int16_t>(state.range(0));
  double engine_total = 0, raw_total = 0, seek_total = 0;
  std::int64_t ops = 0;
  Buffer data(kLength), out;
  for (auto _ : state) {
    auto t0 = Clock::now();
    Buffer k = key_buffer();
    int n = 0;
    for (std::int16_t st = engine_call(recmgr::kGetFirst, f.pos, data, kLength, k, key_number); st == 0;
         st = engine_call(recmgr::kGetNext, f.pos, data, kLength, k, key_number)) {
      ++n;
    }
    auto t1 = Clock::now();
    const int m = f.raw->stream(key_number == 1, out);
    auto t2 = Clock::now();
    if (key_number == 0) check(f.raw->seek_each(out) == m, "raw seek scan");
    auto t3 = Clock::now();
    check(n == m && n >= kRecords, "scan counts");
    state.SetIterationTime(seconds(t1 - t0));
    engine_total += seconds(t1 - t0);
    raw_total += seconds(t2 - t1);
    seek_total += seconds(t3 - t2);
    ops += n;
  }
  state.SetItemsProcessed(ops);
  report(state, raw_total, engine_total, ops);
  if (key_number == 0) report(state, seek_total, engine_total, ops, "ratio_seek", "seek_ns");
}

// The same work through the record file layer: read_record, read_forward after start_read,
// write_record of new keys inside a bulk transaction, and lock_record plus unlock_record (whose
// reference is the Get Equal that the lock implies).
void BM_LayerReadRecord(benchmark::State& state) {
  Buffer data(kLength);
  const bool lock = state.range(0) != 0;
  random_lookups(state, 11, [&](Files& f, const std::string& key) {
    if (lock) {
      check(store::lock_record(f.layer_file, key) == 0, "lock_record");
      check(store::unlock_record(f.layer_file, key) == 0, "unlock_record");
    } else {
      check(store::read_record(f.layer_file, key, data) == 0, "read_record");
    }
  });
}

void BM_LayerReadForward(benchmark::State& state) {
  Files& f = files();
  const std::int16_t key_number = static_cast<std::int16_t>(state.range(0));
  double engine_total = 0, raw_total = 0;
  std::int64_t ops = 0;
  Buffer data(kLength), out;
  for (auto _ : state) {
    auto t0 = Clock::now();
    const std::int16_t start = store::start_read(f.layer_file, key_number, "");
    check(start == 0 || start == recmgr::kKeyNotFound, "start_read");
    int n = 0;
    while (store::read_forward(f.layer_file, 0, data) == 0) ++n;
    auto t1 = Clock::now();
    const int m = f.raw->stream(key_number == 1, out);
    auto t2 = Clock::now();
    check(n == m && n >= kRecords, "scan counts");
    state.SetIterationTime(seconds(t1 - t0));
    engine_total += seconds(t1 - t0);
    raw_total += seconds(t2 - t1);
    ops += n;
  }
  state.SetItemsProcessed(ops);
  report(state, raw_total, engine_total, ops);
}

void BM_LayerInsert(benchmark::State& state) {
  Files& f = files();
  static int next = 3 * kRecords;
  double engine_total = 0, raw_total = 0;
  std::int64_t ops = 0;
  Buffer none, k = key_buffer();
  for (auto _ : state) {
    std::vector<Buffer> recs;
    for (int i = 0; i < 1000; ++i) recs.push_back(contact(next++));
    auto t0 = Clock::now();
    engine_call(recmgr::kBeginTransaction, f.pos, none, 0, k);
    for (const Buffer& rec : recs) {
      check(store::write_record(f.layer_file, bytes::raw_text(rec, kNumber), rec) == 0, "write_record");
    }
    check(engine_call(recmgr::kEndTransaction, f.pos, none, 0, k) == 0, "end");
    auto t1 = Clock::now();
    f.raw->exec("BEGIN");
    for (const Buffer& rec : recs) f.raw->insert(rec);
    f.raw->exec("COMMIT");
    auto t2 = Clock::now();
    state.SetIterationTime(seconds(t1 - t0));
    engine_total += seconds(t1 - t0);
    raw_total += seconds(t2 - t1);
    ops += 1000;
  }
  state.SetItemsProcessed(ops);
  report(state, raw_total, engine_total, ops);
}

BENCHMARK(BM_Insert)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_GetEqual)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetNext)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LayerInsert)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LayerReadRecord)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerReadForward)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
