// A one-line notice that is not a numbered message: the editor's own word about a form it cannot
// use as it stands (a field outside its record, a window not available).
//
// Rows 22 and 23 are saved and cleared, the text is written at row 22, column 2 in the message
// attribute, a key is awaited with the clock running, and the rows are put back as they were.
#pragma once

#include <string_view>

#include "platform/terminal/keys.h"

namespace screen {

terminal::Key show_notice(std::string_view text);

}  // namespace screen
