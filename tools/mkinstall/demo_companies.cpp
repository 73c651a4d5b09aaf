// Sample companies with their contacts; see demo_companies.h.
#include "tools/mkinstall/demo_companies.h"

#include <algorithm>
#include <set>

#include "platform/bytes/record_bytes.h"

namespace mkinstall {
namespace {

namespace co = records::company_rec;
namespace cd = company_demo_rec;

// Company n, named name, with an address, telephone and rep of its own.
Record make_company(const DemoSettings& people, Sequence& seq, int n, const std::string& name) {
  // Starts as all blanks, so a field that is not put, such as a second address line or a fax
  // number, stays blank. The values are drawn from one sequence, so adding, dropping or moving a
  // draw changes everything generated after it for the same seed.
  std::vector<std::uint8_t> rec(cd::kLength, ' ');
  auto put = [&](bytes::Field f, std::string_view v) { bytes::set_text(rec, f, v); };
  const std::string number = record_number(n);
  put(co::number, number);
  put(co::name, name);
  put(co::address_1, std::to_string(10 + seq.below(4980)) + " " + seq.pick(people.streets));
  if (seq.below(3) == 0) put(co::address_2, "Building " + std::to_string(1 + seq.below(9)));
  const auto& city = seq.pick(people.cities);
  put(co::city, city.name);
  put(co::state, city.state);
  // Kept in a variable because the territory lookup for the rep needs the same code.
  const std::string postal_code = city.zip3 + random_digits(seq, 2);
  put(co::postal_code, postal_code);
  // The 555-01xx numbers are reserved for fiction and reach nobody.
  const std::string area = std::to_string(200 + seq.below(780));
  put(co::telephone, area + "55501" + random_digits(seq, 2));
  put(co::call_type, "1");
  // Drawn even when the territory then decides the rep, so a change of territories doesn't shift
  // the later draws.
  std::string rep = seq.pick(people.reps);
  if (std::string by_territory = territory_rep(people.territories, postal_code); !by_territory.empty()) rep = by_territory;
  put(co::rep, rep);
  put(co::changed_on, add_days(people.today, -seq.below(200)));
  put(co::country, "US");
  if (seq.below(4) != 0) put(co::fax, area + "55501" + random_digits(seq, 2));
  put(co::fax_call_type, "Y");
  put({cd::kIndustry, 9}, seq.pick(people.industries));
  bytes::put_f64(rec, cd::kAnnualSales, 1000.0 * (100 + seq.below(50000)));
  // At most 5 + 1999 = 2004, well within 16 bits.
  bytes::put_i16(rec, cd::kEmployees, static_cast<std::int16_t>(5 + seq.below(2000)));
  finish_record(rec);
  return {number, std::move(rec)};
}

}  // namespace

std::optional<SourceError> parse_company_settings(const Source& source, CompanyDemoSettings& out) {
  out = {};
  for (const SourceLine& line : source.lines) {
    if (is_comment_or_blank(line.text)) continue;
    Words w;
    if (auto bad = split_words(line.text, w)) return source.error(line, *bad);
    if (!w.named.empty() || w.positional.size() < 2) return source.error(line, "a setting name and its values");
    const std::string& what = w.positional[0];
    const std::vector<std::string> values(w.positional.begin() + 1, w.positional.end());
    // Indexes values without a check, so each caller first tests how many values the line has.
    auto number = [&](std::size_t i, long least, long most) { return parse_number(values[i], least, most); };
    // The number of values is part of the test, so "seed 1 2" falls through to the last branch and
    // gets the list of settings as its error.
    if (what == "seed" && values.size() == 1) {
      auto n = number(0, 0, 2147483647L);
      if (!n) return source.error(line, "a seed from 0 to 2147483647");
      out.seed = static_cast<unsigned long>(*n);
    } else if (what == "count" && values.size() == 1) {
      auto n = number(0, 1, 9999);
      if (!n) return source.error(line, "a count of companies from 1 to 9999");
      out.count = static_cast<int>(*n);
    } else if (what == "contacts" && values.size() == 2) {
      auto least = number(0, 0, 99), most = number(1, 0, 99);
      // The order matters later: the number of contacts is drawn from most - least + 1 choices,
      // which must be at least 1.
      if (!least || !most || *least > *most) return source.error(line, "contacts LEAST MOST, 0 to 99, the least first");
      out.least_contacts = static_cast<int>(*least);
      out.most_contacts = static_cast<int>(*most);
    } else if (what == "own_address" && values.size() == 1) {
      // Starts at 1 because it is used as the bound of a draw.
      auto n = number(0, 1, 99);
      if (!n) return source.error(line, "own_address N, 1 to 99");
      out.own_address = static_cast<int>(*n);
    } else if (what == "stem" || what == "trade") {
      for (const std::string& v : values) {
        // Two less than the name's width, which leaves room for the blank and at least one
        // character of the other part.
        if (v.empty() || v.size() > co::name.width - 2) return source.error(line, what + " values of 1 to 28 characters");
        (what == "stem" ? out.stems : out.trades).push_back(v);
      }
    } else {
      return source.error(line, "one of seed count contacts own_address (one value each; contacts two) stem trade");
    }
  }
  if (out.stems.empty() || out.trades.empty()) return SourceError{source.name, 0, "at least one \"stem\" and one \"trade\" line"};
  auto longest = [](const std::vector<std::string>& v) {
    return std::max_element(v.begin(), v.end(), [](const std::string& a, const std::string& b) { return a.size() < b.size(); })->size();
  };
  // Checks the worst pair, so any pick fits: 15 + 1 + 14 makes 30 and passes, 15 + 1 + 15 is
  // refused.
  if (longest(out.stems) + 1 + longest(out.trades) > co::name.width)
    return SourceError{source.name, 0, "stems and trades that make names of at most 30 characters"};
  // Sets drop repeated values, which add no new names. With 3 distinct stems and 4 distinct trades
  // there are at most 12 names, and a count of 13 would leave make_company_records drawing forever
  // for one more.
  std::set<std::string> stems(out.stems.begin(), out.stems.end()), trades(out.trades.begin(), out.trades.end());
  if (static_cast<std::size_t>(out.count) > stems.size() * trades.size())
    return SourceError{source.name, 0, "a count of companies no larger than the distinct stems times the distinct trades"};
  return std::nullopt;
}

CompanyDemoRecords make_company_records(const DemoSettings& people, const CompanyDemoSettings& settings) {
  CompanyDemoRecords out;
  Sequence seq(settings.seed);
  std::set<std::string> names;
  // Companies and contacts share this one run of numbers. A first company with three contacts
  // takes 1, its contacts 2 to 4, and the next company 5.
  int number = 0;
  Record contact;
  std::vector<Record> activities;
  for (int i = 0; i < settings.count; ++i) {
    std::string name;
    // Draws again until the name is new, so no two companies have the same one. This relies on the
    // count check in parse_company_settings.
    do name = seq.pick(settings.stems) + " " + seq.pick(settings.trades);
    while (!names.insert(name).second);
    out.companies.push_back(make_company(people, seq, ++number, name));
    // With 2 and 5 as the limits, the draw has four choices and gives 2 to 5 contacts, both ends
    // included.
    const int contacts = settings.least_contacts + seq.below(settings.most_contacts - settings.least_contacts + 1);
    for (int k = 0; k < contacts; ++k) {
      // The flag is false when the draw gives 0, about once in own_address contacts, and for each
      // contact when own_address is 1. No company is added during this loop, so back() is still
      // the company just made.
      const CompanyLink link{out.companies.back().bytes, seq.below(settings.own_address) != 0};
      make_contact(people, seq, ++number, contact, activities, &link);
      out.contacts.push_back(std::move(contact));
      for (Record& a : activities) out.activities.push_back(std::move(a));
    }
  }
  // The highest number given to a company or a contact, or 0 if none was made.
  out.last_number = number;
  return out;
}

}  // namespace mkinstall
