// Where a printed code list goes: a narrow line sink, so that the list is written the same way
// wherever it goes, and tests can read it line by line.
//
// The list asks the output whether the printer is ready before each code (a user who gives up
// stops the list), ends each page but the last with the end-of-page control, and writes its lines
// one by one. The output of a real print is the output channel, to the destination the user chose
// in the printer set-up.
#pragma once

#include <memory>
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
  // True once the user stopped the output (Esc at a screen pause, or a write that failed).
  virtual bool stopped() const { return false; }
  // The list is done.
  virtual void close() {}
};

inline constexpr int kScreenPageLines = 20;
inline constexpr int kPrinterPageLines = 59;
// The code list's entry among the user's printer set-up preferences.
inline constexpr int kCodeListOutputKind = 28;

// The output channel, opened for the code list.
class ChannelCodeListOutput final : public CodeListOutput {
 public:
  ChannelCodeListOutput() = default;
  ~ChannelCodeListOutput() override { close(); }
  ChannelCodeListOutput(const ChannelCodeListOutput&) = delete;
  ChannelCodeListOutput& operator=(const ChannelCodeListOutput&) = delete;
  bool to_screen() const override;
  bool printer_ready() override;
  void end_page() override;
  void write_line(std::string_view line) override;
  bool stopped() const override;
  void close() override;

 private:
  bool closed_ = false;
};

// The printer set-up for the code list, then the channel opened: nothing when the user left the
// set-up without F9 or the destination cannot be opened (the channel has said why).
std::unique_ptr<CodeListOutput> choose_code_list_output();

}  // namespace records
