// Two users of one company database: one edits a contact of a company while the other saves the
// company with a new address. Neither user's change may be lost: a contact the first user holds is
// passed over by the update and takes the address when shown again; one rewritten under an edit
// is merged into the first user's save (message 124).
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/recmgr/recmgr.h"
#include "records/companies/company_save.h"
#include "records/companies/contact_update.h"
#include "records/contacts/contact_save.h"
#include "store/record_manager.h"
#include "tests/records/companies/company_fixture.h"
#include "tests/screen/output/screen_test_kit.h"

namespace companies_test {
namespace {

namespace c = records::contact_rec;
namespace k = records::company_rec;
using records::SaveOutcome;

class TwoUsers : public CompanyFixture {
 protected:
  void SetUp() override {
    CompanyFixture::SetUp();
    store::set_user_count(2);
    put(files_.companies, company("C1", "Acme Tools", "Springfield"));
    put(files_.contacts, contact("1", "Uses", read(files_.companies, "C1"), true));
    // The second user's handles: the layer keeps one entry a path, so each is named another way.
    other_ = files_;
    ASSERT_EQ(store::open_file(other_.companies, ".\\CO\\P2.DAT", recmgr::kOpenNormal), 0);
    ASSERT_EQ(store::open_file(other_.contacts, ".\\CO\\P1.DAT", recmgr::kOpenNormal), 0);
    settings_.user = {96, "JMS ", true};
    settings_.several_users = true;
    settings_.today = "19931105";
  }

