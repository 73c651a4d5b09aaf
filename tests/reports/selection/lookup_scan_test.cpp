// Browsing and lists on the demo database: each key test against a straight read of every
// contact, the see rule, the second condition, and stopping a scan.
#include <gtest/gtest.h>

#include <set>

#include <sys/wait.h>
#include <unistd.h>

#include "demo_database_fixture.h"
#include "reports/selection/contact_finder.h"
#include "reports/selection/test_codes.h"

namespace {

using reports::LookupResult;
using Op = reports::Test;
using selection_test::DemoDatabase;
using selection_test::kCity;
using selection_test::kLastName;
using selection_test::kLastNameKey;
using selection_test::kRecordNumber;

using Numbers = std::vector<std::string>;

class LookupScanTest : public DemoDatabase {
 protected:
  // The record numbers of the contacts whose last name passes, in last-name order (ties in
  // record-number order, as the key keeps duplicates in the order they were written).
  Numbers expected(const std::function<bool(const std::string& upper_last_name)>& pass) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& rec : all_contacts()) {
      std::string name(bytes::raw_text(rec, kLastName));
      if (pass(upper(name))) rows.emplace_back(upper(name), std::string(bytes::text(rec, kRecordNumber)));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Numbers out;
    for (const auto& r : rows) out.push_back(r.second);
    return out;
  }
};

TEST_F(LookupScanTest, TheLookupKeysAreTheRecordNumberAndTheDictionarysLookupFields) {
  ASSERT_EQ(context_.keys.size(), 4u);
  EXPECT_EQ(context_.keys[0].field.name, "Record Number");
  EXPECT_EQ(context_.keys[1].field.name, "Company");
  EXPECT_EQ(context_.keys[2].field.name, "Postal Code");
  EXPECT_EQ(context_.keys[3].field.name, "Last Name");
  EXPECT_EQ(context_.keys[3].key_number, 3);
  EXPECT_EQ(context_.keys[3].width(), 20u);
}

TEST_F(LookupScanTest, EachKeyTestFindsWhatAStraightReadFinds) {
  struct Case {
    Op test;
    const char* value;
    std::function<bool(const std::string&)> pass;
  };
  const std::string farrant = "FARRANT             ";
  const std::vector<Case> cases = {
      {Op::pm, "Ke", [](const std::string& n) { return n.starts_with("KE"); }},
      {Op::eq, "Farrant", [&](const std::string& n) { return n == farrant; }},
      // LT starts at the first key, lists every name before the value, then stops.
      {Op::lt, "Dunmore", [](const std::string& n) { return n < "DUNMORE"; }},
      {Op::le, "Dunmore", [](const std::string& n) { return n.substr(0, 20) <= "DUNMORE             "; }},
      // GT passes over the names equal to the value and goes on with the next greater.
      {Op::gt, "Farrant", [&](const std::string& n) { return n > farrant; }},
      {Op::ge, "Whitcombe", [](const std::string& n) { return n >= "WHITCOMBE           "; }},
      // NE reads the whole file.
      {Op::ne, "Farrant", [&](const std::string& n) { return n != farrant; }},
      {Op::sf, "ELL", [](const std::string& n) { return n.find("ELL") != std::string::npos; }},
      {Op::nf, "E", [](const std::string& n) { return n.find('E') == std::string::npos; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(reports::test_letters(c.test) + " " + c.value);
    const Numbers want = expected(c.pass);
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(browse_all(criterion(kLastNameKey, c.test, c.value, 20)), want);
  }
}

TEST_F(LookupScanTest, RecordsTheSeeRuleRefusesArePassedOver) {
  context_.may_see = [](bytes::ConstBytes rec) { return bytes::text(rec, {325, 3}) != "JMS"; };
  const Numbers all = browse_all(criterion(kLastNameKey, Op::pm, "", 20));
  EXPECT_EQ(all.size(), expected([](const std::string&) { return true; }).size() -
                            [&] {
                              std::size_t n = 0;
                              for (const auto& rec : all_contacts()) n += bytes::text(rec, {325, 3}) == "JMS";
                              return n;
                            }());
}

TEST_F(LookupScanTest, ASecondConditionSkipsWhatFailsIt) {
  reports::LookupCriterion c = criterion(kLastNameKey, Op::ge, "A", 20);
  const screen::FieldDefinition city = dictionary_.field(26 - 21);
  ASSERT_EQ(city.name, "City");
  c.second_field = 26;
  c.second_type = city.type;
  c.second_width = screen::field_storage_size(city.type, city.length);
  c.second_offset = city.value_offset;
  c.second_test = reports::letter_sum("EQ");
  c.second_value.fill(' ');
  std::copy_n("Boston", 6, c.second_value.begin());
  const Numbers found = browse_all(c);
  std::set<std::string> boston;
  for (const auto& rec : all_contacts())
    if (bytes::text(rec, kCity) == "Boston") boston.emplace(bytes::text(rec, kRecordNumber));
  EXPECT_FALSE(boston.empty());
  EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), boston);
  EXPECT_EQ(found.size(), boston.size());
}

