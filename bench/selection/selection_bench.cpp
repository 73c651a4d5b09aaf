// Lookups and selections on 100,000 contacts against raw SQLite asked the same question, in the
// same run.
//
// The contact file is made in the benchmark's own setup through the record file layer: records of
// the contact layout (472 bytes) with key 0 the record number and lookup keys on the company
// (key 1), the postal code (key 2) and the last name (key 3), under the collating sequence. The
// reference is one SQLite table holding each record with its mapped last name, follow-up date,
// annual sales and remarks as columns, with an index on the last name, on a connection with the
// engine's settings.
//
//   List16:     the first 16 contacts whose last name begins with "SM" (PM on key 3), as a list
//               page reads them; raw: an indexed range query with LIMIT 16.
//   List16Varied: the same for another start each time, so that no page is answered from what
//               the one before read.
//   BrowseStep: the next contact by the browse criterion (PM "S" on key 3), 1,000 steps; raw: a
//               keyed seek per step, (last name, rowid) greater than the last one, LIMIT 1.
//   Evaluate:   a selection block of five criteria (PM on the last name, a date range on the
//               follow-up date, a number on the annual sales, SF on the remarks, and an OR)
//               evaluated over every contact read in key 0 order; raw: a full scan with the same
//               WHERE clause. Both sides must count the same contacts, or the run stops.
// ratio is ours / raw; raw_ns the reference per operation.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "layouts/dictionary_layout.h"
#include "platform/bytes/record_bytes.h"
#include "platform/recmgr/file_definition.h"
#include "platform/recmgr/recmgr.h"
#include "platform/terminal/screen.h"
#include "reports/selection/lookup_scan.h"
#include "reports/selection/selection_evaluation.h"
#include "reports/selection/test_codes.h"
#include "screen/output/dictionary.h"
#include "screen/output/screen_context.h"
#include "store/create_file.h"
#include "store/record_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Buffer = std::vector<std::uint8_t>;

constexpr int kRecords = 100000;
constexpr std::uint16_t kLength = 472;
constexpr bytes::Field kNumber{2, 10};
constexpr bytes::Field kCompany{12, 30};
constexpr bytes::Field kCity{132, 20};
constexpr bytes::Field kPostal{154, 10};
constexpr bytes::Field kLast{215, 20};
constexpr bytes::Field kFollowUp{314, 8};
constexpr std::size_t kSales = 422;
constexpr bytes::Field kRemarks{432, 40};

const char* const kNames[] = {"Ashcombe", "Brightwell", "Caddick", "Dunmore", "Ellery", "Farrant", "Galloway",
                              "Hathersage", "Inchley", "Jessop", "Kettleby", "Lanyon", "Marchbank", "Netherby",
                              "Oakhurst", "Pendry", "Quarrington", "Rushworth", "Smith", "Smythe", "Stannard",
                              "Thistlewood", "Underhay", "Varney", "Whitcombe", "Yardley", "Smallwood", "Sommers"};
const char* const kWords[] = {"called back", "blue folder", "wants a quote", "visit in spring", "sent brochure",
                              "no answer", "Blue Ribbon account", "renewal due"};

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "bench_selection: %s failed\n", what);
    std::exit(1);
  }
}

std::array<std::uint8_t, 256> upper_map() {
  std::array<std::uint8_t, 256> map{};
  for (int b = 0; b < 256; ++b) map[b] = static_cast<std::uint8_t>((b >= 'a' && b <= 'z') ? b - 'a' + 'A' : b);
  return map;
}

