// Appending to a shared log under the first-byte lock: the lock keeps out a second writer until it
// is let go, and two processes that each append groups of lines, one line a write, never mix
// their groups.
#include "platform/os/append_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own, so the log does not exist until a test opens it and
// open() has to create it.
class AppendFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vendalo-append-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the directory name may be taken from the pattern only
    // after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    log_ = (dir_ / "EMAIL.LOG").string();
  }
  void TearDown() override {
    // The error code keeps a failed clean-up from throwing.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
  std::string log_;
};

TEST_F(AppendFileTest, LockKeepsOutASecondWriterUntilLetGo) {
  // Both objects live in one process and must still shut each other out, so the lock has to belong
  // to the open file. Classic fcntl record locks belong to the process and would let the second
  // one in.
  os::AppendFile first, second;
  ASSERT_TRUE(first.open(log_));
  ASSERT_TRUE(second.open(log_));
  EXPECT_TRUE(first.try_lock_first_byte());
  EXPECT_FALSE(second.try_lock_first_byte());
  first.unlock();
  EXPECT_TRUE(second.try_lock_first_byte());
  EXPECT_FALSE(first.try_lock_first_byte());
  second.close();  // closing lets go as well
  EXPECT_TRUE(first.try_lock_first_byte());
  EXPECT_TRUE(first.append("a\r\n"));
  first.close();
  EXPECT_FALSE(first.append("b\r\n"));
  std::ifstream in(log_, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "a\r\n");
}

TEST_F(AppendFileTest, TwoProcessesNeverMixTheirGroups) {
  constexpr int kGroups = 2000;
  constexpr int kLines = 5;
  // Both writers wait at a pipe, so that they run at the same time.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  // Runs in a child only. It leaves by _exit, so the child never goes on to the parent's checks or
  // TearDown, which would delete the shared directory. Codes 2, 3 and 4 tell a failed open, append
  // and start signal apart.
  auto writer = [&](char tag) {
    ::close(go[1]);
    char c = 0;
    if (::read(go[0], &c, 1) != 1) _exit(4);
    os::AppendFile log;
    if (!log.open(log_)) _exit(2);
    for (int g = 0; g < kGroups; ++g) {
      while (!log.try_lock_first_byte()) std::this_thread::yield();
      for (int l = 0; l < kLines; ++l)
        if (!log.append(std::string(1, tag) + std::to_string(g) + "." + std::to_string(l) + "\r\n")) _exit(3);
      log.unlock();
    }
    _exit(0);
  };
  pid_t children[2];
  for (int i = 0; i < 2; ++i) {
    children[i] = fork();
    ASSERT_GE(children[i], 0);
    if (children[i] == 0) writer(i == 0 ? 'A' : 'B');
  }
  ::close(go[0]);
  // One byte for each child; each reads exactly one and then starts.
  ASSERT_EQ(::write(go[1], "gg", 2), 2);
  ::close(go[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The message shows the raw wait status, with the exit code in the high byte: exit code 3
    // prints as 768.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  std::ifstream in(log_, std::ios::binary);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  // 2 writers x 2000 groups x 5 lines = 20000; a lost line fails here, before the loop below
  // indexes in steps of five.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(2 * kGroups * kLines));
  int next_group[2] = {0, 0};
  // Takes five lines at a time. The first one's tag names the writer, and that writer's counter
  // gives the group number expected, so A's groups must run 0, 1, 2 and so on, however B's fall
  // between them. getline strips only the "\n", hence the "\r" in the comparison.
  for (std::size_t i = 0; i < lines.size(); i += kLines) {
    const char tag = lines[i][0];
    ASSERT_TRUE(tag == 'A' || tag == 'B') << lines[i];
    const int g = next_group[tag - 'A']++;
    for (int l = 0; l < kLines; ++l)
      ASSERT_EQ(lines[i + l], std::string(1, tag) + std::to_string(g) + "." + std::to_string(l) + "\r") << "line " << i + l;
  }
  EXPECT_EQ(next_group[0], kGroups);
  EXPECT_EQ(next_group[1], kGroups);
}

}  // namespace
