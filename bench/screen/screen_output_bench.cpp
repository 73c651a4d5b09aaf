// bench_screen: what the terminal display sends and how long it takes, against plain ncurses
// writing the same cells in the same run.
//
//   type_one_character  a form is on the screen and one character is typed into its 30-character
//                       field: the field is written again whole (as the field editor does), the
//                       cursor moves on and the terminal is brought up to date. The counter
//                       bytes_per_char is what reached the terminal for it (the goal: under 48).
//   full_repaint        all 2,000 cells change character and attribute and the terminal is
//                       brought up to date; bytes_per_repaint is what that sends.
//
// Each runs through the NcursesDisplay ("/screen") and as plain ncurses calls that write the same
// cells, already converted, straight into stdscr ("/plain_ncurses"). Both draw on a pseudo terminal
// of type xterm-256color whose output a thread reads away, as a terminal emulator would. The ratios
// screen / plain ncurses are printed after the table: speed is judged by them, never by the raw
// times, which depend on the machine. The cpu time is the drawing thread's own, so its ratio
// holds up better than the real time's on a busy machine, where the reading thread may be late.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#else
#include <curses.h>
#endif

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/terminal/colour_map.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/ncurses_display.h"
#include "platform/terminal/pseudo_terminal.h"
#include "platform/terminal/screen.h"

namespace {

using namespace terminal;

constexpr const char* kTerm = "xterm-256color";
constexpr int kCells = kScreenRows * kScreenColumns;

// A terminal window: a pseudo terminal whose output a thread reads and counts.
class DrainedTerminal {
 public:
  DrainedTerminal() : reader_([this] { read_all(); }) {}
  ~DrainedTerminal() {
    stop_ = true;
    reader_.join();
  }

  bool valid() const { return pty_.valid(); }
  int fd() const { return pty_.slave_fd(); }
  std::size_t bytes() const { return bytes_; }

