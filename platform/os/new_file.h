// A new file written whole and made durable, or not made at all.
//
// The file must not exist yet: an existing file of that name is never opened, let alone changed.
// The bytes are written (a write cut short by a signal goes on), flushed to the disk, and the file
// closed; when any step fails the part written is removed again, so a reader never finds half a
// file. The answer is 0 or the system's error number: errno stays in this layer, and callers above
// turn the number into their own answer.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace os {

int write_new_file(const std::string& path, std::span<const std::uint8_t> bytes);

// The system's text for an error number ("File exists").
std::string error_text(int error_number);

}  // namespace os