  screen_test::ScreenTestKit kit_;
  records::CompanyFiles other_;
  records::SaveSettings settings_;
};

TEST_F(TwoUsers, AContactOnAnotherUsersScreenKeepsItsChangesAndTakesTheNewAddressWhenShown) {
  // The first user has contact 1 on the screen, locked, and changes its title.
  const std::string contact = key10("1");
  ASSERT_EQ(store::lock_record(files_.contacts, contact), 0);
  std::vector<std::uint8_t> working = read(files_.contacts, "1"), saved = working;
  bytes::set_text(working, c::title, "Chief Buyer");

  // The second user, with the company locked, gives it a new address and saves: the contact the
  // first user holds cannot be written and is passed over, and the save still succeeds.
  const std::string company = key10("C1");
  ASSERT_EQ(store::lock_record(other_.companies, company), 0);
  std::vector<std::uint8_t> co = read(other_.companies, "C1"), co_saved = co;
  bytes::set_text(co, k::address_1, "77 Harbour Lane");
  EXPECT_EQ(records::save_company(other_, co, co_saved, settings_), SaveOutcome::written);
  ASSERT_EQ(store::unlock_record(other_.companies, company), 0);
  EXPECT_EQ(bytes::text(read(other_.companies, "C1"), k::address_1), "77 Harbour Lane");
  int written = -1, skipped = -1;
  ASSERT_EQ(records::update_company_contacts(other_.contacts, other_.contact_company_key, co, &written, &skipped), 0);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(skipped, 1);

  // The first user's save stores the title.
  const records::MergeUnits units = records::merge_units(nullptr);
  records::SaveSettings mine = settings_;
  mine.units = &units;
  EXPECT_EQ(records::save_contact(files_.contacts, working, saved, mine), SaveOutcome::written);
  ASSERT_EQ(store::unlock_record(files_.contacts, contact), 0);
  EXPECT_EQ(bytes::text(read(other_.contacts, "1"), c::title), "Chief Buyer");

  // Shown again, the contact takes the company's new address; saved, it keeps both changes.
  ASSERT_EQ(store::lock_record(files_.contacts, contact), 0);
  working = read(files_.contacts, "1");
  saved = working;
  bool changed = false;
  ASSERT_EQ(records::refresh_from_company_file(files_.companies, working, changed), 0);
  EXPECT_TRUE(changed);
  EXPECT_EQ(records::save_contact(files_.contacts, working, saved, mine), SaveOutcome::written);
  ASSERT_EQ(store::unlock_record(files_.contacts, contact), 0);
  const auto now = read(other_.contacts, "1");
  EXPECT_EQ(bytes::text(now, c::address_1), "77 Harbour Lane");
  EXPECT_EQ(bytes::text(now, c::title), "Chief Buyer");
}

TEST_F(TwoUsers, AContactChangedUnderAnEditMergesWithMessage124) {
  // The first user edits contact 1 without holding it (read before the second user's save); the
  // company save rewrites it, and the first user's save merges both changes field by field.
  std::vector<std::uint8_t> working = read(files_.contacts, "1"), saved = working;
  bytes::set_text(working, c::title, "Chief Buyer");
  std::vector<std::uint8_t> co = read(other_.companies, "C1"), co_saved = co;
  bytes::set_text(co, k::address_1, "77 Harbour Lane");
  EXPECT_EQ(records::save_company(other_, co, co_saved, settings_), SaveOutcome::written);

  const records::MergeUnits units = records::merge_units(nullptr);
  records::SaveSettings mine = settings_;
  mine.units = &units;
  std::string message;
  kit_.keys.push_action([&] { message = kit_.text(22, 0, 80); });
  kit_.keys.push(terminal::kEnter);  // message 124
  EXPECT_EQ(records::save_contact(files_.contacts, working, saved, mine), SaveOutcome::merged);
  EXPECT_NE(message.find(key10("1")), std::string::npos) << message;
  EXPECT_EQ(bytes::text(working, c::address_1), "77 Harbour Lane");
  EXPECT_EQ(records::save_contact(files_.contacts, working, saved, mine), SaveOutcome::written);
  const auto now = read(other_.contacts, "1");
  EXPECT_EQ(bytes::text(now, c::address_1), "77 Harbour Lane");
  EXPECT_EQ(bytes::text(now, c::title), "Chief Buyer");
}

// A user in another process who holds one contact locked, as its screen does while it shows it,
// until told to let go (or the test ends). The process has its own record manager, so its lock is
// another user's lock.
class HolderProcess {
 public:
  explicit HolderProcess(std::string_view key) {
    int up[2], down[2];
    if (::pipe(up) != 0 || ::pipe(down) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(up[0]);
      ::close(down[1]);
      recmgr::PositionBlock pos{};
      std::vector<std::uint8_t> path{'C', 'O', '/', 'P', '1', '.', 'D', 'A', 'T', 0};
      std::vector<std::uint8_t> k(key.begin(), key.end());
      k.resize(recmgr::kMaxKeyLength, 0);
      std::vector<std::uint8_t> rec(records::contact_rec::kMaxLength);
      std::uint16_t length = 0;
      std::int16_t st = recmgr::call(recmgr::kOpen, pos, {}, length, path, recmgr::kOpenNormal);
      length = static_cast<std::uint16_t>(rec.size());
      if (st == 0) st = recmgr::call(recmgr::kGetEqualSingleNoWaitLock, pos, rec, length, k, 0);
      const int answer = st;
      if (::write(up[1], &answer, sizeof answer) != sizeof answer) ::_exit(2);
      char go = 0;
      (void)!::read(down[0], &go, 1);
      ::_exit(0);
    }
    ::close(up[1]);
    ::close(down[0]);
    from_ = up[0];
    to_ = down[1];
  }
  ~HolderProcess() { release(); }

