// The long-form activity listing of one contact with 1,000 activities, against raw SQLite reading
// the same activities, in the same run.
//
// The database is the demo installation; one contact gets 1,000 activities (each with a follow-up
// and three comment lines) saved through the activity store. The reference is one SQLite table
// (key BLOB PRIMARY KEY, data BLOB) holding the same records, on a connection with the engine's
// settings, read newest first by a range query on the contact's keys.
//
//   LongFormListing: the whole listing built into its work file, as the screen builds it when the
//                    user pages to its end: every activity read through the record file layer,
//                    its codes described from P3.DAT, its lines formatted and written. Raw: the
//                    range query stepping through the 1,000 rows, each row's bytes copied out.
//   ReadOnly:        the same 1,000 activities only read through the record file layer, each
//                    record's bytes copied out, against the same raw query: what the listing
//                    cannot go below.
// ratio is ours / raw; raw_ns the reference per listing.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "layouts/activity.h"
#include "layouts/contact.h"
#include "platform/bytes/record_bytes.h"
#include "platform/bytes/text.h"
#include "records/activities/activity_listing.h"
#include "records/activities/activity_store.h"
#include "store/record_file.h"
#include "tools/mkinstall/installation.h"

namespace {

namespace fs = std::filesystem;
namespace a = records::activity_rec;
namespace c = records::contact_rec;
using Clock = std::chrono::steady_clock;
using records::activities::Activity;

constexpr int kActivities = 1000;
constexpr const char* kContact = "BENCH00001";

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "bench_activities: %s failed\n", what);
    std::exit(1);
  }
}

class Raw {
 public:
  explicit Raw(const std::string& path) {
    check(sqlite3_open(path.c_str(), &db_) == SQLITE_OK, "raw open");
    exec("PRAGMA journal_mode=DELETE");
    exec("PRAGMA synchronous=FULL");
    exec("CREATE TABLE activities(key BLOB PRIMARY KEY, data BLOB)");
    check(sqlite3_prepare_v2(db_, "INSERT INTO activities VALUES(?, ?)", -1, &insert_, nullptr) == SQLITE_OK, "prep");
    check(sqlite3_prepare_v2(db_, "SELECT data FROM activities WHERE key >= ? AND key < ? ORDER BY key DESC", -1,
                             &range_, nullptr) == SQLITE_OK,
          "prep");
  }
  ~Raw() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(range_);
    sqlite3_close(db_);
  }
  void exec(const char* sql) { check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }
  void insert(const std::string& key, const std::vector<std::uint8_t>& rec) {
    sqlite3_bind_blob(insert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert_, 2, rec.data(), static_cast<int>(rec.size()), SQLITE_TRANSIENT);
    check(sqlite3_step(insert_) == SQLITE_DONE, "raw insert");
    sqlite3_reset(insert_);
  }
  // Every activity of the contact, newest first; answers how many.
  int read_all(const std::string& from, const std::string& to, std::vector<std::uint8_t>& out) {
    sqlite3_bind_blob(range_, 1, from.data(), static_cast<int>(from.size()), SQLITE_STATIC);
    sqlite3_bind_blob(range_, 2, to.data(), static_cast<int>(to.size()), SQLITE_STATIC);
    int n = 0;
    while (sqlite3_step(range_) == SQLITE_ROW) {
      const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(range_, 0));
      out.assign(p, p + sqlite3_column_bytes(range_, 0));
      ++n;
    }
    sqlite3_reset(range_);
    return n;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* range_ = nullptr;
};

struct Files {
  int activities = 0, codes = 0;
  std::unique_ptr<Raw> raw;
};

