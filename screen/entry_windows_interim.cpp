// Stand-ins for the entry windows until the real ones join the library; see entry_windows.h.
#include <string_view>

#include "screen/entry_windows.h"
#include "screen/notice_line.h"

namespace screen {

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
