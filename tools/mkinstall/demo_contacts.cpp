// Sample contacts and activities; see demo_contacts.h.
#include "tools/mkinstall/demo_contacts.h"

#include <algorithm>
#include <cstdio>

#include "layouts/company.h"
#include "platform/bytes/record_bytes.h"

namespace mkinstall {
namespace {

// Builds sample contacts and their activities as raw records, taking its choices from one seeded
// sequence. parse_demo_settings fills the lists of names and codes and refuses a source that
// leaves one empty, because Sequence::pick divides by the list's size. make_contact then makes one
// contact with its activities, DemoStream numbers the contacts from 1, and make_demo_records
// collects a whole stream. The sequence is the shared state: a draw added, removed or moved
// changes what the same seed gives from there on.
int days_in_month(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A century year is a leap year only when 400 divides it: 2000 has a 29 February, 1900 has none.
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : days[m - 1];
}

}  // namespace

// Steps one day at a time, so the work grows with the distance; at most one of the two loops runs.
// The date must already be eight digits, since std::stoi throws on text that is no number.
std::string add_days(const std::string& date, int days) {
  int y = std::stoi(date.substr(0, 4)), m = std::stoi(date.substr(4, 2)), d = std::stoi(date.substr(6, 2));
  while (days > 0) {
    if (++d > days_in_month(y, m)) { d = 1; if (++m > 12) { m = 1; ++y; } }
    --days;
  }
  while (days < 0) {
    // The month moves back before the day is set, because the new day is the length of the earlier
    // month: one day before 20260301 makes m 2 and d 28, giving 20260228.
    if (--d < 1) { if (--m < 1) { m = 12; --y; } d = days_in_month(y, m); }
    ++days;
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", y, m, d);
  return buffer;
}

namespace {

// The digits are checked first so that std::stoi can't throw, and the month before the day because
// days_in_month uses it as an index. 20270229 is refused, as 2027 is no leap year.
bool valid_date(std::string_view s) {
  if (s.size() != 8 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  int m = std::stoi(std::string(s.substr(4, 2))), d = std::stoi(std::string(s.substr(6, 2)));
  return m >= 1 && m <= 12 && d >= 1 && d <= days_in_month(std::stoi(std::string(s.substr(0, 4))), m);
}

}  // namespace

// Takes n draws, one a digit, and stays text so that a leading zero such as "07" is kept.
std::string random_digits(Sequence& seq, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('0' + seq.below(10));
  return s;
}

namespace {

// Chosen by index over the array's size, so adding, removing or moving a text changes which
// comments a seed gives.
const char* kComments[] = {
    "Called to introduce the new catalogue; asked for prices in writing.",
    "Left a message with the switchboard.",
    "Sent the spring price list and a sample pack.",
    "Meeting went well. Wants a quotation for the second quarter.",
    "Not interested this year; try again after the budget round.",
    "Asked about delivery times to their branch offices.",
    "Quotation accepted in principle; awaiting the purchase order.",
    "Demonstration booked with their office manager.",
};

}  // namespace

std::string territory_rep(const std::vector<DemoSettings::Territory>& table, const std::string& postal_code) {
  for (const auto& t : table) {
    // An empty low bound ends the table: rows after it are not looked at.
    if (t.low.empty()) break;
    // With bounds "100" and "149" the code "14999" is compared as "149" both times and falls
    // inside. An empty high bound compares equal to anything, which leaves the range open at the
    // top.
    if (postal_code.compare(0, t.low.size(), t.low) >= 0 && postal_code.compare(0, t.high.size(), t.high) <= 0) return t.rep;
  }
  return {};
}

// The blanks in front make text order the same as number order: 9 sorts before 10 because a blank
// comes before a digit.
std::string record_number(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%10d", n);
  return buffer;
}

// Stops at the first bad line, with out holding what came before it. Repeated list lines add to
// their list, while a repeated seed, count or today replaces the earlier one.
std::optional<SourceError> parse_demo_settings(const Source& source, DemoSettings& out) {
  // This also empties territories, which no setting line fills, so they have to be added after
  // parsing.
  out = {};
  for (const SourceLine& line : source.lines) {
    if (is_comment_or_blank(line.text)) continue;
    Words w;
    if (auto bad = split_words(line.text, w)) return source.error(line, *bad);
    // At least two words are required, so the name and a first value exist for the code below.
    if (!w.named.empty() || w.positional.size() < 2) return source.error(line, "a setting name and its values");
    const std::string& what = w.positional[0];
    std::vector<std::string> values(w.positional.begin() + 1, w.positional.end());
    auto one = [&]() -> std::optional<SourceError> {
      if (values.size() != 1) return source.error(line, "one value after " + what);
      return std::nullopt;
    };
    // The widths keep each value within the record field it is meant for. Order matters too, since
    // values are later picked by their index.
    auto list = [&](std::vector<std::string>& into, std::size_t width) -> std::optional<SourceError> {
      for (const std::string& v : values) {
        if (v.empty() || v.size() > width) return source.error(line, what + " values of 1 to " + std::to_string(width) + " characters");
        into.push_back(v);
      }
      return std::nullopt;
    };
    std::optional<SourceError> bad;
    if (what == "seed") {
      if ((bad = one())) return bad;
      auto n = parse_number(values[0], 0, 2147483647L);
      if (!n) return source.error(line, "a seed from 0 to 2147483647");
      out.seed = static_cast<unsigned long>(*n);
    } else if (what == "count") {
      if ((bad = one())) return bad;
      auto n = parse_number(values[0], 1, 9999);
      if (!n) return source.error(line, "a count of contacts from 1 to 9999");
      out.count = static_cast<int>(*n);
    } else if (what == "today") {
      if ((bad = one())) return bad;
      if (!valid_date(values[0])) return source.error(line, "a date YYYYMMDD");
      out.today = values[0];
    } else if (what == "first") bad = list(out.first, 15);
    else if (what == "last") bad = list(out.last, 20);
    else if (what == "company") bad = list(out.companies, 30);
    else if (what == "street") bad = list(out.streets, 24);
    else if (what == "rep") bad = list(out.reps, 3);
    else if (what == "activity") bad = list(out.activities, 3);
    else if (what == "followup") bad = list(out.followups, 3);
    else if (what == "industry") bad = list(out.industries, 9);
    else if (what == "source") bad = list(out.sources, 6);
    else if (what == "title") bad = list(out.titles, 30);
    else if (what == "prefix") bad = list(out.prefixes, 10);
    else if (what == "city") {
      // The number of values is tested first, so that the tests after it can read all three.
      // make_contact adds two digits to the three given here.
      if (values.size() != 3 || values[0].size() > 20 || values[1].size() != 2 || values[2].size() != 3 ||
          !std::all_of(values[2].begin(), values[2].end(), [](char c) { return c >= '0' && c <= '9'; }))
        return source.error(line, "city \"NAME\" STATE ZIP3: a name of up to 20 characters, a 2-letter state, 3 digits");
      out.cities.push_back({values[0], values[1], values[2]});
    } else {
      return source.error(line, "one of seed count today first last company street city rep activity followup industry source title prefix");
    }
    if (bad) return bad;
  }
  struct Need {
    const char* name;
    bool empty;
  };
  for (Need n : {Need{"first", out.first.empty()}, Need{"last", out.last.empty()}, Need{"company", out.companies.empty()},
                 Need{"street", out.streets.empty()}, Need{"city", out.cities.empty()}, Need{"rep", out.reps.empty()},
                 Need{"activity", out.activities.empty()}, Need{"followup", out.followups.empty()},
                 Need{"industry", out.industries.empty()}, Need{"source", out.sources.empty()},
                 Need{"title", out.titles.empty()}, Need{"prefix", out.prefixes.empty()}})
    if (n.empty) return SourceError{source.name, 0, std::string("at least one \"") + n.name + "\" line"};
  return std::nullopt;
}

void make_contact(const DemoSettings& s, Sequence& seq, int n, Record& contact, std::vector<Record>& made,
                  const CompanyLink* link) {
  namespace c = contact_rec;
  namespace a = activity_rec;
  // Callers pass the same vector again for the next contact, so the last one's activities must go
  // first.
  made.clear();
  std::vector<std::uint8_t> rec(c::kLength, 0);
  const std::string number = record_number(n);
  auto put = [&](std::size_t at, std::size_t width, std::string_view v) { bytes::set_text(rec, {at, width}, v); };
  // Every text field of the fixed part starts blank, as a new contact does.
  put(2, c::kIndustry - 2, "");
  // This blanks the sales and employee numbers along with the text, so their binary zeros have to
  // be written after it.
  put(c::kIndustry, c::kLength - c::kIndustry, "");
  bytes::put_f64(rec, c::kAnnualSales, 0);
  bytes::put_i16(rec, c::kEmployees, 0);
  put(c::kNumber, 10, number);
  const std::string first = seq.pick(s.first), last = seq.pick(s.last);
  const auto& city = seq.pick(s.cities);
  // One contact in ten is a private person, without a drawn company, title, fax, sales or
  // employees. The draws for those are skipped as well, not made and dropped.
  const bool private_person = seq.below(10) == 0;
  if (!private_person) put(c::kCompany, 30, seq.pick(s.companies));
  // The house number runs from 10 to 4989, so a street of up to 24 characters gives an address of
  // up to 29.
  put(c::kAddress, c::kAddressWidth, std::to_string(10 + seq.below(4980)) + " " + seq.pick(s.streets));
  if (seq.below(4) == 0) put(c::kAddress + c::kAddressWidth, c::kAddressWidth, "Suite " + std::to_string(100 + seq.below(800)));
  put(c::kCity, 20, city.name);
  put(c::kState, 2, city.state);
  const std::string postal_code = city.zip3 + random_digits(seq, 2);
  put(c::kPostalCode, 10, postal_code);
  // The 555-01xx numbers are reserved for fiction and reach nobody.
  const std::string area = std::to_string(200 + seq.below(780));
  // Area 212 and digits 42 give 2125550142, ten characters without punctuation.
  put(c::kPhone, 20, area + "55501" + random_digits(seq, 2));
  if (seq.below(3) == 0) put(c::kExtension, 4, std::to_string(100 + seq.below(900)));
  put(c::kCallType, 1, "1");
  const std::string prefix = seq.pick(s.prefixes);
  put(c::kPrefix, 10, prefix);
  put(c::kFirstName, 15, first);
  if (seq.below(3) == 0) put(c::kInitial, 1, std::string(1, static_cast<char>('A' + seq.below(26))));
  put(c::kLastName, 20, last);
  put(c::kSalutation, 30, seq.below(2) ? "Dear " + first : "Dear " + prefix + " " + last);
  if (!private_person) put(c::kTitle, 30, seq.pick(s.titles));
  std::string rep = seq.pick(s.reps);
  // The rep is drawn even when a territory then replaces it, so the territory table doesn't shift
  // the sequence.
  if (std::string by_territory = territory_rep(s.territories, postal_code); !by_territory.empty()) rep = by_territory;
  put(c::kRep, 4, rep);
  put(c::kCountry, 2, "US");
  if (!private_person && seq.below(2) == 0) put(c::kFax, 20, area + "55501" + random_digits(seq, 2));
  put(c::kFaxCallType, 1, "Y");
  put(c::kIndustry, 9, seq.pick(s.industries));
  put(c::kSource, 6, seq.pick(s.sources));
  if (!private_person) {
    bytes::put_f64(rec, c::kAnnualSales, 1000.0 * (50 + seq.below(20000)));
    bytes::put_i16(rec, c::kEmployees, static_cast<std::int16_t>(2 + seq.below(900)));
  }
  // Stays empty without a link, which leaves the company number of each activity blank.
  std::string company_number;
  if (link) {
    // Only after every draw of a contact, so that the sequence moves on alike with or without.
    namespace co = records::company_rec;
    namespace cl = records::contact_rec;
    // Copies a field of the company's record over the contact's, replacing what was drawn above.
    auto take = [&](bytes::Field from, bytes::Field to) { bytes::set_text(rec, to, bytes::raw_text(link->company, from)); };
    company_number = std::string(bytes::raw_text(link->company, co::number));
    take(co::name, cl::company);
    take(co::rep, cl::rep);
    // The activities below are stamped with this variable, so it must follow the company's rep
    // just as the contact's field does.
    rep = std::string(bytes::text(link->company, co::rep_code));
    if (link->use_address) {
      take(co::address_block, cl::company_block);
      take(co::country, cl::country);
      take(co::telephone, cl::telephone);
      take(co::fax, cl::fax);
    }
    put(cl::uses_company_address.offset, 1, link->use_address ? "Y" : "N");
    put(cl::company_number.offset, 10, company_number);
  }

  // Activities, oldest first: a few dealings over the last months, the latest perhaps with a
  // follow-up still to do.
  const int activities = seq.below(5);
  std::vector<std::string> dates;
  // Dates lie 0 to 299 days before today, so no activity is later than today.
  for (int i = 0; i < activities; ++i) dates.push_back(add_days(s.today, -seq.below(300)));
  // YYYYMMDD sorts as text in date order. Equal dates come to stand together, which the numbering
  // below relies on.
  std::sort(dates.begin(), dates.end());
  std::string earliest, latest, latest_code, follow_date, follow_code;
  std::string previous_date;
  int sequence = 0;
  for (int i = 0; i < activities; ++i) {
    std::vector<std::uint8_t> act(a::kMinimum, 0);
    // Numbers the activities of one day from 0: two on 20261001 and one on 20261005 get 0, 1 and
    // 0. The number is part of the key, so without it two activities on one day would share a key.
    sequence = dates[static_cast<std::size_t>(i)] == previous_date ? sequence + 1 : 0;
    previous_date = dates[static_cast<std::size_t>(i)];
    bytes::set_text(act, {a::kContact, 10}, number);
    bytes::set_text(act, {a::kDate, 8}, dates[static_cast<std::size_t>(i)]);
    act[a::kSequence] = static_cast<std::uint8_t>(sequence);
    const std::string code = seq.pick(s.activities);
    bytes::set_text(act, {a::kCode, 3}, code);
    bytes::set_text(act, {a::kFollowUpDate, 8}, "");
    bytes::set_text(act, {a::kFollowUpCode, 3}, "");
    bytes::set_text(act, {a::kRep, 3}, rep);
    bytes::set_text(act, {a::kCompletedOn, 8}, "");
    bytes::set_text(act, {a::kCompletedBy, 3}, "");
    bytes::set_text(act, {a::kCompany, 10}, company_number);
    const bool last_one = i == activities - 1;
    // The draw stands first so that it is made for the last activity too; with the operands
    // swapped it would be skipped there and the sequence would shift.
    if (seq.below(2) == 0 || last_one) {
      const std::string due = add_days(dates[static_cast<std::size_t>(i)], 7 + seq.below(60));
      const std::string fcode = seq.pick(s.followups);
      bytes::set_text(act, {a::kFollowUpDate, 8}, due);
      bytes::set_text(act, {a::kFollowUpCode, 3}, fcode);
      if (!last_one) {
        // A follow-up of an earlier activity counts as done on its due date, but no later than
        // today: due 20270105 with today 20261201 is completed on 20261201.
        bytes::set_text(act, {a::kCompletedOn, 8}, std::min(due, s.today));
        bytes::set_text(act, {a::kCompletedBy, 3}, rep);
      } else if (due > s.today && (follow_date.empty() || due <= follow_date)) {
        // Only the last activity gets here, and only with a follow-up due after today, so the
        // contact's summary shows no date already past.
        follow_date = due;
        follow_code = fcode;
      }
    }
    if (code == "SAL") bytes::put_f64(act, a::kAmount, 100.0 * (5 + seq.below(400)));
    // One comment line, NUL-terminated; the other 59 lines are empty (a single NUL each).
    std::string comment = kComments[seq.below(static_cast<int>(std::size(kComments)))];
    std::vector<std::uint8_t> packed(comment.begin(), comment.end());
    packed.push_back(0);
    packed.insert(packed.end(), 59, 0);
    // Cuts the record back to where the comment starts, so that the text is appended at that
    // offset and not after the 128 bytes it began with.
    act.resize(a::kComment);
    act.insert(act.end(), packed.begin(), packed.end());
    // Rounds up to a multiple of 64: a comment of 36 characters makes 67 + 36 + 1 + 59 = 163
    // bytes, which becomes 192.
    std::size_t length = (act.size() + a::kLengthStep - 1) / a::kLengthStep * a::kLengthStep;
    act.resize(std::max(length, a::kMinimum), 0);
    finish_record(act);
    Record r;
    // The key is the 10 characters of the contact, the 8 of the date and the sequence byte, 19 in
    // all. It is copied before the bytes are moved away.
    r.key.assign(reinterpret_cast<const char*>(act.data()) + a::kContact, a::kKeyLength);
    r.bytes = std::move(act);
    made.push_back(std::move(r));
    // The dates ascend, so the first one is the earliest and the last one assigned is the latest.
    if (earliest.empty()) earliest = dates[static_cast<std::size_t>(i)];
    latest = dates[static_cast<std::size_t>(i)];
    latest_code = code;
  }
  put(c::kEarliest, 8, earliest);
  put(c::kLatest, 8, latest);
  put(c::kLatestCode, 3, latest_code);
  put(c::kFollowUp, 8, follow_date);
  put(c::kFollowUp + 8, 3, follow_code);
  // A contact without activities counts as changed today.
  put(c::kChanged, 8, latest.empty() ? s.today : latest);
  finish_record(rec);
  contact.key = number;
  contact.bytes = std::move(rec);
}

// Keeps a reference to the settings, which must outlive the stream. Each stream starts again from
// the seed, so a second one repeats the first.
DemoStream::DemoStream(const DemoSettings& settings, int count)
    : settings_(settings), count_(count), sequence_(std::make_unique<Sequence>(settings.seed)) {}
DemoStream::~DemoStream() = default;

bool DemoStream::next(Record& contact, std::vector<Record>& activities) {
  if (made_ >= count_) return false;
  make_contact(settings_, *sequence_, ++made_, contact, activities);
  return true;
}

DemoRecords make_demo_records(const DemoSettings& s) {
  DemoRecords out;
  DemoStream stream(s, s.count);
  Record contact;
  std::vector<Record> activities;
  while (stream.next(contact, activities)) {
    // The moved contact can be used again because make_contact assigns both its key and its bytes
    // anew.
    out.contacts.push_back(std::move(contact));
    for (Record& r : activities) out.activities.push_back(std::move(r));
  }
  out.last_number = s.count;
  return out;
}

}  // namespace mkinstall
