// Saving a company whose address 500 contacts use, against raw SQLite doing the same updates in
// one transaction, in the same run.
//
// The database: a company file with one company and a contact file (key 0, a lookup key on the
// last name, the company-number key) of 500 contacts of that company that use its address, in
// network mode. Each iteration gives the company another city and times save_company: the stored
// company read again and compared, every contact read by the company-number key, given the new
// block and written (each write durable on its own, as every record manager call is), then the
// company written. The reference: a table of the same 500 contact records (BLOB key, record) and
// the same reads by key, with journal_mode=DELETE and synchronous=FULL; in one
// transaction each is read, given the new block and updated. raw_ns is the reference per save
// and ratio is save_company / reference. UpdateContactsOf500 times the contact update alone.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "layouts/company.h"
#include "layouts/contact.h"
#include "platform/bytes/record_bytes.h"
#include "records/companies/company_save.h"
#include "records/companies/contact_update.h"
#include "store/record_file.h"
#include "tools/mkinstall/installation.h"
#include "tools/mkinstall/record_files.h"

namespace {

namespace fs = std::filesystem;
namespace c = records::contact_rec;
namespace k = records::company_rec;
using Clock = std::chrono::steady_clock;
using Buffer = std::vector<std::uint8_t>;

constexpr int kContacts = 500;
constexpr std::int16_t kCompanyKey = 2;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "bench_companies: %s failed\n", what);
    std::exit(1);
  }
}

std::string number(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%10d", n);
  return text;
}

Buffer company_record() {
  Buffer rec(k::kMaxLength, 0);
  std::fill(rec.begin() + 2, rec.begin() + static_cast<std::ptrdiff_t>(k::kFixedLength), ' ');
  bytes::put_u16(rec, 0, static_cast<std::uint16_t>(k::kFixedLength));
  bytes::set_text(rec, k::number, "        C1");
  bytes::set_text(rec, k::name, "Acme Tools");
  bytes::set_text(rec, k::city, "Springfield");
  bytes::set_text(rec, k::country, "US");
  return rec;
}

Buffer contact_record(int n, const Buffer& company) {
  Buffer rec(c::kFixedLength, ' ');
  bytes::put_u16(rec, 0, static_cast<std::uint16_t>(c::kFixedLength));
  bytes::set_text(rec, c::number, number(n));
  bytes::set_text(rec, c::last_name, "Contact " + std::to_string(n));
  bytes::set_text(rec, c::company_block, bytes::raw_text(company, k::address_block));
  bytes::set_text(rec, c::country, "US");
  bytes::set_text(rec, c::uses_company_address, "Y");
  bytes::set_text(rec, c::company_number, bytes::raw_text(company, k::number));
  return rec;
}

struct Raw {
  sqlite3* db = nullptr;
  sqlite3_stmt *select = nullptr, *update = nullptr;
  void exec(const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }
};

struct Bench {
  records::CompanyFiles files;
  Raw raw;
  std::vector<std::string> keys;
};

Bench& bench() {
  static Bench* b = [] {
    auto* b = new Bench;
    char pattern[] = "/tmp/vendalo-bench-companies-XXXXXX";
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
    o.contacts = 1;
    check(mkinstall::build_installation(o) == "", "mkinstall");
    fs::current_path(o.target);
    fs::create_directory("CO");
    const Buffer company = company_record();
    std::vector<mkinstall::Record> contacts;
    for (int n = 1; n <= kContacts; ++n) {
      Buffer rec = contact_record(n, company);
      contacts.push_back({number(n), rec});
      b->keys.push_back(number(n));
    }
    const mkinstall::FileShape company_shape{10, static_cast<int>(k::kMaxLength), static_cast<int>(k::kFixedLength), {}};
    const mkinstall::FileShape contact_shape{10, static_cast<int>(c::kMaxLength), static_cast<int>(c::kFixedLength),
                                             {{{{static_cast<int>(c::last_name.offset), 20}}, true},
                                              {{{static_cast<int>(c::company_number.offset), 10}}, true}}};
    Buffer stored_company(company.begin(), company.begin() + static_cast<std::ptrdiff_t>(k::kFixedLength));
    check(mkinstall::write_record_file("CO\\P2.DAT", company_shape, {{"        C1", stored_company}}) == "", "P2.DAT");
    check(mkinstall::write_record_file("CO\\P1.DAT", contact_shape, contacts) == "", "P1.DAT");

    check(sqlite3_open((fs::path(pattern) / "raw.db").c_str(), &b->raw.db) == SQLITE_OK, "sqlite open");
    b->raw.exec("PRAGMA journal_mode=DELETE");
    b->raw.exec("PRAGMA synchronous=FULL");
    b->raw.exec("CREATE TABLE rec(key BLOB PRIMARY KEY, data BLOB) WITHOUT ROWID");
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(b->raw.db, "INSERT INTO rec VALUES(?, ?)", -1, &insert, nullptr) == SQLITE_OK, "prepare");
    b->raw.exec("BEGIN");
    for (const auto& r : contacts) {
      sqlite3_bind_blob(insert, 1, r.key.data(), static_cast<int>(r.key.size()), SQLITE_STATIC);
      sqlite3_bind_blob(insert, 2, r.bytes.data(), static_cast<int>(r.bytes.size()), SQLITE_STATIC);
      check(sqlite3_step(insert) == SQLITE_DONE, "raw insert");
      sqlite3_reset(insert);
    }
    b->raw.exec("COMMIT");
    sqlite3_finalize(insert);
    check(sqlite3_prepare_v2(b->raw.db, "SELECT data FROM rec WHERE key=?", -1, &b->raw.select, nullptr) == SQLITE_OK,
          "prepare");
    check(sqlite3_prepare_v2(b->raw.db, "UPDATE rec SET data=? WHERE key=?", -1, &b->raw.update, nullptr) == SQLITE_OK,
          "prepare");

    store::set_user_count(8);
    check(store::init_file_table() == 0, "file table");
    check(store::open_file(b->files.companies, "CO\\P2.DAT", recmgr::kOpenNormal) == 0, "open P2.DAT");
    check(store::open_file(b->files.contacts, "CO\\P1.DAT", recmgr::kOpenNormal) == 0, "open P1.DAT");
    b->files.contact_company_key = kCompanyKey;
    return b;
  }();
  return *b;
}

