// The key scan test and the start keys of a lookup, walked over a sorted key list the way a list
// or a browse walks the file: from the start key on, until the test says stop.
#include "reports/selection/lookup_criterion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "layouts/dictionary_layout.h"
#include "reports/selection/test_codes.h"

namespace {

using reports::LookupCriterion;
using reports::ScanStep;


constexpr std::size_t kKeyWidth = 20;

std::string key(std::string_view name) {
  std::string k(name);
  k.resize(kKeyWidth, ' ');
  return k;
}

// Last names as a name key holds them: blank-padded, in key order (the file's collating table
// upper-cases, as std::sort does here on upper-case names).
const std::vector<std::string>& name_keys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (const char* n : {"ASHCOMBE", "BRIGHTWELL", "CADDICK", "SMITH", "SMITH", "SMITHSON", "SMYTHE", "STANNARD",
                          "VARNEY"})
      k.push_back(key(n));
    std::sort(k.begin(), k.end());
    return k;
  }();
  return keys;
}

LookupCriterion criterion(reports::Test test, std::string_view value) {
  LookupCriterion c;
  c.key_test = *reports::key_test_number(test);
  c.value = std::string(value);
  reports::prepare_start_key(c, kKeyWidth);
  return c;
}

struct Walk {
  std::vector<std::string> found;  // trimmed
  std::size_t read = 0;            // keys read
  bool stopped = false;
};

Walk walk(const LookupCriterion& c) {
  std::string start(reinterpret_cast<const char*>(c.start_key.data()), static_cast<std::size_t>(c.start_key_length));
  for (char& ch : start)  // the collating table orders without regard to case
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  const auto& keys = name_keys();
  Walk w;
  // Get Greater or Equal on the start key, as the record manager positions.
  auto it = std::lower_bound(keys.begin(), keys.end(), start,
                             [](const std::string& k, const std::string& s) {
                               return std::lexicographical_compare(k.begin(), k.end(), s.begin(), s.end(),
                                                                   [](char a, char b) {
                                                                     return static_cast<unsigned char>(a) <
                                                                            static_cast<unsigned char>(b);
                                                                   });
                             });
  for (; it != keys.end(); ++it) {
    ++w.read;
    const ScanStep step = reports::key_scan_test(c, *it);
    if (step == ScanStep::stop) {
      w.stopped = true;
      break;
    }
    if (step == ScanStep::match) w.found.push_back(it->substr(0, it->find(' ')));
  }
  return w;
}

using Names = std::vector<std::string>;

TEST(KeyScan, LessThanStartsAtTheFirstKeyAndStopsAtTheValue) {
  const Walk w = walk(criterion(reports::Test::lt, "Caddick"));
  EXPECT_EQ(w.found, (Names{"ASHCOMBE", "BRIGHTWELL"}));
  EXPECT_TRUE(w.stopped);
  EXPECT_EQ(w.read, 3u);  // the first key not below the value ends it
}

TEST(KeyScan, GreaterThanPassesOverKeysEqualToTheValue) {
  const LookupCriterion c = criterion(reports::Test::gt, "smith");
  // The value keeps the key's width, so the start key raises its last blank and begins after
  // every "SMITH" without passing over "SMITHSON".
  EXPECT_EQ(c.start_key_length, static_cast<int>(kKeyWidth));
  EXPECT_EQ(c.start_key[kKeyWidth - 1], ' ' + 1);
  EXPECT_EQ(walk(c).found, (Names{"SMITHSON", "SMYTHE", "STANNARD", "VARNEY"}));
  // Starting at the value instead (as a browse from the current key may), the equal keys are
  // skipped by the test itself.
  LookupCriterion at_value = c;
  const std::string k = key("SMITH");
  EXPECT_EQ(reports::key_scan_test(at_value, k), ScanStep::skip);
  EXPECT_EQ(reports::key_scan_test(at_value, key("SMITHSON")), ScanStep::match);
  EXPECT_EQ(reports::key_scan_test(at_value, key("ADAMS")), ScanStep::stop);
}

