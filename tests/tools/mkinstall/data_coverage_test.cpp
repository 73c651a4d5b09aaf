// The sources in data/ hold every message number and every form that the programs' code uses.
//
// The program code names messages by number: constants "kMsg... = N" and numbers written straight
// into the calls of message_box, message_text and show_message_at. Forms are named by their
// 6-character names ("UCFM10", "KWPM21"). This scans the source tree for both, so that a new
// message or form in the code without its text in data/ fails here rather than on a user's screen.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "tests/tools/mkinstall/installation_fixture.h"
#include "tools/mkinstall/form_source.h"
#include "tools/mkinstall/message_source.h"

namespace mkinstall::testing {
namespace {

namespace fs = std::filesystem;

// The program sources: every subsystem folder, not the tests and not this builder.
std::map<std::string, std::string> program_sources() {
  std::map<std::string, std::string> files;
  for (const char* folder : {"core", "screen", "store", "records", "reports", "letters", "exchange", "tasks", "devices",
                             "programs", "platform"}) {
    fs::path dir = fs::path(source_dir()) / folder;
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(entry.path());
      files[fs::relative(entry.path(), source_dir()).string()] =
          std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
  }
  return files;
}

// The arguments of a call starting at text[open] == '(', split at the commas of its own level.
std::vector<std::string> call_arguments(const std::string& text, std::size_t open) {
  std::vector<std::string> args(1);
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    char c = text[i];
    if (c == '(' || c == '{' || c == '[') {
      if (depth++ == 0) continue;
    } else if (c == ')' || c == '}' || c == ']') {
      if (--depth == 0) break;
    } else if (c == ',' && depth == 1) {
      args.emplace_back();
      continue;
    }
    args.back() += c;
  }
  for (std::string& a : args) {
    a.erase(0, a.find_first_not_of(" \n\t"));
    a.erase(a.find_last_not_of(" \n\t") + 1);
  }
  return args;
}

std::map<int, std::string> message_numbers_in_code() {
  std::map<int, std::string> used;  // number -> where
  const std::regex constant(R"(\bkMsg\w*\s*=\s*(\d+)\s*;)");
  const std::regex call(R"(\b(message_box|message_text|show_message_at)\s*\()");
  const std::regex number(R"(^\d+$)");
  for (const auto& [file, text] : program_sources()) {
    for (std::sregex_iterator it(text.begin(), text.end(), constant), end; it != end; ++it)
      used.emplace(std::stoi((*it)[1]), file);
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
      auto args = call_arguments(text, static_cast<std::size_t>(it->position() + it->length() - 1));
      const std::size_t which = (*it)[1] == "show_message_at" ? 3 : 0;
      if (args.size() > which && std::regex_match(args[which], number)) used.emplace(std::stoi(args[which]), file);
    }
  }
  return used;
}

TEST(DataCoverage, EveryMessageNumberTheCodeUsesHasAText) {
  Source source;
  ASSERT_FALSE(read_source(source_dir() + "/data/messages.txt", source));
  Messages messages;
  ASSERT_FALSE(parse_messages(source, messages));
  auto used = message_numbers_in_code();
  ASSERT_FALSE(used.empty());  // the scan finds the code's messages at all
  for (const auto& [number, file] : used) EXPECT_TRUE(messages.count(number)) << "message " << number << " of " << file;
}

TEST(DataCoverage, EveryFormTheCodeReadsExistsAndParses) {
  Source source;
  ASSERT_FALSE(read_source(source_dir() + "/data/forms.txt", source));
  std::vector<FormDef> forms;
  ASSERT_FALSE(parse_forms(source, forms));
  std::set<std::string> names;
  for (const FormDef& f : forms) names.insert(f.name);
  const std::regex form_name(R"xx("((UC|OP|CP|KW|TS)[A-Z]{2}[0-9A-Z]{2})")xx");
  std::map<std::string, std::string> used;
  for (const auto& [file, text] : program_sources())
    for (std::sregex_iterator it(text.begin(), text.end(), form_name), end; it != end; ++it) used.emplace((*it)[1], file);
  for (const auto& [name, file] : used) EXPECT_TRUE(names.count(name)) << "form " << name << " of " << file;
}

}  // namespace
}  // namespace mkinstall::testing
