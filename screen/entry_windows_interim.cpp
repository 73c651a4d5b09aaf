// Stand-ins for the entry windows until the real ones join the library; see entry_windows.h.
#include <string_view>

#include "screen/entry_windows.h"
#include "screen/notice_line.h"

namespace screen {

int show_help(std::string_view help_id) {
  if (help_id.find_first_not_of(' ') == std::string_view::npos) return 0;
  show_notice("Help pages are not available in this version. Press a key.");
  return 0;
}

int pick_from_list(const LookupSpec&, bytes::Bytes, std::string_view, terminal::Key& ending_key) {
  show_notice("Pick lists are not available in this version. Press a key.");
  ending_key = 0;
  return 1;
}

terminal::Key edit_lines(bytes::Bytes, int, int, int, int) {
  show_notice("Texts of several lines cannot be edited in this version. Press a key.");
  return terminal::kEsc;
}

// The notes and repeating-field windows end with Esc answering Enter.
terminal::Key notes_window(const FieldDescriptor&, const RecordPointers&, int, int) {
  show_notice("Notes cannot be edited in this version. Press a key.");
  return terminal::kEnter;
}

terminal::Key repeat_window(const FieldDescriptor&, const RecordPointers&, int, int) {
  show_notice("Repeating fields cannot be edited in this version. Press a key.");
  return terminal::kEnter;
}

}  // namespace screen
