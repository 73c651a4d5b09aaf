// Which bytes of which record a criterion's field number names.
//
// Criteria name fields by their number in the report field table: 12 to 20 are the activity's
// fields, 21 and up the database's own fields in dictionary order (21 + the field's place), in the
// contact dictionary for source '1' and the company dictionary for source '2'. Fields 1 to 11
// (the report's system fields), 0, negative numbers and numbers beyond the dictionary name
// nothing that can be selected.
//
// The activity fields lie at fixed places of the activity record:
//   12 Activity Date (date, 12)     15 Follow-up Code (3, 32)   18 Account Rep (3, 43)
//   13 Activity Code (3, 21)        16 Amount (double, 35)      19 Completed On (date, 46)
//   14 Follow-up Date (date, 24)    17 Comment Lines            20 Completed By (3, 54)
// Field 17 is the 60 comment lines (from offset 67, each stored as its text and a NUL) joined with
// one blank between lines and upper-cased, searched as one text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes/record_bytes.h"
#include "screen/output/dictionary.h"

namespace reports {

inline constexpr int kFirstActivityField = 12;
inline constexpr int kCommentField = 17;
inline constexpr int kLastActivityField = 20;
inline constexpr int kFirstDatabaseField = 21;

enum class RecordKind { contact, company, activity };

// A selectable field: where its value lies and how it compares.
struct SelectionField {
  int number = 0;
  RecordKind record = RecordKind::contact;
  std::string name;       // 15 characters at most, as listed
  int type = 0;
  int length = 0;         // as the dictionary gives it
  int decimals = 0;
  std::size_t offset = 0; // from the record's first byte (its length word)
  std::size_t storage = 0;
  bool comment = false;   // field 17: the joined comment text
};

// The field of the number for a criterion of the source; none when it cannot be selected. In a
// contact database the source may be left kSourceNone: 12-20 are then the activity's, the rest
// the contact dictionary's.
std::optional<SelectionField> selection_field(int number, char source, const screen::Dictionary* contact_dictionary,
                                              const screen::Dictionary* company_dictionary);

// The activity field 12-20, or none.
std::optional<SelectionField> activity_field(int number);

// The bytes of the field in its record (empty when the record is too short for it); not for the
// comment field.
bytes::ConstBytes field_bytes(const SelectionField& field, bytes::ConstBytes record);

// The comment lines of an activity record joined with blanks and upper-cased; the record's length
// word bounds what is read.
std::string joined_comment(bytes::ConstBytes activity);

}  // namespace reports
