// Running other programs: replacing this process by one, or running one and waiting for it.
//
// Programs are named and given their arguments as separate words and started without a shell, so
// that no text (a file name, anything from a record) can change what runs. A name without a slash
// is looked for in the current directory first and then along PATH, the way the session's
// programs have always been found next to the installation's files.
#pragma once

#include <string>
#include <vector>

namespace os {

// The file a program name stands for: itself when it holds a slash, "./name" when the current
// directory has an executable of that name, else the first executable along PATH; empty when none.
std::string find_program(const std::string& name);

// Replaces this process by the program with the arguments (argv[0] is the name). Returns only
// when it cannot be done, answering the errno.
int replace_process(const std::string& name, const std::vector<std::string>& arguments);

// What became of a program run to its end.
struct RunResult {
  bool started = false;  // false: not found or not executable
  int exit_status = 0;   // when it exited
  int signal = 0;        // when a signal ended it
};

// Runs the program with the arguments and waits for it. While it runs, SIGINT and SIGQUIT are
// ignored here and take their default action in the program.
RunResult run_program(const std::string& name, const std::vector<std::string>& arguments);

// This process's identifier (work files named after it).
long process_id();

}  // namespace os
