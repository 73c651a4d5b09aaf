// The editor of a selection block: the expression and the 26 lettered criteria.
//
// The task screen embeds it below its own fields and keeps its function-key line; a caller that
// stands alone (a test program, a hidden menu item) draws form "OPFM31" first with
// draw_selection_form. The screen:
//   rows 7 and 8     the expression, two lines of 67 characters from column 12 (help "FL-068");
//   rows 10 to 18    nine criteria a page, lettered from "A" at column 6: field number at column 9
//                    (3 digits, help "FL-036"), the field's name (15), the test at column 29
//                    (help "FL-034") and the value at column 35 (help "FL-067"), written
//                    "%3d %15.15s %2.2s    " and the value in its display form.
// Keys: Up, Down, Enter, Tab, Left and Right move; PgUp and PgDn turn the pages (A-I, J-R, S-Z);
// Home goes back to the expression. F2 on the expression clears the whole block, on a criterion
// deletes it (the following ones move up); F4 inserts an empty criterion at the cursor (the last
// is lost). F3 and F10, and F5 when the caller says its label is shown, check the expression
// (messages 76 to 79) and end the editing only when it is valid; Esc ends without checking.
//
// Field numbers: F7 lists the fields; with more than 21 fields in the dictionary message 396 asks
// first for "A" (the activity fields 12 to 20) or "C" (the contact fields from 21). A number that
// cannot be selected shows "Invalid Field #". A new field clears the test and the value; an empty
// test becomes "EQ" for numbers and "PM" otherwise, and a test left empty clears the criterion.
// Values are entered by the field's type, dates with the criterion date entry (criterion_date.h),
// coded fields with their code list on F7. In a contact database the sources of the criteria follow
// from their field numbers when the editing ends.
#pragma once

#include <string>

#include "platform/terminal/keys.h"
#include "reports/selection/selection_block.h"
#include "screen/output/dictionary.h"

namespace reports {

inline constexpr int kMsgActivityOrContact = 396;

inline constexpr int kExpressionRow = 7;
inline constexpr int kExpressionColumn = 12;
inline constexpr int kFirstCriterionRow = 10;
inline constexpr int kCriteriaPerPage = 9;
inline constexpr int kLetterColumn = 6;
inline constexpr int kFieldColumn = 9;
inline constexpr int kNameColumn = 13;
inline constexpr int kCriterionTestColumn = 29;
inline constexpr int kCriterionValueColumn = 35;

// In a company database ("SELFLD") each criterion starts with its source at column 8 ("CONTACT ",
// "COMPANY " or "ACTIVITY", help "FL-069", F7 lists the "Sources" of CODES.SYS), which decides
// which dictionary the field number counts in; the field number follows at column 17, its name at
// 21, the test at 37 and the value at 43. A new source clears the field, test and value.
inline constexpr int kSourceColumn = 8;
inline constexpr int kCompanyFieldColumn = 17;
inline constexpr int kCompanyNameColumn = 21;
inline constexpr int kCompanyTestColumn = 37;
inline constexpr int kCompanyValueColumn = 43;

struct SelectionEditorContext {
  const screen::Dictionary* dictionary = nullptr;  // the contact dictionary (fields from 21)
  // In a company database: the company dictionary (DCB.SYS); the editor then shows the sources.
  const screen::Dictionary* company_dictionary = nullptr;
  std::string company_dictionary_file;
  std::string dictionary_file;                     // DDB.SYS: the field list, coded fields
  std::string code_file;                           // P3.DAT: code lists of coded fields
  bool f5_ends = false;                            // the caller shows an F5 label that ends too
};

// Loads and draws the selection form: "OPFM31" for a contact database, "SELFLD" for a company one.
void draw_selection_form(bool company_database = false);

// Edits the block; answers F3, F10 or F5 after a valid expression, or Esc.
terminal::Key edit_selection_block(const SelectionEditorContext& context, SelectionBlock& block);

// The text a criterion shows from column 9: "%3d %15.15s %2.2s    " and the value (in a company
// database from column 8, the source first); blanks for a criterion that is not defined.
std::string criterion_line(const SelectionEditorContext& context, const Criterion& criterion);

}  // namespace reports
