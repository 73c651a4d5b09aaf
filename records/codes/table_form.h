// The form of a code table in the form buffer, and its two sets of function-key labels.
//
// A table's form comes from CONTROL.SYS. A user-defined table shares the form "UCFMXX", which is
// fitted to the table when it is read: the table's name right-justified in the first 10
// characters of the form text, the code field as wide as the table's codes and "Zoned" for a
// table of digits. While no code is on the screen the key line shows the form's labels with F2
// and F6 blank, since there is nothing to delete or save.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/codes/code_tables.h"

namespace records {

inline constexpr std::string_view kControlFile = "CONTROL.SYS";

// Reads the table's form from the open CONTROL.SYS into the form buffer; answers the status of the
// read (passed to check_io with the label "read") or of the form's validation.
std::int16_t load_table_form(int control_file, const CodeTable& table);

class KeyLabels {
 public:
  // Takes the labels of the form in the form buffer.
  void take_from_form();
  // Puts one set into the form buffer and draws the key line.
  void show(bool code_shown) const;

 private:
  std::array<std::string, 10> own_;
};

}  // namespace records
