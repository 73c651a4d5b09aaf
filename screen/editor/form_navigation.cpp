// Moving between the fields of a form; see form_navigation.h.
#include "screen/editor/form_navigation.h"

namespace screen {

bool is_move_key(terminal::Key key) {
  switch (key) {
    case terminal::kEnter:
    case terminal::kRight:
    case terminal::kLeft:
    case terminal::kTab:
    case terminal::kShiftTab:
    case terminal::kUp:
    case terminal::kDown:
    case terminal::kHome:
    case terminal::kEnd: return true;
    default: return false;
  }
}

// The current field must lie within first to last. The key is a reference because Home and End
// replace it, and edit_form reuses the replaced key to move on from a target that is not entered.
int next_field(const Form& form, int first, int last, int current, terminal::Key& key) {
  // Both neighbours wrap inside the range: with first 2 and last 5, after 5 comes 2 and before 2
  // comes 5.
  const int after = current >= last ? first : current + 1;
  const int before = current <= first ? last : current - 1;
  const FieldDescriptor here = form.field(current);
  const int row = here.row();
  const int column = here.column();

  // The first (or last) field of the range, in stored order, that satisfies the test.
  auto first_where = [&](auto test) {
    for (int n = first; n <= last; ++n)
      if (test(form.field(n))) return n;
    return -1;
  };
  auto last_where = [&](auto test) {
    for (int n = last; n >= first; --n)
      if (test(form.field(n))) return n;
    return -1;
  };
  auto either = [](int found, int otherwise) { return found >= 0 ? found : otherwise; };

  switch (key) {
    case terminal::kLeft: return before;
    case terminal::kTab: {
      // Stored order decides, not distance: if fields at columns 40 and 20 are stored in that
      // order, Tab from column 10 goes to 40.
      const int right = first_where([&](const FieldDescriptor& f) { return f.row() == row && f.column() > column; });
      if (right >= 0) return right;
      return either(first_where([&](const FieldDescriptor& f) { return f.row() > row; }), first);
    }
    case terminal::kShiftTab: {
      const int left = last_where([&](const FieldDescriptor& f) { return f.row() == row && f.column() < column; });
      if (left >= 0) return left;
      return either(last_where([&](const FieldDescriptor& f) { return f.row() < row; }), last);
    }
    case terminal::kUp:
      return either(last_where([&](const FieldDescriptor& f) { return f.row() < row && f.column() <= column; }), last);
    case terminal::kDown:
      return either(first_where([&](const FieldDescriptor& f) { return f.row() > row && f.column() == column; }), after);
    case terminal::kHome: key = terminal::kEnter; return first;
    // From a last field that is not entered, Left goes on backwards to the nearest entered one;
    // Enter would wrap round to the first.
    case terminal::kEnd: key = terminal::kLeft; return last;
    default: return after;
  }
}

}  // namespace screen
