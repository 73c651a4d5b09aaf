// The main of every test program.
//
// A test that reaches a fatal record error ends inside check_io, whose exit status is 0 by design
// (the program has shown the error and the user has acknowledged it). To CTest a status of 0 is a
// pass, so such a test would pass without having run to its end. Here any exit() while a test is
// running turns into a failure: the test's name is printed and the status becomes 1. Tests that
// want to see check_io end the program replace its exit function, and so never get here; a child
// process a test forks ends as it likes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

std::string running_test;  // empty between tests
pid_t test_process = 0;

class RunningTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& info) override {
    running_test = std::string(info.test_suite_name()) + "." + info.name();
  }
  void OnTestEnd(const ::testing::TestInfo&) override { running_test.clear(); }
};

void refuse_exit_inside_a_test() {
  if (running_test.empty() || ::getpid() != test_process) return;
  std::fprintf(stderr, "\n%s: the program ended inside the test (a fatal record error?)\n", running_test.c_str());
  std::fflush(stderr);
  ::_exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  test_process = ::getpid();
  ::testing::UnitTest::GetInstance()->listeners().Append(new RunningTest);
  std::atexit(refuse_exit_inside_a_test);
  return RUN_ALL_TESTS();
}