  // The status of the holder's locking read: 0 once it holds the contact.
  int holding() {
    pollfd p{from_, POLLIN, 0};
    int answer = -1;
    if (pid_ <= 0 || ::poll(&p, 1, 30000) != 1 || ::read(from_, &answer, sizeof answer) != sizeof answer) return -1;
    return answer;
  }
  void release() {
    if (pid_ <= 0) return;
    (void)!::write(to_, "x", 1);
    ::close(to_);
    ::close(from_);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int from_ = -1, to_ = -1;
};

TEST_F(TwoUsers, AContactHeldByAnotherProcessIsPassedOverWhileTheOthersAreWritten) {
  const std::vector<std::uint8_t> company = read(files_.companies, "C1");
  for (const char* n : {"2", "3", "4"}) put(files_.contacts, contact(n, "Uses", company, true));
  const std::vector<std::uint8_t> held_before = read(files_.contacts, "3");
  HolderProcess holder(key10("3"));
  ASSERT_EQ(holder.holding(), 0);

  std::vector<std::uint8_t> co = company, co_saved = co;
  bytes::set_text(co, k::address_1, "77 Harbour Lane");
  bytes::set_text(co, k::city, "Capital City");
  int written = -1, skipped = -1;
  ASSERT_EQ(records::update_company_contacts(files_.contacts, files_.contact_company_key, co, &written, &skipped), 0);
  EXPECT_EQ(written, 3);
  EXPECT_EQ(skipped, 1);
  holder.release();

  // The held contact is exactly as it was; every other one carries the whole new block.
  EXPECT_EQ(read(files_.contacts, "3"), held_before);
  for (const char* n : {"1", "2", "4"}) {
    const auto rec = read(other_.contacts, n);
    EXPECT_EQ(bytes::text(rec, c::address_1), "77 Harbour Lane") << n;
    EXPECT_EQ(bytes::text(rec, c::city), "Capital City") << n;
    EXPECT_EQ(bytes::text(rec, c::fax_call_type), "Y") << n;
  }
  // Nothing of the update is left open: another write stands on its own at once.
  auto later = read(files_.contacts, "3");
  bytes::set_text(later, c::title, "Buyer");
  put(files_.contacts, later);
  EXPECT_EQ(store::abort_bulk_writes(), recmgr::kNoTransaction);
  EXPECT_EQ(bytes::text(read(other_.contacts, "3"), c::title), "Buyer");
}

TEST_F(TwoUsers, AFailedContactWriteLeavesEveryContactAsItWas) {
  // A write that fails ends the update with nothing of it written: the first contact, already
  // written in the transaction, keeps its old address too.
  const std::vector<std::uint8_t> company = read(files_.companies, "C1");
  for (const char* n : {"2", "3"}) put(files_.contacts, contact(n, "Uses", company, true));
  std::vector<std::vector<std::uint8_t>> before;
  for (const char* n : {"1", "2", "3"}) before.push_back(read(files_.contacts, n));
  // The disk is full at the second contact's write, after the first was written.
  static int updates = 0;
  updates = 0;
  store::set_engine_call([](std::int16_t op, recmgr::PositionBlock& pos, std::span<std::uint8_t> data,
                            std::uint16_t& len, std::span<std::uint8_t> key, std::int16_t key_number) -> std::int16_t {
    if (op == recmgr::kUpdate && ++updates == 2) return recmgr::kDiskFull;
    return recmgr::call(op, pos, data, len, key, key_number);
  });
  std::vector<std::uint8_t> co = company;
  bytes::set_text(co, k::address_1, "77 Harbour Lane");
  int written = -1;
  const std::int16_t status = records::update_company_contacts(files_.contacts, files_.contact_company_key, co, &written);
  store::set_engine_call(nullptr);
  EXPECT_EQ(status, recmgr::kDiskFull);
  EXPECT_EQ(written, 0);
  // The failure was shown as fatal, which closed every file.
  EXPECT_EQ(contacts_test::fatal_exits(), 1);
  contacts_test::fatal_exits() = 0;
  EXPECT_EQ(store::abort_bulk_writes(), recmgr::kNoTransaction);
  ASSERT_EQ(store::open_file(files_.contacts, kCoContacts, recmgr::kOpenNormal), 0);
  const char* numbers[] = {"1", "2", "3"};
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(read(files_.contacts, numbers[i]), before[i]) << numbers[i];
}

}  // namespace
}  // namespace companies_test