TEST(KeyScan, GreaterThanAtAKeyWiderThanTheValueAppendsTheHighestByte) {
  LookupCriterion c;
  c.key_test = *reports::key_test_number(reports::Test::gt);
  c.value = "SMITH";
  reports::prepare_start_key(c, 40);  // a key wider than the 32 characters of a value
  ASSERT_EQ(c.start_key_length, 33);
  EXPECT_EQ(c.start_key[32], 0xFF);
}

TEST(KeyScan, NotEqualReadsTheWholeFile) {
  const Walk w = walk(criterion(reports::Test::ne, "SMITH"));
  EXPECT_EQ(w.found, (Names{"ASHCOMBE", "BRIGHTWELL", "CADDICK", "SMITHSON", "SMYTHE", "STANNARD", "VARNEY"}));
  EXPECT_FALSE(w.stopped);
  EXPECT_EQ(w.read, name_keys().size());
}

TEST(KeyScan, EachTestWalksAsItsTableSays) {
  struct Case {
    reports::Test test;
    const char* value;
    Names found;
    bool stopped;
  };
  const std::vector<Case> cases = {
      {reports::Test::pm, "Sm", {"SMITH", "SMITH", "SMITHSON", "SMYTHE"}, true},
      {reports::Test::eq, "Smith", {"SMITH", "SMITH"}, true},
      {reports::Test::le, "Caddick", {"ASHCOMBE", "BRIGHTWELL", "CADDICK"}, true},
      {reports::Test::ge, "Stannard", {"STANNARD", "VARNEY"}, false},
      {reports::Test::sf, "th", {"SMITH", "SMITH", "SMITHSON", "SMYTHE"}, false},
      {reports::Test::nf, "th", {"ASHCOMBE", "BRIGHTWELL", "CADDICK", "STANNARD", "VARNEY"}, false},
      {reports::Test::pm, "", {"ASHCOMBE", "BRIGHTWELL", "CADDICK", "SMITH", "SMITH", "SMITHSON", "SMYTHE", "STANNARD",
                      "VARNEY"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(reports::test_letters(c.test) + " " + c.value);
    const Walk w = walk(criterion(c.test, c.value));
    EXPECT_EQ(w.found, c.found);
    EXPECT_EQ(w.stopped, c.stopped);
  }
}

TEST(KeyScan, StartKeysByTest) {
  // NE, LT, LE, NF and SF start from the beginning of the key; the others at the value.
  for (reports::Test t : {reports::Test::ne, reports::Test::lt, reports::Test::le, reports::Test::nf, reports::Test::sf}) {
    const LookupCriterion c = criterion(t, "Smith");
    EXPECT_EQ(std::string(c.start_key.begin(), c.start_key.begin() + c.start_key_length), std::string(30, ' '));
  }
  const LookupCriterion pm = criterion(reports::Test::pm, "Smith   ");
  EXPECT_EQ(pm.value, "Smith");  // PM, LT, NF and SF trim the value
  EXPECT_EQ(pm.value_length, 5);
  const LookupCriterion eq = criterion(reports::Test::eq, "Smith");
  EXPECT_EQ(eq.value, key("Smith"));  // the others keep the key's width
}

TEST(KeyScan, SecondConditionSkipsRecordsThatFailIt) {
  LookupCriterion c = criterion(reports::Test::pm, "SM");
  c.second_field = 26;
  c.second_type = static_cast<int>(screen::FieldType::alpha);
  c.second_width = 20;
  c.second_offset = 130;  // City at record offset 132
  c.second_test = reports::letter_sum("EQ");
  std::fill(c.second_value.begin(), c.second_value.end(), ' ');
  std::copy_n("Boston", 6, c.second_value.begin());
  std::vector<std::uint8_t> record(200, ' ');
  bytes::set_text(record, {132, 20}, "Boston");
  EXPECT_EQ(reports::scan_test(c, key("SMITH"), record), ScanStep::match);
  bytes::set_text(record, {132, 20}, "Hartford");
  EXPECT_EQ(reports::scan_test(c, key("SMITH"), record), ScanStep::skip);
  EXPECT_EQ(reports::scan_test(c, key("TANNER"), record), ScanStep::stop);  // the key test still ends it
  std::vector<std::uint8_t> short_record(40, ' ');  // too short for the field: it reads as blank
  EXPECT_EQ(reports::scan_test(c, key("SMITH"), short_record), ScanStep::skip);
}

}  // namespace
