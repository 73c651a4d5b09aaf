// Copying one country's address block to every country of the table.
//
// When a saved country's block differs from what was read, message 550 asks, in a 3-character
// upper-case answer: "YES" copies the 200 bytes of the block into every country record (message
// 551 while it runs), "NO " or Esc leaves the other countries as they are; any other answer asks
// again. Each country is locked while it is rewritten; one that another user holds at that moment
// is left to that user, whose own save would write over the copy anyway.
#pragma once

#include <cstdint>

#include "platform/bytes/record_bytes.h"

namespace records {

// Asks message 550 at row 22; true for "YES".
bool confirm_copy_address_block();

// Writes block (the 200 bytes of a country's template) into every country record of the open code
// file. Answers how many countries were rewritten.
int copy_address_block(int code_file, bytes::ConstBytes block);

}  // namespace records