// A deterministic sequence, the same on every machine.
std::uint32_t mix(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

Buffer contact(int i) {
  Buffer rec(kLength, ' ');
  bytes::put_u16(rec, 0, kLength);
  char number[16];
  std::snprintf(number, sizeof number, "%10d", i + 1);
  bytes::set_text(rec, kNumber, number);
  const std::uint32_t r = mix(static_cast<std::uint32_t>(i));
  bytes::set_text(rec, kCompany, "Company " + std::to_string(r % 5000));
  bytes::set_text(rec, kCity, (r >> 3) % 2 ? "Boston" : "Hartford");
  bytes::set_text(rec, kPostal, std::to_string(10000 + (r >> 5) % 9000));
  bytes::set_text(rec, kLast, std::string(kNames[(r >> 7) % std::size(kNames)]) + " " + std::to_string(r % 97));
  char date[16];
  std::snprintf(date, sizeof date, "2026%02u%02u", 1 + (r >> 11) % 12, 1 + (r >> 15) % 28);
  bytes::set_text(rec, kFollowUp, date);
  bytes::put_f64(rec, kSales, static_cast<double>((r >> 9) % 200000));
  bytes::set_text(rec, kRemarks, kWords[(r >> 13) % std::size(kWords)]);
  return rec;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The dictionary of the benchmark's fields, numbered from 21, with keys 1-3 as its lookup fields.
screen::Dictionary make_dictionary() {
  struct F {
    const char* name;
    screen::FieldType type;
    int length, decimals;
    bytes::Field at;
  };
  const F fields[] = {
      {"Record Number", screen::FieldType::alpha_upper, 10, 0, kNumber},  // 21, key 0
      {"Company", screen::FieldType::alpha, 30, 0, kCompany},             // 22, key 1
      {"Postal Code", screen::FieldType::alpha_upper, 10, 0, kPostal},    // 23, key 2
      {"Last Name", screen::FieldType::alpha, 20, 0, kLast},              // 24, key 3
      {"Follow-up Date", screen::FieldType::date, 8, 0, kFollowUp},       // 25
      {"Annual Sales", screen::FieldType::dollar, 9, 2, {kSales, 8}},     // 26
      {"Remarks", screen::FieldType::alpha, 40, 0, kRemarks},             // 27
  };
  const std::size_t length = screen::dictionary_rec::field_offset(static_cast<int>(std::size(fields)));
  Buffer rec(length, 0);
  bytes::put_u16(rec, 0, static_cast<std::uint16_t>(length));
  bytes::put_i16(rec, screen::dictionary_rec::kFieldCount, static_cast<std::int16_t>(std::size(fields)));
  rec[screen::dictionary_rec::kLookupCount] = 3;
  for (int k = 0; k < 3; ++k) rec[screen::dictionary_rec::kLookupFields + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(k + 1);
  for (std::size_t n = 0; n < std::size(fields); ++n) {
    auto def = bytes::Bytes(rec).subspan(screen::dictionary_rec::field_offset(static_cast<int>(n)),
                                         screen::dictionary_rec::kFieldSize);
    bytes::set_text(def, screen::field_def::name, fields[n].name);
    def[screen::field_def::kType] = static_cast<std::uint8_t>(fields[n].type);
    def[screen::field_def::kLength] = static_cast<std::uint8_t>(fields[n].length);
    def[screen::field_def::kDecimals] = static_cast<std::uint8_t>(fields[n].decimals);
    bytes::put_u16(def, screen::field_def::kValueOffset, static_cast<std::uint16_t>(fields[n].at.offset - 2));
  }
  screen::Dictionary d;
  check(d.load(rec) == 0, "dictionary");
  return d;
}

Buffer spec_form() {
  const std::array<std::array<std::uint16_t, 3>, 4> keys{{
      {kNumber.offset + 1, kNumber.width, recmgr::kKeyAltCollating},
      {kCompany.offset + 1, kCompany.width, recmgr::kKeyAltCollating | recmgr::kKeyDuplicates | recmgr::kKeyModifiable},
      {kPostal.offset + 1, kPostal.width, recmgr::kKeyAltCollating | recmgr::kKeyDuplicates | recmgr::kKeyModifiable},
      {kLast.offset + 1, kLast.width, recmgr::kKeyAltCollating | recmgr::kKeyDuplicates | recmgr::kKeyModifiable},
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

std::int16_t engine_call(std::int16_t op, recmgr::PositionBlock& pos, Buffer& data, std::size_t len, Buffer& key) {
  std::uint16_t length = static_cast<std::uint16_t>(len);
  return recmgr::call(op, pos, data, length, key, 0);
}

// The reference table and its statements.
class Raw {
 public:
  explicit Raw(const std::string& path) {
    check(sqlite3_open(path.c_str(), &db_) == SQLITE_OK, "raw open");
    exec("PRAGMA journal_mode=DELETE");
    exec("PRAGMA synchronous=FULL");
    exec("CREATE TABLE contacts(last BLOB, followup TEXT, sales REAL, remarks TEXT, data BLOB)");
    insert_ = prepare("INSERT INTO contacts VALUES(?, ?, ?, ?, ?)");
  }
  ~Raw() {
    for (sqlite3_stmt* s : {insert_, range_, seek_, scan_}) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  void exec(const char* sql) { check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }
  void insert(const Buffer& rec) {
    const std::string last = upper(bytes::raw_text(rec, kLast));
    const std::string followup(bytes::raw_text(rec, kFollowUp));
    const std::string remarks(bytes::raw_text(rec, kRemarks));
    sqlite3_bind_blob(insert_, 1, last.data(), static_cast<int>(last.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 2, followup.data(), static_cast<int>(followup.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(insert_, 3, bytes::get_f64(rec, kSales));
    sqlite3_bind_text(insert_, 4, remarks.data(), static_cast<int>(remarks.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert_, 5, rec.data(), static_cast<int>(rec.size()), SQLITE_STATIC);
    check(sqlite3_step(insert_) == SQLITE_DONE, "raw insert");
    sqlite3_reset(insert_);
  }
  void finish_setup() {
    exec("CREATE INDEX by_last ON contacts(last)");
    range_ = prepare("SELECT data FROM contacts WHERE last >= ? AND last < ? ORDER BY last LIMIT 16");
    seek_ = prepare(
        "SELECT last, rowid, data FROM contacts WHERE (last, rowid) > (?, ?) AND last < ? ORDER BY last, rowid "
        "LIMIT 1");
    scan_ = prepare(
        "SELECT count(*) FROM contacts WHERE substr(CAST(last AS TEXT), 1, 1) = 'S' AND followup >= '20260301' AND "
        "followup <= '20260930' AND (sales > 150000 OR instr(upper(remarks), 'BLUE') > 0)");
  }
  // The first 16 records from the range; answers how many.
  int list16(std::string_view from, std::string_view to, Buffer& out) {
    sqlite3_bind_blob(range_, 1, from.data(), static_cast<int>(from.size()), SQLITE_STATIC);
    sqlite3_bind_blob(range_, 2, to.data(), static_cast<int>(to.size()), SQLITE_STATIC);
    int n = 0;
    while (sqlite3_step(range_) == SQLITE_ROW) {
      copy_out(range_, 0, out);
      ++n;
    }
    sqlite3_reset(range_);
    return n;
  }
  // One step after (last, rowid) below `to`; false at the end.
  bool step(std::string& last, sqlite3_int64& rowid, std::string_view to, Buffer& out) {
    sqlite3_bind_blob(seek_, 1, last.data(), static_cast<int>(last.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(seek_, 2, rowid);
    sqlite3_bind_blob(seek_, 3, to.data(), static_cast<int>(to.size()), SQLITE_STATIC);
    const bool found = sqlite3_step(seek_) == SQLITE_ROW;
    if (found) {
      last.assign(static_cast<const char*>(sqlite3_column_blob(seek_, 0)),
                  static_cast<std::size_t>(sqlite3_column_bytes(seek_, 0)));
      rowid = sqlite3_column_int64(seek_, 1);
      copy_out(seek_, 2, out);
    }
    sqlite3_reset(seek_);
    return found;
  }
  long long evaluate() {
    check(sqlite3_step(scan_) == SQLITE_ROW, "raw scan");
    const long long n = sqlite3_column_int64(scan_, 0);
    sqlite3_reset(scan_);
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
    out.resize(static_cast<std::size_t>(n));
    if (n > 0) std::memcpy(out.data(), sqlite3_column_blob(s, col), static_cast<std::size_t>(n));
  }
  sqlite3 * db_ = nullptr;
  sqlite3_stmt *insert_ = nullptr, *range_ = nullptr, *seek_ = nullptr, *scan_ = nullptr;
};

// Both files with the same records, made once, with a headless screen for the progress line.
struct Files {
  fs::path dir, previous_dir;
  std::unique_ptr<Raw> raw;
  int p1 = 0;
  screen::Dictionary dictionary;
  reports::LookupContext context;
  terminal::Screen cells;

  Files() {
    char tmpl[] = "/tmp/bench-selection-XXXXXX";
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
    check(store::create_file("P1.DAT", kNumber.width, kLength, kLength) == 0, "create_file");
    // The layer registered P1.DAT; the engine's Create makes it again with its four keys.
    recmgr::PositionBlock pos{};
    Buffer form = spec_form();
    Buffer key = key_buffer((dir / "P1.DAT").string());
    check(engine_call(recmgr::kCreate, pos, form, form.size(), key) == 0, "create");
    // The records go in through the engine in one bulk transaction (a durable write each would
    // take minutes); the benchmark then reads through the record file layer as the screens do.
    check(engine_call(recmgr::kOpen, pos, form, 0, key) == 0, "open");
    raw = std::make_unique<Raw>((dir / "raw.db").string());
    Buffer none;
    Buffer k = key_buffer();
    check(engine_call(recmgr::kBeginTransaction, pos, none, 0, k) == 0, "begin");
    raw->exec("BEGIN");
    for (int i = 0; i < kRecords; ++i) {
      Buffer rec = contact(i);
      check(engine_call(recmgr::kInsert, pos, rec, rec.size(), k) == 0, "insert");
      raw->insert(rec);
    }
    check(engine_call(recmgr::kEndTransaction, pos, none, 0, k) == 0, "end");
    raw->exec("COMMIT");
    check(engine_call(recmgr::kClose, pos, none, 0, k) == 0, "close");
    check(store::init_file_table() == 0, "init_file_table");
    check(store::open_file(p1, "P1.DAT", recmgr::kOpenNormal) == 0, "open_file");
    raw->finish_setup();
    dictionary = make_dictionary();
    context.file_number = p1;
    context.dictionary = &dictionary;
    context.keys = reports::lookup_keys(dictionary);
    check(context.keys.size() == 4, "lookup keys");
    screen::Context c;
    c.cells = &cells;
    screen::install(c);
  }
  ~Files() {
    raw.reset();
    store::close_all_files();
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

void report(benchmark::State& state, double raw_seconds, double ours_seconds, std::int64_t ops) {
  state.counters["raw_ns"] = raw_seconds * 1e9 / static_cast<double>(ops);
  state.counters["ratio"] = raw_seconds > 0 ? ours_seconds / raw_seconds : 0;
}

reports::LookupCriterion pm_last_name(std::string_view value) {
  reports::LookupCriterion c;
  c.key_number = 3;
  c.key_test = *reports::key_test_number(reports::Test::pm);
  c.value = std::string(value);
  reports::prepare_start_key(c, kLast.width);
  return c;
}

void BM_List16(benchmark::State& state) {
  Files& f = files();
  Buffer rec(kLength), out;
  double ours = 0, raw = 0;
  std::int64_t ops = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    reports::LookupCriterion c = pm_last_name("Sm");
    int found = 0;
    reports::ScanProgress progress(10);
    while (found < 16 && reports::detail::next_match(f.context, c, true, rec, false, progress) ==
                             reports::LookupResult::found)
      ++found;
    const auto t1 = Clock::now();
    const int raw_found = f.raw->list16("SM", "SN", out);
    const auto t2 = Clock::now();
    check(found == 16 && raw_found == 16, "16 names");
    state.SetIterationTime(seconds(t1 - t0));
    ours += seconds(t1 - t0);
    raw += seconds(t2 - t1);
    ++ops;
  }
  report(state, raw, ours, ops);
}

// The same page for another start each time (the first two letters of each name in turn), so that
// no page is answered from what the page before it read.
void BM_List16Varied(benchmark::State& state) {
  Files& f = files();
  Buffer rec(kLength), out;
  double ours = 0, raw = 0;
  std::int64_t ops = 0;
  std::size_t turn = 0;
  std::string last_prefix;
  for (auto _ : state) {
    std::string prefix;
    do {
      prefix = std::string(kNames[turn++ % std::size(kNames)]).substr(0, 2);
    } while (prefix == last_prefix);
    last_prefix = prefix;
    std::string from = upper(prefix), to = from;
    ++to.back();
    const auto t0 = Clock::now();
    reports::LookupCriterion c = pm_last_name(prefix);
    int found = 0;
    reports::ScanProgress progress(10);
    while (found < 16 && reports::detail::next_match(f.context, c, true, rec, false, progress) ==
                             reports::LookupResult::found)
      ++found;
    const auto t1 = Clock::now();
    const int raw_found = f.raw->list16(from, to, out);
    const auto t2 = Clock::now();
    check(found == 16 && raw_found == 16, "16 names");
    state.SetIterationTime(seconds(t1 - t0));
    ours += seconds(t1 - t0);
    raw += seconds(t2 - t1);
    ++ops;
  }
  report(state, raw, ours, ops);
}

void BM_BrowseStep(benchmark::State& state) {
  Files& f = files();
  Buffer rec(kLength), out;
  double ours = 0, raw = 0;
  std::int64_t ops = 0;
  constexpr int kSteps = 1000;
  for (auto _ : state) {
    reports::LookupCriterion c = pm_last_name("S");
    std::string last = "S";
    sqlite3_int64 rowid = 0;
    const auto t0 = Clock::now();
    int steps = 0;
    {
      reports::ScanProgress progress(9);
      for (; steps < kSteps; ++steps)
        if (reports::detail::next_match(f.context, c, true, rec, true, progress) != reports::LookupResult::found) break;
    }
    const auto t1 = Clock::now();
    int raw_steps = 0;
    for (; raw_steps < kSteps; ++raw_steps)
      if (!f.raw->step(last, rowid, "T", out)) break;
    const auto t2 = Clock::now();
    check(steps == kSteps && raw_steps == kSteps, "browse steps");
    state.SetIterationTime(seconds(t1 - t0));
    ours += seconds(t1 - t0);
    raw += seconds(t2 - t1);
    ops += kSteps;
  }
  report(state, raw, ours, ops);
}

reports::Criterion criterion(int field, std::string_view test, std::string_view value) {
  reports::Criterion c;
  c.field = field;
  c.test = std::string(test);
  c.set_value_text(value);
  return c;
}

void BM_Evaluate(benchmark::State& state) {
  Files& f = files();
  reports::SelectionBlock block;
  block.set_expression("A AND B AND C AND (D OR E)");
  block.set_criterion(0, criterion(24, "PM", "S"));
  block.set_criterion(1, criterion(25, "GE", "20260301"));
  block.set_criterion(2, criterion(25, "LE", "20260930"));
  reports::Criterion sales;
  sales.field = 26;
  sales.test = "GT";
  sales.set_value_number(150000);
  block.set_criterion(3, sales);
  block.set_criterion(4, criterion(27, "SF", "blue"));
  block.derive_contact_sources();
  auto prepared = reports::prepare_selection(block, &f.dictionary, nullptr, screen::Date{2026, 12, 24}, nullptr);
  check(std::holds_alternative<reports::PreparedSelection>(prepared), "prepare");
  const auto& selection = std::get<reports::PreparedSelection>(prepared);
  Buffer rec(kLength);
  double ours = 0, raw = 0;
  std::int64_t ops = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    long long selected = 0;
    const std::int16_t start = store::start_read(f.p1, 0, "");
    check(start == 0 || start == recmgr::kKeyNotFound, "start_read");
    while (store::read_forward(f.p1, 0, rec) == 0)
      if (reports::evaluate_selection(selection, {rec, {}, {}})) ++selected;
    const auto t1 = Clock::now();
    const long long raw_selected = f.raw->evaluate();
    const auto t2 = Clock::now();
    check(selected == raw_selected && selected > 0, "the same contacts selected");
    state.counters["selected"] = static_cast<double>(selected);
    state.SetIterationTime(seconds(t1 - t0));
    ours += seconds(t1 - t0);
    raw += seconds(t2 - t1);
    ops += kRecords;
  }
  report(state, raw, ours, ops);
}

// The reading alone, for the share of Evaluate that is the record file layer's: every contact
// read in key 0 order and nothing evaluated, against the same raw full scan.
void BM_ReadAll(benchmark::State& state) {
  Files& f = files();
  Buffer rec(kLength);
  double ours = 0, raw = 0;
  std::int64_t ops = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    long long read = 0;
    const std::int16_t start = store::start_read(f.p1, 0, "");
    check(start == 0 || start == recmgr::kKeyNotFound, "start_read");
    while (store::read_forward(f.p1, 0, rec) == 0) ++read;
    const auto t1 = Clock::now();
    (void)f.raw->evaluate();
    const auto t2 = Clock::now();
    check(read == kRecords, "every contact read");
    state.SetIterationTime(seconds(t1 - t0));
    ours += seconds(t1 - t0);
    raw += seconds(t2 - t1);
    ops += kRecords;
  }
  report(state, raw, ours, ops);
}

BENCHMARK(BM_List16)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_List16Varied)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BrowseStep)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Evaluate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