TEST_F(LookupScanTest, BrowsingBackwardsWalksTheKeyTheOtherWay) {
  // PgUp from past the last name: every contact, in the reverse of the forward order.
  const Numbers forward = browse_all(criterion(kLastNameKey, Op::pm, "", 20));
  reports::LookupCriterion back = criterion(kLastNameKey, Op::pm, "", 20);
  back.start_key.fill(0xFF);
  back.start_key_length = 20;
  Numbers backward = browse_all(back, false);
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(forward.size(), all_contacts().size());
  EXPECT_EQ(backward, forward);
}

TEST_F(LookupScanTest, ARecordAnotherUserHoldsIsPassedOverWithMessage486) {
  const Numbers kettlebys = browse_all(criterion(kLastNameKey, Op::pm, "Ke", 20));
  ASSERT_GE(kettlebys.size(), 2u);
  const std::string held = kettlebys.front();
  // The other user is another process with its own handles: every file is closed before the fork.
  ASSERT_EQ(store::close_all_files(), 0);
  int up[2], down[2];
  ASSERT_EQ(::pipe(up), 0);
  ASSERT_EQ(::pipe(down), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    store::init_file_table().ignore();
    store::set_user_count(2);
    int file = 0;
    std::int16_t status = store::open_file(file, "DEMO\\P1.DAT", recmgr::kOpenNormal);
    std::string key = held;
    key.insert(0, 10 - std::min<std::size_t>(10, key.size()), ' ');  // record numbers are right-justified
    if (status == 0) status = store::lock_record(file, key);
    (void)!::write(up[1], &status, sizeof status);
    char done = 0;
    (void)!::read(down[0], &done, 1);
    store::close_all_files().ignore();
    ::_exit(0);
  }
  std::int16_t child_status = -1;
  ASSERT_EQ(::read(up[0], &child_status, sizeof child_status), static_cast<ssize_t>(sizeof child_status));
  ASSERT_EQ(child_status, 0);
  store::set_user_count(2);
  ASSERT_EQ(store::open_file(p1_, "DEMO\\P1.DAT", recmgr::kOpenNormal), 0);
  context_.file_number = p1_;
  std::string message;
  kit_->keys.push_action([&] { message = kit_->row(22); });
  kit_->keys.push(terminal::kEnter);
  std::vector<std::uint8_t> rec(selection_test::kContactBuffer, 0);
  reports::LookupCriterion c = criterion(kLastNameKey, Op::pm, "Ke", 20);
  ASSERT_EQ(reports::browse_step(context_, c, true, rec), LookupResult::found);
  EXPECT_EQ(std::string(bytes::text(rec, kRecordNumber)), kettlebys[1]);  // the held one passed over
  EXPECT_NE(message.find("is in use by another user"), std::string::npos) << message;
  EXPECT_NE(message.find(bytes::trimmed(bytes::without_leading_blanks(held))), std::string::npos) << message;
  EXPECT_EQ(store::unlock_record(p1_, bytes::raw_text(rec, kRecordNumber)), 0);
  const char done = 1;
  (void)!::write(down[1], &done, 1);
  int wstatus = 0;
  ::waitpid(child, &wstatus, 0);
  store::close_all_files().ignore();
  store::set_user_count(1);
  for (int fd : {up[0], up[1], down[0], down[1]}) ::close(fd);
}

TEST_F(LookupScanTest, EscThenEscStopsAScan) {
  // SF on a text no name holds reads the whole file without a match: the progress shows, and Esc
  // then Esc at message 18 stops it.
  // (A message box drops keys typed ahead of it, so the second Esc comes after a pause.)
  kit_->keys.push(terminal::kEsc);
  kit_->keys.push_tick();
  kit_->keys.push(terminal::kEsc);
  std::vector<std::uint8_t> rec(selection_test::kContactBuffer, 0);
  reports::LookupCriterion c = criterion(kLastNameKey, Op::sf, "QQQ", 20);
  EXPECT_EQ(reports::browse_step(context_, c, true, rec), LookupResult::stopped);
  EXPECT_EQ(kit_->keys.overruns(), 0);
  // Esc then any other key goes on to the end.
  kit_->keys.push(terminal::kEsc);
  kit_->keys.push_tick();
  kit_->keys.push('x');
  kit_->keys.push_tick();
  kit_->keys.push(terminal::kEnter);
  reports::LookupCriterion d = criterion(kLastNameKey, Op::sf, "QQQ", 20);
  EXPECT_EQ(reports::browse_step(context_, d, true, rec), LookupResult::none);
  EXPECT_EQ(kit_->keys.overruns(), 0);
}

