// The contact screen's record work against raw SQLite doing the same work, in the same run.
//
// The database: the demo installation with 100,000 generated contacts (mkinstall --contacts), in
// network mode. The reference: two SQLite tables (contacts and activities, a BLOB key as primary
// key and the record), filled with the same records, on connections with the engine's settings
// (journal_mode=DELETE, synchronous=FULL), driven by prepared statements. Each iteration times the
// contact operation (the reported time) and then the reference; raw_ns is the reference per
// operation and ratio is contacts / reference.
//
//   ShowRecord     lock_record, read_record, the see rule (then unlock_record, untimed); the
//                  reference is one SELECT by key: the lock has no counterpart in raw SQLite.
//   SaveChanged    save_contact of a record with one field changed: the stored record read again,
//                  compared with the saved copy, the record written (durably). The reference: in
//                  one transaction, SELECT by key, compare, UPDATE.
//   DeleteWith5    delete_contact of a contact with 5 activities: the activities found by the
//                  contact's number and deleted one by one, then the contact (each delete durable
//                  on its own, as every record manager call is). The reference: the activities
//                  found by a range SELECT, then the same six DELETEs, each its own transaction.
//                  Putting back the deleted records is not timed on either side.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "layouts/contact.h"
#include "platform/bytes/record_bytes.h"
#include "records/contacts/access_rule.h"
#include "records/contacts/contact_delete.h"
#include "records/contacts/contact_save.h"
#include "records/contacts/field_merge.h"
#include "store/record_file.h"
#include "tools/mkinstall/demo_contacts.h"
#include "tools/mkinstall/installation.h"

namespace {

namespace fs = std::filesystem;
namespace c = records::contact_rec;
using Clock = std::chrono::steady_clock;
using Buffer = std::vector<std::uint8_t>;

constexpr int kContacts = 100000;
constexpr int kActivitiesPerDeleted = 5;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "bench_records: %s failed\n", what);
    std::exit(1);
  }
}

std::string number(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%10d", n);
  return text;
}

