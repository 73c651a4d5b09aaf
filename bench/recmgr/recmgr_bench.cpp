// The record engine against the raw database doing the same work, in the same run, on each engine.
//
// The file: 100,000 contact-sized records (400 bytes) with a unique 10-byte key 0 under the
// collating sequence and two secondary keys that allow duplicates (a 30-byte company and a 10-byte
// postal code). The reference (reference.h) is one table holding the record, its three mapped key
// values and an index per key, driven by prepared statements: raw SQLite for the SQLite engine, raw
// libpq on the same server for the PostgreSQL engine. Each benchmark times the engine as the
// measured time and the reference beside it in every iteration, and reports raw_ns (the reference
// per operation) and ratio (engine / reference). Every case runs on both engines: its name ends in
// /sqlite or /postgresql.
//
// The PostgreSQL cases run on a private server that the benchmark starts for itself with the test
// suites' script (tests/platform/recmgr/pg_server.sh) and stops at the end; both sides reach it
// through its Unix socket. A benchmark that cannot start it stops with a message.
//
// The second half does the same through the record file layer (store::read_record,
// store::read_forward, ...), in network mode, against the same references.
//
// Get Next has two references: a statement that streams the whole scan (the least the database
// can do), and a keyed seek per step ("the next key after this one"), which is what any engine
// must do that, like ours, keeps no statement open between calls so that no reader ever holds up
// another user's commit or misses one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/recmgr/reference.h"
#include "platform/bytes/record_bytes.h"
#include "platform/recmgr/engine_choice.h"
#include "platform/recmgr/file_definition.h"
#include "platform/recmgr/recmgr.h"
#include "store/create_file.h"
#include "store/record_file.h"

namespace recmgr_bench {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "bench_recmgr: %s failed\n", what);
    std::exit(1);
  }
}

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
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


}  // namespace

Buffer mapped_key(const Buffer& rec, int key) {
  static const auto map = upper_map();
  const bytes::Field f = key == 0 ? kNumber : key == 1 ? kCompany : kPostal;
  Buffer out(f.width);
  for (std::size_t i = 0; i < f.width; ++i) out[i] = map[rec[f.offset + i]];
  return out;
}

namespace {

enum class Kind { kSqlite, kPostgresql };

// The private server of the PostgreSQL cases, started on first use and stopped at exit. Made
// whole before anything uses it, so that a benchmark stopped half-way still stops it.
struct Server {
  std::string state, conninfo;
  Server() {
    char tmpl[] = "/tmp/bench-recmgr-pg-XXXXXX";
    check(::mkdtemp(tmpl) != nullptr, "mkdtemp");
    state = tmpl;
    const std::string start = "bash '" VENDALO_PG_SERVER_SCRIPT "' start '" + state + "' >/dev/null";
    check(std::system(start.c_str()) == 0, "starting the private PostgreSQL server (pg_server.sh)");
    std::ifstream in(state + "/conninfo");
    std::getline(in, conninfo);
    check(!conninfo.empty(), "reading the server's connection string");
  }
  ~Server() {
    const std::string stop = "bash '" VENDALO_PG_SERVER_SCRIPT "' stop '" + state + "'";
    if (std::system(stop.c_str()) != 0) std::fprintf(stderr, "bench_recmgr: the server did not stop\n");
    std::error_code ec;
    fs::remove_all(state, ec);
  }
};

Server& server() {
  static Server s;
  return s;
}

recmgr::EngineChoice choice_of(Kind kind) {
  recmgr::EngineChoice c;
  if (kind == Kind::kPostgresql) {
    c.kind = recmgr::EngineChoice::Kind::kPostgresql;
    c.conninfo = server().conninfo;
  }
  return c;
}

// The engine file and the reference of one engine, both holding the same kRecords records, made
// once. The directory is one of its own, with an UPPER.ALT and a BTPARMS.SYS that registers
// P1.DAT, so that the record file layer can open P1.DAT too (as file number `layer_file`). Files
// are named by relative paths, which on PostgreSQL are their names in the database.
struct Files {
  Kind kind;
  fs::path dir, previous_dir = fs::current_path();
  recmgr::PositionBlock pos{};
  std::unique_ptr<Reference> raw;
  int layer_file = 0;

