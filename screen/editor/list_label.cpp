// The F7 label of a code-lookup field; see list_label.h.
#include "screen/editor/list_label.h"

#include <algorithm>
#include <cctype>

#include "platform/bytes/text.h"
#include "screen/editor/form_record.h"

namespace screen {

// Chooses the F7 label by looking for parts of the upper-cased file name in a fixed order, then by
// the prefix's first character; set_list_label passes in the present label and stores the answer
// in the form buffer.
std::string list_label(std::string_view file, std::string_view prefix, std::string_view current) {
  const std::string name = bytes::upper(file);
  // An empty prefix acts as a blank, which no rule matches, so the current label stays for "P5"
  // and "PARM".
  const char first = prefix.empty() ? ' ' : prefix[0];
  auto has = [&](std::string_view part) { return name.find(part) != std::string::npos; };
  if (has("P3")) return "List        ";
  if (has("P7")) return "List Tasks  ";
  if (has("P5")) {
    switch (first) {
      case 'E': return "List Exports";
      case 'I': return "List Imports";
      case 'L': return "List Letters";
      case 'R': return "List Reports";
      case 'X': return "List Trnsfer";
      default: return std::string(current);
    }
  }
  if (has("PARM")) {
    if (first == 'F') return "List Forms  ";
    if (first == 'P') return "List Printer";
    return std::string(current);
  }
  return "List Options";
}

void set_list_label(std::string_view file, std::string_view prefix) {
  Form& form = form_buffer();
  form.set_label(kListKey, list_label(file, prefix, form.label(kListKey)));
}

}  // namespace screen
