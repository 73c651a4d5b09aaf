// A selection block in its 908-byte record (layouts/selection_layout.h), criterion by criterion.
//
// The block is what the selection editor edits and what a task stores. It is read from a record
// that may be damaged or short: whatever the record holds up to 908 bytes is taken, the rest stays
// zero, so a short record reads as a block whose missing criteria are not defined. Every accessor
// takes any index and answers a blank criterion outside "A" to "Z".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "layouts/selection_layout.h"
#include "platform/bytes/record_bytes.h"
#include "reports/selection/expression_check.h"

namespace reports {

struct Criterion {
  int field = 0;     // report field number; 0 = not defined
  std::string test;  // two letters
  std::array<std::uint8_t, criterion_rec::kValueWidth> value{};
  char source = kSourceNone;

  bool defined() const { return field != 0; }
  std::string_view value_text() const { return {reinterpret_cast<const char*>(value.data()), value.size()}; }
  void set_value_text(std::string_view text);  // blank-padded, cut at 24
  double value_number() const;
  void set_value_number(double v);  // the double in the first 8 bytes, the rest zero
};

class SelectionBlock {
 public:
  SelectionBlock();  // a new block: blank expression, zeroed criteria
  // A block from a stored record; bytes beyond the record's end stay as a new block has them.
  static SelectionBlock from_record(bytes::ConstBytes record);

  bytes::ConstBytes record() const { return rec_; }
  void set_task_name(std::string_view name);  // the key: name blank-padded to 10, then "01"

  std::string expression() const;  // the 134 characters, NULs as blanks
  void set_expression(std::string_view text);

  Criterion criterion(int index) const;
  void set_criterion(int index, const Criterion& c);
  DefinedCriteria defined() const;

  void clear();                          // expression and every criterion
  void delete_criterion(int index);      // the following ones move up; the last becomes blank
  void insert_criterion(int index);      // the following ones move down; the last is lost

  // In a contact database the source follows from the field number when the block is saved:
  // fields 12-20 are the activity's, 21 and up the contact's, anything else none.
  void derive_contact_sources();

 private:
  std::array<std::uint8_t, selection_rec::kLength> rec_{};
};

// The letter of criterion index 0-25.
inline char criterion_letter(int index) { return static_cast<char>('A' + index); }

}  // namespace reports