  explicit Files(Kind which) : kind(which) {
    char tmpl[] = "/tmp/bench-recmgr-XXXXXX";
    check(::mkdtemp(tmpl) != nullptr, "mkdtemp");
    dir = tmpl;
    leave_active();
    fs::current_path(dir);
    check(recmgr::choose_engine(choice_of(kind)) == 0, "choose engine");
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
    Buffer form = spec_form();
    Buffer key = key_buffer("P1.DAT");
    check(engine_call(recmgr::kCreate, pos, form, form.size(), key) == 0, "create");
    check(engine_call(recmgr::kOpen, pos, form, 0, key) == 0, "open");
    raw = kind == Kind::kPostgresql ? raw_libpq(server().conninfo) : raw_sqlite((dir / "raw.db").string());
    Buffer none;
    Buffer k = key_buffer();
    engine_call(recmgr::kBeginTransaction, pos, none, 0, k);
    raw->begin();
    for (int i = 0; i < kRecords; ++i) {
      Buffer rec = contact(i);
      check(engine_call(recmgr::kInsert, pos, rec, rec.size(), k) == 0, "insert");
      raw->insert(rec);
    }
    check(engine_call(recmgr::kEndTransaction, pos, none, 0, k) == 0, "end");
    raw->commit();
    open_layer();
    active() = this;
  }
  ~Files() {
    raw.reset();
    if (active() == this) leave_active();
    fs::current_path(previous_dir);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Makes this engine the one in use, opening its file again if another engine was in use since.
  void use() {
    if (active() == this) return;
    leave_active();
    fs::current_path(dir);
    check(recmgr::choose_engine(choice_of(kind)) == 0, "choose engine");
    Buffer form;
    Buffer key = key_buffer("P1.DAT");
    check(engine_call(recmgr::kOpen, pos, form, 0, key) == 0, "open again");
    open_layer();
    active() = this;
  }

 private:
  void open_layer() {
    // Two users: the layer writes user counts and takes real locks.
    store::set_user_count(2);
    check(store::init_file_table() == 0, "init_file_table");
    check(store::open_file(layer_file, "P1.DAT", recmgr::kOpenNormal) == 0, "open_file");
  }
  static Files*& active() {
    static Files* a = nullptr;
    return a;
  }
  // Closes the files of the engine in use and resets it.
  static void leave_active() {
    if (active() == nullptr) return;
    check(store::close_all_files() == 0, "close_all_files");
    recmgr::PositionBlock none{};
    Buffer d, k = key_buffer();
    engine_call(recmgr::kReset, none, d, 0, k);
    active() = nullptr;
  }
};

Files& files(Kind kind) {
  if (kind == Kind::kSqlite) {
    static Files f(Kind::kSqlite);
    f.use();
    return f;
  }
  server();
  static Files f(Kind::kPostgresql);
  f.use();
  return f;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void report(benchmark::State& state, double raw_seconds, double engine_seconds, std::int64_t ops,
            const char* ratio_name = "ratio", const char* raw_name = "raw_ns") {
  state.counters[raw_name] = raw_seconds * 1e9 / static_cast<double>(ops);
  state.counters[ratio_name] = raw_seconds > 0 ? engine_seconds / raw_seconds : 0;
}

// 1000 new records per iteration, inserted by `write` (the timed side, inside a bulk transaction)
// and then by the reference in one transaction. Each engine's records are numbered from its own
// starting point, so that no key is given twice.
template <typename Write>
void inserts(benchmark::State& state, Kind kind, int& next, Write write) {
  Files& f = files(kind);
  double engine_total = 0, raw_total = 0;
  std::int64_t ops = 0;
  Buffer none, k = key_buffer();
  for (auto _ : state) {
    std::vector<Buffer> recs;
    for (int i = 0; i < 1000; ++i) recs.push_back(contact(next++));
    auto t0 = Clock::now();
    engine_call(recmgr::kBeginTransaction, f.pos, none, 0, k);
    for (Buffer& rec : recs) write(f, rec);
    check(engine_call(recmgr::kEndTransaction, f.pos, none, 0, k) == 0, "end");
    auto t1 = Clock::now();
    f.raw->begin();
    for (const Buffer& rec : recs) f.raw->insert(rec);
    f.raw->commit();
    auto t2 = Clock::now();
    state.SetIterationTime(seconds(t1 - t0));
    engine_total += seconds(t1 - t0);
    raw_total += seconds(t2 - t1);
    ops += 1000;
  }
  state.SetItemsProcessed(ops);
  report(state, raw_total, engine_total, ops);
}

// Insert, 1000 records per bulk transaction, on both sides.
void BM_Insert(benchmark::State& state, Kind kind) {
  static int next[2] = {kRecords, kRecords};
  Buffer k = key_buffer();
  inserts(state, kind, next[static_cast<int>(kind)], [&](Files& f, Buffer& rec) {
    check(engine_call(recmgr::kInsert, f.pos, rec, rec.size(), k) == 0, "insert");
  });
}

// 1000 random keys per iteration, each looked up by `lookup` (the timed side) and then by the
// reference's Get Equal.
template <typename Lookup>
void random_lookups(benchmark::State& state, Kind kind, unsigned seed, Lookup lookup) {
  Files& f = files(kind);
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
void BM_GetEqual(benchmark::State& state, Kind kind) {
  Buffer data(kLength);
  random_lookups(state, kind, 7, [&](Files& f, const std::string& key) {
    Buffer k = key_buffer(key);
    check(engine_call(recmgr::kGetEqual, f.pos, data, kLength, k) == 0, "get equal");
  });
}

// A whole scan by `scan` (the timed side, answering how many records it read) on key
// state.range(0), beside the reference's streaming statement and its seek per step.
template <typename Scan>
void scans(benchmark::State& state, Kind kind, Scan scan) {
  Files& f = files(kind);
  const int key_number = static_cast<int>(state.range(0));
  double engine_total = 0, raw_total = 0, seek_total = 0;
  std::int64_t ops = 0;
  Buffer out;
  for (auto _ : state) {
    auto t0 = Clock::now();
    const int n = scan(f, key_number);
    auto t1 = Clock::now();
    const int m = f.raw->stream(key_number, out);
    auto t2 = Clock::now();
    check(f.raw->seek_each(key_number, out) == m, "raw seek scan");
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
  report(state, seek_total, engine_total, ops, "ratio_seek", "seek_ns");
}

// Get First, then Get Next through the whole file, on key 0 (unique) or key 1 (duplicates).
void BM_GetNext(benchmark::State& state, Kind kind) {
  Buffer data(kLength);
  scans(state, kind, [&](Files& f, int key_number) {
    Buffer k = key_buffer();
    const auto kn = static_cast<std::int16_t>(key_number);
    int n = 0;
    for (std::int16_t st = engine_call(recmgr::kGetFirst, f.pos, data, kLength, k, kn); st == 0;
         st = engine_call(recmgr::kGetNext, f.pos, data, kLength, k, kn)) {
      ++n;
    }
    return n;
  });
}

// The same work through the record file layer: read_record, read_forward after start_read,
// write_record of new keys inside a bulk transaction, and lock_record plus unlock_record (whose
// reference is the Get Equal that the lock implies).
void BM_LayerReadRecord(benchmark::State& state, Kind kind) {
  Buffer data(kLength);
  const bool lock = state.range(0) != 0;
  random_lookups(state, kind, 11, [&](Files& f, const std::string& key) {
    if (lock) {
      check(store::lock_record(f.layer_file, key) == 0, "lock_record");
      check(store::unlock_record(f.layer_file, key) == 0, "unlock_record");
    } else {
      check(store::read_record(f.layer_file, key, data) == 0, "read_record");
    }
  });
}

void BM_LayerReadForward(benchmark::State& state, Kind kind) {
  Buffer data(kLength);
  scans(state, kind, [&](Files& f, int key_number) {
    const std::int16_t start = store::start_read(f.layer_file, key_number, "");
    check(start == 0 || start == recmgr::kKeyNotFound, "start_read");
    int n = 0;
    while (store::read_forward(f.layer_file, 0, data) == 0) ++n;
    return n;
  });
}

void BM_LayerInsert(benchmark::State& state, Kind kind) {
  static int next[2] = {3 * kRecords, 3 * kRecords};
  inserts(state, kind, next[static_cast<int>(kind)], [&](Files& f, Buffer& rec) {
    check(store::write_record(f.layer_file, bytes::raw_text(rec, kNumber), rec) == 0, "write_record");
  });
}

// Every case on SQLite, then on PostgreSQL, whose steps are round trips to the server and so
// take fewer iterations of the long scans.
#define RECMGR_CASES(engine, kind, scan_iterations)                                                       \
  BENCHMARK_CAPTURE(BM_Insert, engine, kind)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20); \
  BENCHMARK_CAPTURE(BM_GetEqual, engine, kind)->UseManualTime()->Unit(benchmark::kMillisecond);          \
  BENCHMARK_CAPTURE(BM_GetNext, engine, kind)                                                             \
      ->Arg(0)                                                                                            \
      ->Arg(1)                                                                                            \
      ->UseManualTime()                                                                                   \
      ->Unit(benchmark::kMillisecond)                                                                     \
      ->Iterations(scan_iterations);                                                                      \
  BENCHMARK_CAPTURE(BM_LayerInsert, engine, kind)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20); \
  BENCHMARK_CAPTURE(BM_LayerReadRecord, engine, kind)                                                     \
      ->Arg(0)                                                                                            \
      ->Arg(1)                                                                                            \
      ->UseManualTime()                                                                                   \
      ->Unit(benchmark::kMillisecond);                                                                    \
  BENCHMARK_CAPTURE(BM_LayerReadForward, engine, kind)                                                    \
      ->Arg(0)                                                                                            \
      ->Arg(1)                                                                                            \
      ->UseManualTime()                                                                                   \
      ->Unit(benchmark::kMillisecond)                                                                     \
      ->Iterations(scan_iterations)

RECMGR_CASES(sqlite, Kind::kSqlite, 5);
RECMGR_CASES(postgresql, Kind::kPostgresql, 2);

}  // namespace

}  // namespace recmgr_bench

BENCHMARK_MAIN();
