// The listing's work file: names that never collide, entries, and removal on every way out.
#include "records/activities/listing_work_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/terminal/headless_display.h"
#include "platform/terminal/termination.h"

namespace records::activities {
namespace {

namespace fs = std::filesystem;

class WorkFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vendalo-activities-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    saved_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(saved_);
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }
  static bool exists(const char* name) { return fs::exists(name); }

  // Runs body in a child process and answers whether the child left the directory empty of
  // work files after ending.
  static bool child_leaves_no_work_file(void (*body)()) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      body();
      ::_exit(99);  // body ends the process itself; reaching here is a failure
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 99);
    EXPECT_NE(WEXITSTATUS(status), 98) << "the child could not make its work file";
    return !fs::exists("KWPM");
  }

  fs::path dir_, saved_;
};

TEST_F(WorkFileTest, TwoListingsGetTwoNamesAndAnExistingFileIsLeftAlone) {
  std::ofstream("KWPM") << "someone else's";
  ListingWorkFile first, second;
  ASSERT_TRUE(first.create());
  ASSERT_TRUE(second.create());
  EXPECT_EQ(first.path(), "KWPM0001");
  EXPECT_EQ(second.path(), "KWPM0002");
  first.remove();
  EXPECT_FALSE(exists("KWPM0001"));
  EXPECT_TRUE(exists("KWPM0002"));
  std::ifstream kept("KWPM");
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "someone else's");
  // The freed name is the first free one again.
  ListingWorkFile third;
  ASSERT_TRUE(third.create());
  EXPECT_EQ(third.path(), "KWPM0001");
}

TEST_F(WorkFileTest, GoneWhenTheListingEnds) {
  {
    ListingWorkFile file;
    ASSERT_TRUE(file.create());
    EXPECT_TRUE(exists("KWPM"));
  }
  EXPECT_FALSE(exists("KWPM"));
}

TEST_F(WorkFileTest, UnwritableDirectoryFailsToCreate) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  ListingWorkFile file;
  EXPECT_FALSE(file.create());
  EXPECT_FALSE(file.is_open());
}

TEST_F(WorkFileTest, EntriesAppendReplaceAndErase) {
  ListingWorkFile file;
  ASSERT_TRUE(file.create());
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(file.append({"20261224", static_cast<std::uint8_t>(i), LineKind::kComment,
                             "line " + std::to_string(i)}));
  ASSERT_TRUE(file.replace(1, {"20261224", 1, LineKind::kCompletion, std::string(82, 'c')}));
  ASSERT_TRUE(file.erase(2, 2));
  ASSERT_EQ(file.size(), 3u);
  ListingEntry e;
  ASSERT_TRUE(file.read(1, e));
  EXPECT_EQ(e.kind, LineKind::kCompletion);
  EXPECT_EQ(e.text, std::string(82, 'c'));
  ASSERT_TRUE(file.read(2, e));
  EXPECT_EQ(e.text, "line 4");
  EXPECT_EQ(e.sequence, 4);
  EXPECT_EQ(e.date, "20261224");
  EXPECT_FALSE(file.read(3, e));
  EXPECT_FALSE(file.erase(2, 2));
  EXPECT_EQ(fs::file_size(file.path()), 3 * kEntrySize);
}

// A company listing's entries keep each line's contact: 102 bytes, the contact's number after the
// line kind, and a full 82-character line still whole.
TEST_F(WorkFileTest, CompanyEntriesKeepTheirContact) {
  struct Case {
    ListingOf of;
    std::size_t size;
    std::string contact_back;
  };
  for (const Case& c : {Case{ListingOf::kContact, kEntrySize, ""}, Case{ListingOf::kCompany, kCompanyEntrySize, "        17"}}) {
    ListingWorkFile file(c.of);
    ASSERT_TRUE(file.create());
    ASSERT_TRUE(file.append({"20261224", 3, LineKind::kContact, std::string(82, 'x'), "        17"}));
    ASSERT_TRUE(file.append(std::vector<ListingEntry>{{"20261201", 0, LineKind::kActivity, "second", "         9"}}));
    ListingEntry e;
    ASSERT_TRUE(file.read(0, e));
    EXPECT_EQ(e.text, std::string(82, 'x'));
    EXPECT_EQ(e.kind, LineKind::kContact);
    EXPECT_EQ(e.sequence, 3);
    EXPECT_EQ(e.contact, c.contact_back);
    ASSERT_TRUE(file.erase(0, 1));
    ASSERT_TRUE(file.read(0, e));
    EXPECT_EQ(e.text, "second");
    EXPECT_EQ(e.contact, c.of == ListingOf::kCompany ? "         9" : "");
    EXPECT_EQ(fs::file_size(file.path()), c.size);
  }
}

TEST_F(WorkFileTest, GoneWhenTheProgramExitsWithTheListingOpen) {
  EXPECT_TRUE(child_leaves_no_work_file([] {
    static ListingWorkFile* file = new ListingWorkFile;  // never destroyed: exit must clean up
    if (!file->create()) ::_exit(98);
    std::exit(0);
  }));
}

int signal_to_raise = 0;

TEST_F(WorkFileTest, GoneAfterATerminationSignal) {
  // The program's termination handler ends it with exit(), from ordinary code, as contactmgr's
  // does for SIGTERM, SIGHUP and a lost terminal alike.
  for (int sig : {SIGTERM, SIGHUP}) {
    signal_to_raise = sig;
    EXPECT_TRUE(child_leaves_no_work_file([] {
      static ListingWorkFile* file = new ListingWorkFile;
      if (!file->create()) ::_exit(98);
      terminal::set_termination_handler([](terminal::TerminationCause) { std::exit(0); });
      terminal::install_termination_signals();
      ::raise(signal_to_raise);
      terminal::TerminationCause cause{};
      if (!terminal::take_termination_signal(cause)) ::_exit(97);
      terminal::HeadlessDisplay display;
      terminal::run_termination_handler(cause, display);
    })) << sig;
  }
}

}  // namespace
}  // namespace records::activities
