// transfer: its configuration, and a session of contactmgr runs and companions played by scripts.
#include "programs/transfer/transfer_config.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/session/handoff_file.h"
#include "programs_fixture.h"

namespace {

TEST(TransferConfig, ParsesProgramsAndIgnoresTheRest) {
  std::istringstream in(
      "# a comment\n"
      "contactmgr /opt/v/contactmgr --x\n"
      "3 /opt/v/system  -q  # the SYSTEM requests\n"
      "1 pswd\n"
      "7 nothing\n"
      "4\n"
      "   \n");
  const transfer::Config c = transfer::parse_config(in);
  EXPECT_EQ(c.main_program.program, "/opt/v/contactmgr");
  EXPECT_EQ(c.main_program.arguments, std::vector<std::string>{"--x"});
  EXPECT_EQ(c.companions[3].program, "/opt/v/system");
  EXPECT_EQ(c.companions[3].arguments, std::vector<std::string>{"-q"});
  EXPECT_EQ(c.companions[1].program, "pswd");
  EXPECT_TRUE(c.companions[4].program.empty());
  std::istringstream none("");
  EXPECT_EQ(transfer::parse_config(none).main_program.program, "contactmgr");
}

class TransferRun : public programs_test::ScratchDirectory {};

// contactmgr (a script here) ends with 3, then 1, then 0: the SYSTEM companion runs with the file's
// name, the PSWD one is not installed and gets one line, and contactmgr starts again each time.
TEST_F(TransferRun, RunsCompanionsAndStartsContactmgrAgain) {
  core::HandoffImage image = core::make_launcher_image("", "KW000001");
  std::memcpy(image.data() + 41, " 67", 4);
  std::ofstream("KW000001", std::ios::binary).write(reinterpret_cast<const char*>(image.data()), 2752);
  write("fake-contactmgr",
        "#!/bin/sh\n"
        "n=$(cat runs 2>/dev/null || echo 0); n=$((n+1)); echo $n > runs\n"
        "echo \"contactmgr $n $1 $(dd if=$1 bs=1 skip=41 count=3 2>/dev/null | tr -d '\\000')\" >> log\n"
        "case $n in 1) exit 3;; 2) exit 1;; *) exit 0;; esac\n",
        true);
  write("system-companion", "#!/bin/sh\necho \"system $*\" >> log\n", true);
  write("transfer.cfg", "contactmgr ./fake-contactmgr\n3 ./system-companion --quiet\n");
  EXPECT_EQ(run(TRANSFER_PROGRAM " KW000001 2> errors"), 0);
  EXPECT_EQ(read("log"),
            "contactmgr 1 KW000001  67\n"
            "system --quiet KW000001\n"
            "contactmgr 2 KW000001  67\n"
            "contactmgr 3 KW000001 00\n");
  const std::string errors = read("errors");
  EXPECT_NE(errors.find("no program for PSWD (exit status 1) is installed"), std::string::npos) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  // The line says what to do: transfer.cfg names no program for status 1.
  EXPECT_NE(errors.find("transfer.cfg names none; add the line \"1 PROGRAM\" to it"), std::string::npos) << errors;
}

// A companion that transfer.cfg names but that is not there: the line names the program and how
// to install it.
TEST_F(TransferRun, AMissingCompanionIsNamed) {
  core::HandoffImage image = core::make_launcher_image("", "KW000001");
  std::ofstream("KW000001", std::ios::binary).write(reinterpret_cast<const char*>(image.data()), 2752);
  write("fake-contactmgr", "#!/bin/sh\nif [ -f again ]; then exit 0; fi; touch again; exit 2\n", true);
  write("transfer.cfg", "contactmgr ./fake-contactmgr\n2 util-tools\n");
  EXPECT_EQ(run(TRANSFER_PROGRAM " KW000001 2> errors"), 0);
  const std::string errors = read("errors");
  EXPECT_NE(errors.find("no program for UTIL (exit status 2) is installed: \"util-tools\" could not be started; "
                        "install it in this directory or on PATH, or name another in transfer.cfg (\"2 PROGRAM\")"),
            std::string::npos)
      << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

TEST_F(TransferRun, ContactmgrMissingIsReported) {
  write("transfer.cfg", "contactmgr ./nowhere\n");
  EXPECT_EQ(run(TRANSFER_PROGRAM " KW000001 2> errors"), 1);
  EXPECT_NE(read("errors").find("cannot start ./nowhere"), std::string::npos);
}

}  // namespace

namespace {

// A Ctrl-C at the terminal while contactmgr or a companion runs is theirs: transfer lives on.
TEST_F(TransferRun, InterruptWhileAProgramRunsIsNotForTransfer) {
  write("fake-contactmgr", "#!/bin/sh\nkill -INT $PPID\nsleep 0.2\necho done > ran\nexit 0\n", true);
  write("transfer.cfg", "contactmgr ./fake-contactmgr\n");
  EXPECT_EQ(run(TRANSFER_PROGRAM " KW000001"), 0);
  EXPECT_EQ(read("ran"), "done\n");
}

}  // namespace

namespace {

class TransferEnd : public programs_test::ScratchDirectory {
 protected:
  // A hand-off file whose own-name field says own_name.
  void handoff(const std::string& name, const std::string& own_name) {
    const core::HandoffImage image = core::make_launcher_image("", own_name);
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), 2752);
  }
};

// contactmgr cannot end its session itself when a signal kills it, nor when the terminal goes (or
// SIGTERM comes to transfer) just as it leaves for a companion: transfer deletes the session's
// file then and starts nothing more; a file whose stored name is another one stays.
TEST_F(TransferEnd, ASessionEndedAroundContactmgrTakesItsFile) {
  struct Case {
    const char* name;
    const char* contactmgr;
    const char* own_name;
    bool deleted;
  };
  const Case cases[] = {
      {"killed", "kill -KILL $$\n", "KW000001", true},
      {"hung up while leaving", "kill -HUP $PPID\nsleep 0.2\nexit 3\n", "KW000001", true},
      {"terminated while leaving", "kill -TERM $PPID\nsleep 0.2\nexit 3\n", "KW000001", true},
      {"hung up, and an end that did not reach the file", "kill -HUP $PPID\nsleep 0.2\nexit 0\n", "KW000001", true},
      {"killed, another file's name inside", "kill -KILL $$\n", "KW000002", false},
  };
  for (const Case& c : cases) {
    handoff("KW000001", c.own_name);
    programs_test::fs::remove("companion.ran");
    write("fake-contactmgr", std::string("#!/bin/sh\n") + c.contactmgr, true);
    write("companion", "#!/bin/sh\ntouch companion.ran\n", true);
    write("transfer.cfg", "contactmgr ./fake-contactmgr\n3 ./companion\n");
    run(TRANSFER_PROGRAM " KW000001 2> errors");
    EXPECT_EQ(!programs_test::fs::exists("KW000001"), c.deleted) << c.name;
    EXPECT_FALSE(programs_test::fs::exists("companion.ran")) << c.name;
  }
}

}  // namespace
