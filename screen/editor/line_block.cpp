// A multi-line text block and its edits; see line_block.h.
#include "screen/editor/line_block.h"

#include <algorithm>
#include <vector>

namespace screen {
namespace {

// Edits a multi-line text in place, through a view on bytes that the caller keeps. The constructor
// settles how many whole lines there are, and the methods reach the bytes through row, which
// answers an empty span for a line outside the block, so a stray line number reads and writes
// nothing. reflow is the longest path: add_words collects the paragraph's words, lay_out arranges
// them, move_lines makes or closes room below and set_line writes the result.
constexpr std::uint8_t kBlank = ' ';

bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }

// Blanks after `word` when `next` follows it on the same line.
int blanks_between(std::string_view word, std::string_view next) {
  // Both words must hold at least one character; add_words yields no empty ones.
  const char last = word.back();
  if (last == '!' || last == '?') return 2;
  if (last == '.' && (is_capital(next[0]) || (next.size() > 1 && is_capital(next[1])))) return 2;
  return 1;
}

// The words of one line, in order.
void add_words(std::string_view line, std::vector<std::string>& words) {
  std::size_t at = 0;
  while ((at = line.find_first_not_of(' ', at)) != std::string_view::npos) {
    std::size_t end = line.find(' ', at);
    if (end == std::string_view::npos) end = line.size();
    words.emplace_back(line.substr(at, end - at));
    at = end;
  }
}

// The words laid out in lines of at most width characters (note 3 of line_block.h).
std::vector<std::string> lay_out(const std::vector<std::string>& words, std::size_t width) {
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string_view word = words[i];
    if (!current.empty()) {
      const auto gap = static_cast<std::size_t>(blanks_between(words[i - 1], word));
      // At width 10, "end." and "The" need 4 + 2 + 3 = 9 characters and share a line; at width 8
      // "The" starts the next one.
      if (current.size() + gap + word.size() <= width) {
        current.append(gap, ' ');
        current += word;
        continue;
      }
      lines.push_back(std::move(current));
      current.clear();
    }
    // The width must be above 0 or this loop would not end; reflow guarantees it, since a block
    // with lines has a width.
    while (word.size() > width) {
      lines.emplace_back(word.substr(0, width));
      word.remove_prefix(width);
    }
    current = word;
  }
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}

}  // namespace

LineBlock::LineBlock(bytes::Bytes text, int lines, int width) : text_(text) {
  if (width <= 0 || lines <= 0) return;
  width_ = width;
  // 100 bytes at width 30 hold 3 whole lines, so asking for 5 gives 3 and the last 10 bytes are
  // left alone.
  lines_ = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(lines),
                                                  text.size() / static_cast<std::size_t>(width)));
  if (lines_ == 0) width_ = 0;
}

bytes::Bytes LineBlock::row(int n) const {
  if (n < 0 || n >= lines_) return {};
  return text_.subspan(static_cast<std::size_t>(n) * static_cast<std::size_t>(width_),
                       static_cast<std::size_t>(width_));
}

std::uint8_t LineBlock::at(int line, int column) const {
  const bytes::Bytes r = row(line);
  if (column < 0 || column >= static_cast<int>(r.size())) return kBlank;
  return r[static_cast<std::size_t>(column)];
}

void LineBlock::put(int line, int column, std::uint8_t c) {
  const bytes::Bytes r = row(line);
  if (column >= 0 && column < static_cast<int>(r.size())) r[static_cast<std::size_t>(column)] = c;
}

std::string_view LineBlock::line(int n) const {
  const bytes::Bytes r = row(n);
  return {reinterpret_cast<const char*>(r.data()), r.size()};
}

bool LineBlock::blank(int n) const {
  const bytes::Bytes r = row(n);
  // A line outside the block counts as blank, because its row is empty, so callers check the line
  // number first.
  return std::all_of(r.begin(), r.end(), [](std::uint8_t c) { return c == kBlank; });
}

void LineBlock::blank_controls() {
  for (int n = 0; n < lines_; ++n)
    for (std::uint8_t& c : row(n))
      if (c < 0x20) c = kBlank;
}