// The reference: every contact read, given the block and updated, in one transaction.
void raw_update(Raw& raw, const std::vector<std::string>& keys, bytes::ConstBytes company) {
  raw.exec("BEGIN IMMEDIATE");
  Buffer rec;
  for (const std::string& key : keys) {
    sqlite3_bind_blob(raw.select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    check(sqlite3_step(raw.select) == SQLITE_ROW, "raw select");
    const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(raw.select, 0));
    rec.assign(p, p + sqlite3_column_bytes(raw.select, 0));
    sqlite3_reset(raw.select);
    bytes::set_text(rec, c::company_block, bytes::raw_text(company, k::address_block));
    bytes::set_text(rec, c::fax_call_type, "Y");
    sqlite3_bind_blob(raw.update, 1, rec.data(), static_cast<int>(rec.size()), SQLITE_STATIC);
    sqlite3_bind_blob(raw.update, 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    check(sqlite3_step(raw.update) == SQLITE_DONE, "raw update");
    sqlite3_reset(raw.update);
  }
  raw.exec("COMMIT");
}

void BM_SaveCompanyWith500Contacts(benchmark::State& state) {
  Bench& b = bench();
  records::SaveSettings settings;
  settings.user = {96, "SUP ", true};
  settings.several_users = true;
  settings.today = "19931105";
  Buffer working(k::kMaxLength), saved(k::kMaxLength);
  double engine_total = 0, raw_total = 0;
  std::int64_t ops = 0;
  static int round = 0;
  for (auto _ : state) {
    const std::string city = "City " + std::to_string(++round);
    std::fill(working.begin(), working.end(), 0);
    check(store::lock_record(b.files.companies, "        C1") == 0, "lock");
    check(store::read_record(b.files.companies, "        C1", working) == 0, "read");
    saved = working;
    bytes::set_text(working, k::city, city);
    const auto t0 = Clock::now();
    check(records::save_company(b.files, working, saved, settings) == records::SaveOutcome::written, "save");
    const auto t1 = Clock::now();
    check(store::unlock_record(b.files.companies, "        C1") == 0, "unlock");
    const auto t2 = Clock::now();
    raw_update(b.raw, b.keys, working);
    const auto t3 = Clock::now();
    const double engine = std::chrono::duration<double>(t1 - t0).count();
    const double raw = std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(engine);
    engine_total += engine;
    raw_total += raw;
    ++ops;
  }
  state.counters["raw_ns"] = raw_total * 1e9 / static_cast<double>(ops);
  state.counters["ratio"] = raw_total > 0 ? engine_total / raw_total : 0;
}

// The contact update alone (update_company_contacts), without the company's own read and write,
// against the same reference: the share of the record file layer and the bulk transaction.
void BM_UpdateContactsOf500(benchmark::State& state) {
  Bench& b = bench();
  Buffer company(k::kMaxLength);
  check(store::read_record(b.files.companies, "        C1", company) == 0, "read");
  double engine_total = 0, raw_total = 0;
  std::int64_t ops = 0;
  static int round = 0;
  for (auto _ : state) {
    bytes::set_text(company, k::city, "Town " + std::to_string(++round));
    int written = 0;
    const auto t0 = Clock::now();
    check(records::update_company_contacts(b.files.contacts, b.files.contact_company_key, company, &written) == 0,
          "update");
    const auto t1 = Clock::now();
    check(written == kContacts, "every contact written");
    raw_update(b.raw, b.keys, company);
    const auto t2 = Clock::now();
    const double engine = std::chrono::duration<double>(t1 - t0).count();
    const double raw = std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(engine);
    engine_total += engine;
    raw_total += raw;
    ++ops;
  }
  state.counters["raw_ns"] = raw_total * 1e9 / static_cast<double>(ops);
  state.counters["ratio"] = raw_total > 0 ? engine_total / raw_total : 0;
}

}  // namespace

BENCHMARK(BM_UpdateContactsOf500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SaveCompanyWith500Contacts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
