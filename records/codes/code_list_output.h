// Where a printed code list goes: a narrow line sink, so the list is written the same way to a
// printer, a file or the screen.
//
// The list asks the output whether the printer is ready before each code (a user who gives up
// stops the list), starts each page after the first with the end-of-page control, and writes its
// lines one by one. Three outputs live here: a file (a form feed for the page control; tests and
// "print to file"), the screen (20 lines a page over the working area, a key between pages), and
// the destination chosen by the program for a real print, installed with set_code_list_output.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace records {

class CodeListOutput {
 public:
  virtual ~CodeListOutput() = default;
  virtual bool to_screen() const { return false; }
  // False when the printer is not ready and the user gave up.
  virtual bool printer_ready() { return true; }
  // Control string 0: the end of a page.
  virtual void end_page() = 0;
  virtual void write_line(std::string_view line) = 0;
  // False: the user stopped the list while it was shown.
  virtual bool stopped() const { return false; }
  // The list is done; a screen waits for a key here.
  virtual void close() {}
};

// Lines end with a newline; a page ends with a form feed.
class FileCodeListOutput final : public CodeListOutput {
 public:
  explicit FileCodeListOutput(const std::string& path);
  ~FileCodeListOutput() override;
  FileCodeListOutput(const FileCodeListOutput&) = delete;
  FileCodeListOutput& operator=(const FileCodeListOutput&) = delete;
  bool is_open() const { return file_ != nullptr; }
  void end_page() override;
  void write_line(std::string_view line) override;
  void close() override;

 private:
  std::FILE* file_ = nullptr;
};

// Rows 1 to 20 of the screen, which is saved first and put back by close(). Between pages message
// 18 waits for a key (Esc stops the list); after the last page a key is awaited before the screen
// comes back.
class ScreenCodeListOutput final : public CodeListOutput {
 public:
  ScreenCodeListOutput();
  ~ScreenCodeListOutput() override;
  bool to_screen() const override { return true; }
  void end_page() override;
  void write_line(std::string_view line) override;
  bool stopped() const override { return stopped_; }
  void close() override;

 private:
  void wait(bool last);
  struct Saved;
  std::unique_ptr<Saved> saved_;
  int row_ = 0;
  bool stopped_ = false;
  bool closed_ = false;
};

inline constexpr int kScreenPageLines = 20;
inline constexpr int kPrinterPageLines = 59;

// The destination of a list that is not shown on the screen: the program installs the printer
// set-up and the output channel here. It answers nullptr when the user left the set-up without
// printing. Without one the list goes to the screen.
using CodeListDestination = std::function<std::unique_ptr<CodeListOutput>()>;
void set_code_list_destination(CodeListDestination destination);
std::unique_ptr<CodeListOutput> choose_code_list_output();

}  // namespace records
