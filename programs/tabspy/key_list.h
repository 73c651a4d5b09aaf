// The key list of file 1: pages of up to 15 keys from a starting key, a command for each line, and
// the commands run.
//
// A page starts at a key: rows 6 to 20 are cleared, reading starts there (key 0) and up to 15 keys
// are read forward and listed at column 5 in the highlight attribute. A read answer other than 0
// and 9 shows "READ FORWARD FE: %d" and waits; any answer but 0 makes this page the last.
//
// The command pass walks the lines at column 2: blank, C, D or S (either case) sets the line's
// command and moves on, Up moves back (from the first line to the last), any other key moves on
// (past the last line to the first). PgDn and PgUp end the pass; Esc ends it as PgDn and ends the
// listing as well. The commands then run from the top: D deletes the key's record; S reads it into
// the record buffer and shows it ("KREAD: %d" first when the read fails); C copies it into file 2,
// choosing file 2 first when none is open (giving up ends the listing). A record that cannot be
// read is not copied ("KREAD: %d"), and a delete or write that fails says so ("DELETE: %d",
// "WRITE: %d"), so that no command fails unseen.
//
// The next page starts at the last key listed, which is listed again first, or after PgUp at the
// starting key of the page before (30 pages back at most).
#pragma once

#include <deque>
#include <string>

#include "programs/tabspy/browser.h"

namespace tabspy {

inline constexpr int kPageKeys = 15;
inline constexpr std::size_t kHistoryPages = 30;
inline constexpr int kMaxStartKey = 30;

// The starting keys of the pages shown, the latest last.
class PageHistory {
 public:
  void shown(const std::string& key) {
    if (keys_.size() == kHistoryPages) keys_.pop_front();
    keys_.push_back(key);
  }
  // The starting key of the page before the one shown last (the first page's own when there is
  // none); both are forgotten, since showing that page remembers its key again.
  std::string back() {
    if (keys_.empty()) return {};
    std::string key = keys_.back();
    keys_.pop_back();
    if (keys_.empty()) return key;
    key = keys_.back();
    keys_.pop_back();
    return key;
  }
  std::size_t size() const { return keys_.size(); }

 private:
  std::deque<std::string> keys_;
};

// D on the main prompt: asks for the starting key and lists until the user or the file ends it.
void list_keys(Browser& b);

// The listing from a starting key (the part after the question, for tests as well).
void list_from(Browser& b, const std::string& start);

}  // namespace tabspy
