// Editing one field of a record screen's page, and whether a function key has a label there.
//
// A notes field is edited in its window and a repeating field (two lines or more, not kept in
// place) in the repeat window; every other field in place. The record screens answer the F-keys
// of a record only when the form gives the key a label, so a site that blanks a label turns the
// function off.
#pragma once

#include <functional>

#include "platform/terminal/keys.h"
#include "screen/editor/form_record.h"

namespace records {

// Edits the field at its place; answers the key that ended the edit.
terminal::Key edit_record_field(const screen::FieldDescriptor& field, const screen::RecordPointers& records);

// What a record screen runs after a field of its first page was left: true when the key was the
// field's own and editing goes on in the same field (the exit may also move nothing and answer
// false).
using FieldExit = std::function<bool(int field, terminal::Key key)>;

// Edits the fields of the page in the form buffer from `current`, running the field exit after
// each field of the first page, until a key that is not a move ends it; answers that key, with
// current the field it was left in. Field 0 of the first page is the record's number, its key:
// on a shown record it is never edited.
terminal::Key edit_page_fields(const screen::RecordPointers& records, bool first_page, int& current,
                               const FieldExit& field_exit);

// Whether the form buffer gives the function key (1-10) a label that is not blank.
bool has_key_label(int key);

}  // namespace records
