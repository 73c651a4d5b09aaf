// Editing one field of a record screen's page, and whether a function key has a label there.
//
// A notes field is edited in its window and a repeating field (two lines or more, not kept in
// place) in the repeat window; every other field in place. The record screens answer the F-keys
// of a record only when the form gives the key a label, so a site that blanks a label turns the
// function off.
#pragma once

#include "platform/terminal/keys.h"
#include "screen/editor/form_record.h"

namespace records {

// Edits the field at its place; answers the key that ended the edit.
terminal::Key edit_record_field(const screen::FieldDescriptor& field, const screen::RecordPointers& records);

// Whether the form buffer gives the function key (1-10) a label that is not blank.
bool has_key_label(int key);

}  // namespace records