void LineBlock::delete_at(int line, int column) {
  const bytes::Bytes r = row(line);
  if (column < 0 || column >= static_cast<int>(r.size())) return;
  // Copies front to back because source and target overlap: deleting at column 1 turns "abcd" into
  // "acd ".
  std::copy(r.begin() + column + 1, r.end(), r.begin() + column);
  r.back() = kBlank;
}

void LineBlock::insert_blank(int line, int column) {
  const bytes::Bytes r = row(line);
  if (column < 0 || column >= static_cast<int>(r.size())) return;
  // Copies from the end so that no character is overwritten before it has moved: a blank at column
  // 1 turns "abcd" into "a bc".
  std::copy_backward(r.begin() + column, r.end() - 1, r.end());
  r[static_cast<std::size_t>(column)] = kBlank;
}

int LineBlock::wrap_word(int line) {
  if (line < 0 || line + 1 >= lines_ || !blank(line + 1)) return -1;
  const bytes::Bytes here = row(line);
  const bytes::Bytes next = row(line + 1);
  const int last = width_ - 1;
  int start = last;
  while (start > 0 && here[static_cast<std::size_t>(start - 1)] != kBlank) --start;
  std::copy(here.begin() + start, here.begin() + last, next.begin());
  std::fill(here.begin() + start, here.end(), kBlank);
  return last - start;
}

bool LineBlock::split(int line, int column) {
  if (line < 0 || line >= lines_ || column < 0 || column >= width_ || !blank(lines_ - 1)) return false;
  if (line == lines_ - 1) return true;  // the blank last line splits into two blank halves
  move_lines(line + 1, lines_ - 1, 1);
  const bytes::Bytes here = row(line);
  const bytes::Bytes below = row(line + 1);
  // The move copies lines, so this row still holds its old text; its left part has to be blanked
  // and its right part is overwritten next.
  std::fill(below.begin(), below.begin() + column, kBlank);
  std::copy(here.begin() + column, here.end(), below.begin() + column);
  std::fill(here.begin() + column, here.end(), kBlank);
  return true;
}

bool LineBlock::reflow(int around) {
  if (around < 0 || around >= lines_ || blank(around)) return false;
  int first = around;
  while (first > 0 && !blank(first - 1)) --first;
  int last = around;
  while (last + 1 < lines_ && !blank(last + 1)) ++last;

  std::vector<std::string> words;
  // The words are copied out as strings, because the lines they come from are overwritten below.
  for (int n = first; n <= last; ++n) add_words(line(n), words);
  const std::vector<std::string> laid = lay_out(words, static_cast<std::size_t>(width_));
  const int had = last - first + 1;
  const int has = static_cast<int>(laid.size());
  if (has > had) {
    // The lines below move down; those pushed out of the block must be blank ones after the
    // paragraph.
    const int extra = has - had;
    if (lines_ - extra <= last) return false;
    for (int n = lines_ - extra; n < lines_; ++n)
      if (!blank(n)) return false;
    move_lines(last + 1, lines_ - extra, extra);
  } else if (has < had) {
    move_lines(last + 1, lines_, has - had);
    for (int n = lines_ - (had - has); n < lines_; ++n) set_line(n, {});
  }
  // Must follow the move, since a longer paragraph is written over lines that have just been
  // copied further down.
  for (int n = 0; n < has; ++n) set_line(first + n, laid[static_cast<std::size_t>(n)]);
  return true;
}

void LineBlock::set_line(int n, std::string_view text) {
  const bytes::Bytes r = row(n);
  const std::size_t count = std::min(text.size(), r.size());
  std::copy_n(text.begin(), count, r.begin());
  std::fill(r.begin() + static_cast<std::ptrdiff_t>(count), r.end(), kBlank);
}

void LineBlock::move_lines(int from, int to, int by) {
  auto move_one = [&](int n) {
    const bytes::Bytes target = row(n + by);
    const bytes::Bytes source = row(n);
    if (!target.empty() && !source.empty()) std::copy(source.begin(), source.end(), target.begin());
  };
  // The order keeps each line from being overwritten before it is copied: moving down starts at
  // the last line, moving up at the first.
  if (by > 0) {
    for (int n = to - 1; n >= from; --n) move_one(n);
  } else {
    for (int n = from; n < to; ++n) move_one(n);
  }
}

}  // namespace screen