TEST_F(LookupScanTest, ListPagesLettersAndChoice) {
  const reports::LookupCriterion c = criterion(kLastNameKey, Op::pm, "", 20);
  const auto layout_rec = [&] {
    int volume = 0;
    EXPECT_EQ(store::open_file(volume, "VOLUME.SYS", recmgr::kOpenReadOnly), 0);
    std::vector<std::uint8_t> layout(256, 0), heading(256, 0);
    EXPECT_EQ(store::read_record(volume, store::blank_padded_key(volume, "07DEMO"), layout), 0);
    EXPECT_EQ(store::read_record(volume, store::blank_padded_key(volume, "10DEMO"), heading), 0);
    return reports::list_layout(layout, heading);
  }();
  ASSERT_EQ(layout_rec.columns.size(), 6u);
  // The demo's columns, with a blank between each two, fit the list line after its letter.
  int line_width = -1;
  for (const auto& column : layout_rec.columns) line_width += column.width + 1;
  EXPECT_LE(line_width, 76);
  const Numbers all = browse_all(c);
  ASSERT_GT(all.size(), 32u);
  const int overruns = kit_->keys.overruns();
  // Next page, next page, back, then B: the second line of the second page.
  kit_->keys.push({' ', ' ', terminal::kPgUp, 'b'});
  std::vector<std::uint8_t> rec(selection_test::kContactBuffer, 0);
  EXPECT_EQ(reports::show_list(context_, c, layout_rec, rec), LookupResult::found);
  EXPECT_EQ(std::string(bytes::text(rec, kRecordNumber)), all[17]);
  EXPECT_EQ(kit_->keys.overruns(), overruns);
  EXPECT_EQ(kit_->text(4, 3, 14), "Number     Com");
  EXPECT_EQ(kit_->text(5, 1, 2), "A ");
  EXPECT_EQ(kit_->text(20, 1, 2), "P ");
  // F3 asks for a new contact; Esc ends.
  kit_->keys.push(terminal::kF3);
  EXPECT_EQ(reports::show_list(context_, c, layout_rec, rec), LookupResult::new_record);
  kit_->keys.push(terminal::kEsc);
  EXPECT_EQ(reports::show_list(context_, c, layout_rec, rec), LookupResult::cancelled);
  // Nothing matches: message 21.
  kit_->keys.push(terminal::kEnter);
  EXPECT_EQ(reports::show_list(context_, criterion(kLastNameKey, Op::eq, "Nobody", 20), layout_rec, rec),
            LookupResult::none);
  EXPECT_EQ(kit_->keys.overruns(), overruns);
}

TEST_F(LookupScanTest, TheContactScreensFinderListsBrowsesAndRepeats) {
  std::vector<std::uint8_t> layout(256, 0), heading(256, 0);
  {
    int volume = 0;
    ASSERT_EQ(store::open_file(volume, "VOLUME.SYS", recmgr::kOpenReadOnly), 0);
    ASSERT_EQ(store::read_record(volume, store::blank_padded_key(volume, "07DEMO"), layout), 0);
    ASSERT_EQ(store::read_record(volume, store::blank_padded_key(volume, "10DEMO"), heading), 0);
  }
  records::FindContext screen;
  screen.contacts_file = p1_;
  screen.dictionary = context_.dictionary;
  screen.dictionary_file = context_.dictionary_file;
  screen.code_file = context_.code_file;
  screen.list_layout = layout;
  screen.list_heading = heading;
  const records::ContactFinder find = reports::contact_finder();
  const Numbers kettlebys = browse_all(criterion(kLastNameKey, Op::pm, "Ke", 20));
  ASSERT_GE(kettlebys.size(), 2u);
  const int overruns = kit_->keys.overruns();
  // Before any find there is no browse criterion: the screen walks the numbers itself.
  EXPECT_EQ(find(screen, records::FindRequest::browse_forward).kind, records::FindResult::Kind::no_criterion);
  // F7: the dialog on the last name, PM "Ke", a list, the second line.
  kit_->keys.push({terminal::kDown, terminal::kDown, terminal::kDown});
  kit_->keys.push_text("PMKe");
  kit_->keys.push({terminal::kF7, 'b'});
  records::FindResult r = find(screen, records::FindRequest::find);
  EXPECT_EQ(r.kind, records::FindResult::Kind::show);
  EXPECT_EQ(bytes::trimmed(r.number), kettlebys[1]);
  // Alt-F7: the same list without the dialog; F3 there asks for a new contact.
  kit_->keys.push(terminal::kF3);
  EXPECT_EQ(find(screen, records::FindRequest::repeat_list).kind, records::FindResult::Kind::new_contact);
  // F7 again: the dialog offers the last name first; PgDn browses from the value.
  kit_->keys.push_text("PMKe");
  kit_->keys.push(terminal::kPgDn);
  r = find(screen, records::FindRequest::find);
  EXPECT_EQ(r.kind, records::FindResult::Kind::show);
  EXPECT_EQ(bytes::trimmed(r.number), kettlebys[0]);
  // PgDn from there: the next one by the same criterion, without the dialog.
  r = find(screen, records::FindRequest::browse_forward);
  EXPECT_EQ(r.kind, records::FindResult::Kind::show);
  EXPECT_EQ(bytes::trimmed(r.number), kettlebys[1]);
  kit_->keys.push(terminal::kEsc);
  EXPECT_EQ(find(screen, records::FindRequest::find).kind, records::FindResult::Kind::nothing);
  EXPECT_EQ(kit_->keys.overruns(), overruns);
}

}  // namespace
