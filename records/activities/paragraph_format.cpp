// Paragraph reformatting of the comment; see paragraph_format.h.
#include "records/activities/paragraph_format.h"

#include <string>
#include <vector>

#include "platform/bytes/text.h"

namespace records::activities {

namespace {

constexpr std::size_t kWidth = activity_rec::kCommentWidth;
constexpr std::size_t kLines = activity_rec::kCommentLines;

bool lower(char c) { return c >= 'a' && c <= 'z'; }

// The blanks that follow word before next on one line.
std::size_t separator(const std::string& word, const std::string& next) {
  // Needs a word of at least one character, which words_of guarantees.
  const char end = word.back();
  if (end == '!' || end == '?') return 2;
  // "e.g." before "the" gets one blank, but before "The" or the single letter "a" it gets two, as
  // both letters must be there and be lower case.
  if (end == '.') return (next.size() >= 2 && lower(next[0]) && lower(next[1])) ? 1 : 2;
  return 1;
}

// Collects the words of lines first to last, both included. Where a line ended is forgotten, so a
// line break counts as a blank between two words.
std::vector<std::string> words_of(const CommentLines& comment, std::size_t first, std::size_t last) {
  std::vector<std::string> words;
  for (std::size_t i = first; i <= last; ++i) {
    const std::string& line = comment[i];
    std::size_t at = 0;
    while (at < line.size()) {
      const std::size_t start = line.find_first_not_of(' ', at);
      if (start == std::string::npos) break;
      std::size_t stop = line.find(' ', start);
      if (stop == std::string::npos) stop = line.size();
      words.push_back(line.substr(start, stop - start));
      at = stop;
    }
  }
  return words;
}

// Fills lines greedily. Only the first line gets the indent; each later one starts at the left
// edge with the word that did not fit.
std::vector<std::string> laid_out(const std::vector<std::string>& words, std::size_t indent) {
  std::vector<std::string> lines;
  std::string line(indent, ' ');
  bool line_has_word = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (line_has_word) {
      const std::size_t gap = separator(words[i - 1], word);
      // With 70 characters on the line, the last a ".", the word "Then" makes 70 + 2 + 4 = 76 and
      // stays, while a capitalised seven-letter word would make 79 and wraps. The gap is dropped
      // at a wrap, so it leaves no blanks at the line's end.
      if (line.size() + gap + word.size() > kWidth) {
        lines.push_back(line);
        line = word;
      } else {
        line.append(gap, ' ');
        line += word;
      }
    } else {
      line += word;
      line_has_word = true;
    }
  }
  lines.push_back(line);
  return lines;
}

}  // namespace

Reformat reformat_paragraph(CommentLines& comment, std::size_t line) {
  if (line >= kLines || comment_line_blank(comment[line])) return Reformat::kBlankLine;
  std::size_t first = line, last = line;
  while (first > 0 && !comment_line_blank(comment[first - 1])) --first;
  while (last + 1 < kLines && !comment_line_blank(comment[last + 1])) ++last;

  const std::size_t indent = comment[first].find_first_not_of(' ');
  const std::vector<std::string> lines = laid_out(words_of(comment, first, last), indent);
  const std::size_t had = last - first + 1;

  if (lines.size() > had) {
    // The lines that fall off the end must all be blank, or the paragraph stays as it is.
    const std::size_t more = lines.size() - had;
    for (std::size_t i = kLines - more; i < kLines; ++i)
      if (i <= last || !comment_line_blank(comment[i])) return Reformat::kNoRoom;
  }

  // The result is built apart, because the lines below are still read from comment while out
  // fills.
  CommentLines out;
  std::size_t n = 0;
  for (std::size_t i = 0; i < first; ++i) out[n++] = comment[i];
  for (const auto& text : lines) out[n++] = comment_line(text);
  // When the paragraph has grown, n reaches kLines before i does, and the lines left uncopied are
  // those found blank above.
  for (std::size_t i = last + 1; i < kLines && n < kLines; ++i) out[n++] = comment[i];
  while (n < kLines) out[n++] = comment_line("");
  comment = std::move(out);
  return Reformat::kDone;
}

}  // namespace records::activities