  // Waits until everything written so far has been read.
  void settle() const {
    std::size_t seen;
    do {
      seen = bytes_;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (seen != bytes_);
  }

 private:
  void read_all() {
    while (!stop_) bytes_ += pty_.read_output(5, 0).size();
  }

  PseudoTerminal pty_;
  std::atomic<std::size_t> bytes_{0};
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

// The 30-character field of the form, and what is typed into it: iteration i types at position
// i mod 30 a letter that differs from the one typed there 30 iterations before.
constexpr int kFieldRow = 8, kFieldColumn = 20, kFieldWidth = 30;
constexpr std::uint8_t kFrameAttr = 0x1B, kLabelAttr = 0x17, kFieldAttr = 0x1F;

char typed_letter(std::int64_t i) { return static_cast<char>('a' + (i / kFieldWidth) % 26); }

void draw_form(Screen& screen) {
  screen.clear_all(kLabelAttr);
  screen.write_text(0, 0, "\xC9" + std::string(78, '\xCD') + "\xBB", kFrameAttr);
  screen.write_text(24, 0, "\xC8" + std::string(78, '\xCD') + "\xBC", kFrameAttr);
  for (int row = 4; row < 14; ++row) screen.write_text(row, 3, "Label of the field:", kLabelAttr);
  screen.write_text(kFieldRow, kFieldColumn, std::string(kFieldWidth, '_'), kFieldAttr);
}

// Two screens that differ in every cell, character and attribute.
Cell pattern_cell(int pattern, int index) {
  if (pattern == 0)
    return {static_cast<char>('A' + index % 26), static_cast<std::uint8_t>(index % 2 ? 0x07 : 0x1F)};
  return {static_cast<char>(0xB0 + index % 48), static_cast<std::uint8_t>(index % 2 ? 0x4E : 0x70)};
}

// ---- through the display ----

std::unique_ptr<NcursesDisplay> open_display(benchmark::State& state, DrainedTerminal& window) {
  std::string error;
  auto display = window.valid() ? NcursesDisplay::open({window.fd(), window.fd(), kTerm}, error)
                                : nullptr;
  if (!display) state.SkipWithError(("no display: " + error).c_str());
  return display;
}

void type_one_character_screen(benchmark::State& state) {
  DrainedTerminal window;
  auto display = open_display(state, window);
  if (!display) return;
  Screen screen;
  draw_form(screen);
  std::string field(kFieldWidth, '_');
  display->present(screen);
  window.settle();
  const std::size_t before = window.bytes();
  std::int64_t i = 0;
  for (auto _ : state) {
    const int at = static_cast<int>(i % kFieldWidth);
    field[static_cast<std::size_t>(at)] = typed_letter(i++);
    screen.write_text(kFieldRow, kFieldColumn, field, kFieldAttr);
    screen.set_cursor(kFieldRow, kFieldColumn + at + 1);
    display->present(screen);
  }
  window.settle();
  state.counters["bytes_per_char"] = benchmark::Counter(
      static_cast<double>(window.bytes() - before), benchmark::Counter::kAvgIterations);
}

void full_repaint_screen(benchmark::State& state) {
  DrainedTerminal window;
  auto display = open_display(state, window);
  if (!display) return;
  Screen screen;
  display->present(screen);
  window.settle();
  const std::size_t before = window.bytes();
  int pattern = 0;
  for (auto _ : state) {
    pattern = 1 - pattern;
    for (int i = 0; i < kCells; ++i)
      screen.set_cell(i / kScreenColumns, i % kScreenColumns, pattern_cell(pattern, i));
    display->present(screen);
  }
  window.settle();
  state.counters["bytes_per_repaint"] = benchmark::Counter(
      static_cast<double>(window.bytes() - before), benchmark::Counter::kAvgIterations);
}

// ---- plain ncurses: the same cells, already converted, written straight into stdscr ----

class PlainNcurses {
 public:
  explicit PlainNcurses(int fd) {
    out_ = fdopen(dup(fd), "w");
    in_ = fdopen(dup(fd), "r");
    if (out_ && in_) screen_ = newterm(kTerm, out_, in_);
    if (!screen_) return;
    set_term(screen_);
    raw();
    noecho();
    nonl();
    typeahead(-1);
    // The colour pairs exactly as the display sets them up, so that both send the same bytes.
    start_color();
    use_default_colors();
    for (int pair = 1; pair < pair_count(ColourDepth::k16); ++pair)
      init_pair(static_cast<short>(pair), static_cast<short>((pair - 1) % 16),
                static_cast<short>((pair - 1) / 16));
  }
  ~PlainNcurses() {
    if (screen_) {
      endwin();
      delscreen(screen_);
    }
    if (out_) std::fclose(out_);
    if (in_) std::fclose(in_);
  }
  PlainNcurses(const PlainNcurses&) = delete;
  PlainNcurses& operator=(const PlainNcurses&) = delete;

  bool valid() const { return screen_ != nullptr; }

  // The character and colours of a cell as ncurses takes them.
  static cchar_t converted(Cell cell) {
    const TerminalStyle style = terminal_style(cell.attr, ColourDepth::k16);
    const wchar_t text[2] = {static_cast<wchar_t>(cp437_to_unicode(static_cast<unsigned char>(cell.ch))),
                             L'\0'};
    cchar_t cc;
    setcchar(&cc, text, style.blink ? A_BLINK : A_NORMAL, static_cast<short>(style.pair), nullptr);
    return cc;
  }

 private:
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  SCREEN* screen_ = nullptr;
};

bool open_plain(benchmark::State& state, DrainedTerminal& window, std::unique_ptr<PlainNcurses>& plain) {
  plain = window.valid() ? std::make_unique<PlainNcurses>(window.fd()) : nullptr;
  if (plain && plain->valid()) return true;
  state.SkipWithError("ncurses could not open the pseudo terminal");
  return false;
}

void type_one_character_plain(benchmark::State& state) {
  DrainedTerminal window;
  std::unique_ptr<PlainNcurses> plain;
  if (!open_plain(state, window, plain)) return;
  Screen form;
  draw_form(form);
  for (int row = 0; row < kScreenRows; ++row)
    for (int column = 0; column < kScreenColumns; ++column) {
      const cchar_t cc = PlainNcurses::converted(form.cell(row, column));
      mvwadd_wch(stdscr, row, column, &cc);
    }
  wrefresh(stdscr);
  window.settle();
  const std::size_t before = window.bytes();
  std::array<cchar_t, 27> letters{};  // '_' and 'a' to 'z' in the field's colours
  letters[0] = PlainNcurses::converted({'_', kFieldAttr});
  for (int c = 0; c < 26; ++c) letters[c + 1] = PlainNcurses::converted({static_cast<char>('a' + c), kFieldAttr});
  std::array<int, kFieldWidth> field{};  // index into letters
  std::int64_t i = 0;
  for (auto _ : state) {
    const int at = static_cast<int>(i % kFieldWidth);
    field[static_cast<std::size_t>(at)] = typed_letter(i++) - 'a' + 1;
    for (int x = 0; x < kFieldWidth; ++x)
      mvwadd_wch(stdscr, kFieldRow, kFieldColumn + x, &letters[static_cast<std::size_t>(field[x])]);
    wmove(stdscr, kFieldRow, kFieldColumn + at + 1);
    wrefresh(stdscr);
  }
  window.settle();
  state.counters["bytes_per_char"] = benchmark::Counter(
      static_cast<double>(window.bytes() - before), benchmark::Counter::kAvgIterations);
}

void full_repaint_plain(benchmark::State& state) {
  DrainedTerminal window;
  std::unique_ptr<PlainNcurses> plain;
  if (!open_plain(state, window, plain)) return;
  std::vector<cchar_t> patterns[2];
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < kCells; ++i) patterns[p].push_back(PlainNcurses::converted(pattern_cell(p, i)));
  wrefresh(stdscr);
  window.settle();
  const std::size_t before = window.bytes();
  int pattern = 0;
  for (auto _ : state) {
    pattern = 1 - pattern;
    const std::vector<cchar_t>& cells = patterns[pattern];
    for (int i = 0; i < kCells; ++i)
      mvwadd_wch(stdscr, i / kScreenColumns, i % kScreenColumns, &cells[static_cast<std::size_t>(i)]);
    wrefresh(stdscr);
  }
  window.settle();
  state.counters["bytes_per_repaint"] = benchmark::Counter(
      static_cast<double>(window.bytes() - before), benchmark::Counter::kAvgIterations);
}

BENCHMARK(type_one_character_screen)->Name("type_one_character/screen");
BENCHMARK(type_one_character_plain)->Name("type_one_character/plain_ncurses");
BENCHMARK(full_repaint_screen)->Name("full_repaint/screen");
BENCHMARK(full_repaint_plain)->Name("full_repaint/plain_ncurses");

// The console table, and the runs kept for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only for a person at a terminal, not in a log.
  RatioReporter() : ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions the median stands for the benchmark; without, its one run does.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median" : !medians_.count(name)) {
        runs_[name] = run;
        if (run.run_type == Run::RT_Aggregate) medians_[name] = true;
      }
    }
  }

  void print_ratios() const {
    for (const char* test : {"type_one_character", "full_repaint"}) {
      const auto ours = runs_.find(std::string(test) + "/screen");
      const auto plain = runs_.find(std::string(test) + "/plain_ncurses");
      if (ours == runs_.end() || plain == runs_.end()) continue;
      std::printf("%-20s screen / plain ncurses: real time %.2f, cpu time %.2f", test,
                  ours->second.GetAdjustedRealTime() / plain->second.GetAdjustedRealTime(),
                  ours->second.GetAdjustedCPUTime() / plain->second.GetAdjustedCPUTime());
      for (const auto& [name, counter] : ours->second.counters) {
        const auto other = plain->second.counters.find(name);
        if (other != plain->second.counters.end())
          std::printf("   %s: %.1f (plain ncurses %.1f)", name.c_str(), counter.value, other->second.value);
      }
      std::printf("\n");
    }
  }

 private:
  std::map<std::string, Run> runs_;
  std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  // Both sides write UTF-8, as the display does in any locale.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  benchmark::Shutdown();
  return 0;
}
