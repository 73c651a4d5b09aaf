// The preferences screen of the record screens (F9, F2): form "KWPM21" over a 20-character text.
//
// The text is "%2d%2d%2d%2d%2d" of the five colours in use (normal, frame, highlight, message,
// background), then the salutation style ("F" formal, "I" informal), dialling ("Y"/"N"), the modem
// port ("1"/"2"), the follow-up rule (a digit) and the logging of letters as activities ("Y"/"N").
// F3 puts the monochrome colours "0000000007" into the first ten characters, F4 the colour ones
// "1411151301". F10 takes the values into the session and this run's preferences; colours that a
// cell's attribute cannot hold keep the ones in use. Esc leaves everything as it was.
#pragma once

#include "core/session/session_state.h"

namespace records {

void edit_preferences(core::SessionState& session, int control_file);

}  // namespace records