class Table {
 public:
  Table(const std::string& path) {
    check(sqlite3_open(path.c_str(), &db_) == SQLITE_OK, "sqlite open");
    exec("PRAGMA journal_mode=DELETE");
    exec("PRAGMA synchronous=FULL");
    exec("CREATE TABLE IF NOT EXISTS rec(key BLOB PRIMARY KEY, data BLOB) WITHOUT ROWID");
    select_ = prepare("SELECT data FROM rec WHERE key=?");
    update_ = prepare("UPDATE rec SET data=? WHERE key=?");
    insert_ = prepare("INSERT OR REPLACE INTO rec(key, data) VALUES(?, ?)");
    delete_ = prepare("DELETE FROM rec WHERE key=?");
    range_ = prepare("SELECT key FROM rec WHERE key>=? AND key<? ORDER BY key");
  }
  ~Table() {
    for (sqlite3_stmt* s : {select_, update_, insert_, delete_, range_}) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  void exec(const char* sql) { check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }
  bool select(std::string_view key, Buffer& out) {
    bind(select_, 1, key);
    const bool found = sqlite3_step(select_) == SQLITE_ROW;
    if (found) {
      const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(select_, 0));
      out.assign(p, p + sqlite3_column_bytes(select_, 0));
    }
    sqlite3_reset(select_);
    return found;
  }
  void update(std::string_view key, bytes::ConstBytes data) {
    sqlite3_bind_blob(update_, 1, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
    bind(update_, 2, key);
    check(sqlite3_step(update_) == SQLITE_DONE, "raw update");
    sqlite3_reset(update_);
  }
  void insert(std::string_view key, bytes::ConstBytes data) {
    bind(insert_, 1, key);
    sqlite3_bind_blob(insert_, 2, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
    check(sqlite3_step(insert_) == SQLITE_DONE, "raw insert");
    sqlite3_reset(insert_);
  }
  void erase(std::string_view key) {
    bind(delete_, 1, key);
    check(sqlite3_step(delete_) == SQLITE_DONE, "raw delete");
    sqlite3_reset(delete_);
  }
  std::vector<std::string> keys_from(std::string_view low, std::string_view high) {
    bind(range_, 1, low);
    bind(range_, 2, high);
    std::vector<std::string> keys;
    while (sqlite3_step(range_) == SQLITE_ROW)
      keys.emplace_back(static_cast<const char*>(sqlite3_column_blob(range_, 0)), sqlite3_column_bytes(range_, 0));
    sqlite3_reset(range_);
    return keys;
  }

 private:
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) == SQLITE_OK, sql);
    return s;
  }
  static void bind(sqlite3_stmt* s, int i, std::string_view v) {
    sqlite3_bind_blob(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt *select_ = nullptr, *update_ = nullptr, *insert_ = nullptr, *delete_ = nullptr, *range_ = nullptr;
};

struct Files {
  fs::path root;
  int contacts = 0, activities = 0;
  std::unique_ptr<Table> raw_contacts, raw_activities;
  records::MergeUnits units = records::merge_units(nullptr);
};

Files& files() {
  static Files* f = [] {
    auto* f = new Files;
    char pattern[] = "/tmp/vendalo-bench-records-XXXXXX";
    check(::mkdtemp(pattern) != nullptr, "temporary directory");
    f->root = fs::path(pattern) / "inst";
    // 135 MB of files: they go when the program ends.
    static const std::string temporary = pattern;
    std::atexit([] {
      (void)store::close_all_files();
      std::error_code ec;
      fs::remove_all(temporary, ec);
    });
    mkinstall::BuildOptions o;
    o.data_directory = VENDALO_SOURCE_DIR "/data";
    o.target = f->root.string();
    o.contacts = kContacts;
    check(mkinstall::build_installation(o) == "", "mkinstall");
    fs::current_path(f->root);
    // The same records for the reference.
    f->raw_contacts = std::make_unique<Table>((fs::path(pattern) / "contacts.db").string());
    f->raw_activities = std::make_unique<Table>((fs::path(pattern) / "activities.db").string());
    mkinstall::DemoSettings settings;
    {
      mkinstall::Source source;
      check(!mkinstall::read_source(o.data_directory + "/demo/contacts.txt", source), "demo source");
      check(!mkinstall::parse_demo_settings(source, settings), "demo settings");
    }
    mkinstall::DemoStream stream(settings, kContacts);
    mkinstall::Record contact;
    std::vector<mkinstall::Record> acts;
    f->raw_contacts->exec("BEGIN");
    f->raw_activities->exec("BEGIN");
    while (stream.next(contact, acts)) {
      f->raw_contacts->insert(contact.key, contact.bytes);
      for (const auto& a : acts) f->raw_activities->insert(a.key, a.bytes);
    }
    f->raw_contacts->exec("COMMIT");
    f->raw_activities->exec("COMMIT");

    store::set_user_count(8);
    check(store::init_file_table() == 0, "file table");
    check(store::open_file(f->contacts, "DEMO\\P1.DAT", recmgr::kOpenNormal) == 0, "open p1.dat");
    check(store::open_file(f->activities, "DEMO\\P4.DAT", recmgr::kOpenNormal) == 0, "open p4.dat");
    return f;
  }();
  return *f;
}

void report(benchmark::State& state, double raw_seconds, double engine_seconds, std::int64_t ops) {
  state.counters["raw_ns"] = raw_seconds * 1e9 / static_cast<double>(ops);
  state.counters["ratio"] = raw_seconds > 0 ? engine_seconds / raw_seconds : 0;
}

void BM_ShowRecord(benchmark::State& state) {
  Files& f = files();
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(1, kContacts);
  const records::UserRights user{15, "JMS ", true};
  Buffer working(c::kMaxLength), raw;
  double engine_total = 0, raw_total = 0;
  std::int64_t ops = 0;
  for (auto _ : state) {
    const std::string key = number(pick(random));
    auto t0 = Clock::now();
    check(store::lock_record(f.contacts, key) == 0, "lock");
    check(store::read_record(f.contacts, key, working) == 0, "read");
    benchmark::DoNotOptimize(records::may_see(user, bytes::raw_text(working, c::rep)));
    auto t1 = Clock::now();
    check(store::unlock_record(f.contacts, key) == 0, "unlock");
    auto t2 = Clock::now();
    check(f.raw_contacts->select(key, raw), "raw select");
    auto t3 = Clock::now();
    state.SetIterationTime(seconds(t1 - t0));
    engine_total += seconds(t1 - t0);
    raw_total += seconds(t3 - t2);
    ++ops;
  }
  report(state, raw_total, engine_total, ops);
}

void BM_SaveChanged(benchmark::State& state) {
  Files& f = files();
  std::mt19937 random(11);
  std::uniform_int_distribution<int> pick(1, kContacts);
  records::SaveSettings settings;
  settings.user = {96, "SUP ", true};
  settings.several_users = true;
  settings.today = "19930215";
  settings.units = &f.units;
  Buffer working(c::kMaxLength), saved(c::kMaxLength), raw;
  double engine_total = 0, raw_total = 0;
  std::int64_t ops = 0;
  static int round = 0;  // every repetition writes new values
  for (auto _ : state) {
    const std::string key = number(pick(random));
    const std::string city = "City " + std::to_string(++round);
    std::fill(working.begin(), working.end(), 0);
    check(store::lock_record(f.contacts, key) == 0, "lock");
    check(store::read_record(f.contacts, key, working) == 0, "read");
    saved = working;
    bytes::set_text(working, c::city, city);
    auto t0 = Clock::now();
    check(records::save_contact(f.contacts, working, saved, settings) == records::SaveOutcome::written, "save");
    auto t1 = Clock::now();
    check(store::unlock_record(f.contacts, key) == 0, "unlock");

    Buffer mine;
    check(f.raw_contacts->select(key, mine), "raw read");
    Buffer copy = mine;
    bytes::set_text(mine, c::city, city);
    auto t2 = Clock::now();
    f.raw_contacts->exec("BEGIN IMMEDIATE");
    check(f.raw_contacts->select(key, raw), "raw select");
    benchmark::DoNotOptimize(raw == copy);
    f.raw_contacts->update(key, mine);
    f.raw_contacts->exec("COMMIT");
    auto t3 = Clock::now();
    state.SetIterationTime(seconds(t1 - t0));
    engine_total += seconds(t1 - t0);
    raw_total += seconds(t3 - t2);
    ++ops;
  }
  report(state, raw_total, engine_total, ops);
}

void BM_DeleteWith5(benchmark::State& state) {
  Files& f = files();
  double engine_total = 0, raw_total = 0;
  std::int64_t ops = 0;
  static int next = kContacts + 1;
  for (auto _ : state) {
    // A contact with five activities, on both sides (untimed).
    const std::string key = number(next++);
    Buffer contact(472, ' ');
    bytes::put_u16(contact, 0, 472);
    bytes::set_text(contact, c::number, key);
    bytes::set_text(contact, c::last_name, "Deleted");
    check(store::write_record(f.contacts, key, contact) == 0, "write contact");
    f.raw_contacts->insert(key, contact);
    for (int a = 0; a < kActivitiesPerDeleted; ++a) {
      Buffer act(128, ' ');
      bytes::put_u16(act, 0, 128);
      bytes::set_text(act, {2, 10}, key);
      bytes::set_text(act, {12, 8}, "1993020" + std::to_string(a + 1));
      act[20] = 0;
      const std::string akey(bytes::raw_text(act, {2, 19}));
      check(store::write_record(f.activities, akey, act) == 0, "write activity");
      f.raw_activities->insert(akey, act);
    }
    check(store::lock_record(f.contacts, key) == 0, "lock");
    auto t0 = Clock::now();
    check(records::delete_contact(f.contacts, f.activities, key) == 0, "delete");
    auto t1 = Clock::now();
    std::string high = key;
    high.push_back('\xFF');
    auto t2 = Clock::now();
    const auto keys = f.raw_activities->keys_from(key, high);
    for (const auto& k : keys) f.raw_activities->erase(k);
    f.raw_contacts->erase(key);
    auto t3 = Clock::now();
    check(keys.size() == kActivitiesPerDeleted, "raw activities");
    state.SetIterationTime(seconds(t1 - t0));
    engine_total += seconds(t1 - t0);
    raw_total += seconds(t3 - t2);
    ++ops;
  }
  report(state, raw_total, engine_total, ops);
}

}  // namespace

BENCHMARK(BM_ShowRecord)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_SaveChanged)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_DeleteWith5)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(100);

BENCHMARK_MAIN();