Files& files() {
  static Files* f = [] {
    auto* f = new Files;
    char pattern[] = "/tmp/vendalo-bench-activities-XXXXXX";
    check(::mkdtemp(pattern) != nullptr, "temporary directory");
    static const std::string temporary = pattern;
    std::atexit([] {
      (void)store::close_all_files();
      std::error_code ec;
      fs::remove_all(temporary, ec);
    });
    mkinstall::BuildOptions o;
    o.data_directory = VENDALO_SOURCE_DIR "/data";
    o.target = (fs::path(pattern) / "inst").string();
    check(mkinstall::build_installation(o) == "", "mkinstall");
    fs::current_path(o.target);
    f->raw = std::make_unique<Raw>((fs::path(pattern) / "activities.db").string());
    check(store::init_file_table() == 0, "file table");
    check(store::open_file(f->activities, "DEMO\\P4.DAT", recmgr::kOpenNormal) == 0, "open p4.dat");
    check(store::open_file(f->codes, "DEMO\\P3.DAT", recmgr::kOpenReadOnly) == 0, "open p3.dat");

    std::vector<std::uint8_t> contact(c::kFixedLength, ' ');
    bytes::set_text(contact, c::number, kContact);
    const char* codes[] = {"CAL", "MTG", "SAL", "LTS"};
    f->raw->exec("BEGIN");
    for (int i = 0; i < kActivities; ++i) {
      Activity act = records::activities::blank_activity();
      char date[16];
      std::snprintf(date, sizeof date, "20%02d%02d%02d", 20 + i / 336, 1 + (i / 28) % 12, 1 + i % 28);
      bytes::set_text(act.bytes(), a::contact, kContact);
      bytes::set_text(act.bytes(), a::date, date);
      bytes::set_text(act.bytes(), a::code, codes[i % 4]);
      bytes::set_text(act.bytes(), a::follow_up_date, date);
      bytes::set_text(act.bytes(), a::follow_up_code, "CAL");
      bytes::set_text(act.bytes(), a::rep, "JMS");
      bytes::put_f64(act.bytes(), a::kAmount, 125.5 * i);
      act.comment[0] = records::activities::comment_line("Called about the order of " + std::to_string(i));
      act.comment[1] = records::activities::comment_line("She wants a quote for forty units of the standard model");
      act.comment[2] = records::activities::comment_line("Send the price list.");
      const auto saved = records::activities::save_activity({f->activities, contact, "20261224", true, true}, act);
      check(saved.outcome == records::activities::SaveOutcome::kWritten, "save");
      std::vector<std::uint8_t> rec(a::kMaxLength);
      check(store::read_record(f->activities, records::activities::activity_key(act), rec) == 0, "read back");
      rec.resize(bytes::record_length_word(rec));
      f->raw->insert(records::activities::activity_key(act), rec);
    }
    f->raw->exec("COMMIT");
    return f;
  }();
  return *f;
}

void BM_LongFormListing(benchmark::State& state) {
  Files& f = files();
  const auto names = records::activities::code_names_from_file(f.codes);
  const std::string from = bytes::padded(kContact, 10);
  const std::string to = from + std::string(9, '\xFF');
  std::vector<std::uint8_t> row;
  double raw_seconds = 0, ours_seconds = 0;
  std::size_t lines = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    records::activities::ListingWorkFile work;
    check(work.create(), "work file");
    records::activities::ActivityListing listing(f.activities, kContact, {}, names, work);
    check(listing.fill_all() == 0, "listing");
    check(listing.activities_listed() == kActivities, "listing count");
    lines = work.size();
    work.remove();
    const auto t1 = Clock::now();
    check(f.raw->read_all(from, to, row) == kActivities, "raw count");
    const auto t2 = Clock::now();
    ours_seconds += std::chrono::duration<double>(t1 - t0).count();
    raw_seconds += std::chrono::duration<double>(t2 - t1).count();
    benchmark::DoNotOptimize(row.data());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["raw_ns"] = raw_seconds * 1e9 / n;
  state.counters["ratio"] = raw_seconds > 0 ? ours_seconds / raw_seconds : 0;
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_LongFormListing)->Unit(benchmark::kMillisecond);

void BM_ReadOnly(benchmark::State& state) {
  Files& f = files();
  const std::string from = bytes::padded(kContact, 10);
  const std::string to = from + std::string(9, '\xFF');
  std::vector<std::uint8_t> row;
  double raw_seconds = 0, ours_seconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    int read = 0;
    check(records::activities::read_contact_records(f.activities, kContact, true,
                                                    [&](bytes::ConstBytes record) {
                                                      row.assign(record.begin(), record.end());
                                                      return ++read, true;
                                                    }) == 0,
          "read");
    check(read == kActivities, "read count");
    const auto t1 = Clock::now();
    check(f.raw->read_all(from, to, row) == kActivities, "raw count");
    const auto t2 = Clock::now();
    ours_seconds += std::chrono::duration<double>(t1 - t0).count();
    raw_seconds += std::chrono::duration<double>(t2 - t1).count();
    benchmark::DoNotOptimize(row.data());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["raw_ns"] = raw_seconds * 1e9 / n;
  state.counters["ratio"] = raw_seconds > 0 ? ours_seconds / raw_seconds : 0;
}
BENCHMARK(BM_ReadOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
