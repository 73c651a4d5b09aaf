// Creating a new data file and registering it in the BTPARMS.SYS of its directory.
//
// A file is described to the record manager by a one-key file specification: its record length,
// a page size chosen by the rules below, the key (after the record length word, or after the
// 4-byte position in an order file) and, for every file but the dictionaries, code lists and
// parameter files, the alternate collating sequence of UPPER.ALT from the current directory, so
// that letters compare as upper case. The page size is a stored figure of the specification; the
// engine keeps its own storage pages.
//
// Page size, for record length r and key length k:
//  1. of 512, 1024, ... 4096 the first with the least waste, (page size - 6) mod r;
//  2. while page size / k is below 8, 512 more; then at most 4096;
//  3. variable-length files: 512 more once if page size - 6 is below the maximum length;
//  4. P1.DAT, P2.DAT and PX.TMP get at least 1024.
// The record manager may still answer 29 (key too long for the page): the page grows by 512 and
// the file is created again.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/recmgr/recmgr.h"

namespace store {

inline constexpr std::int16_t kCollatingFileUnreadable = 202;  // UPPER.ALT missing or short
inline constexpr std::int16_t kCollatingFileCloseBase = 300;   // + the close result

struct FileLayout {
  int maximum_length = 0;
  int minimum_length = 0;
  int record_length = 0;  // the specification's figure: fixed length, or minimum + 4
  bool variable = false;
  bool order_file = false;
  int page_size = 0;
};

// The figures create_file gives a file: name is the file's name (its directory is ignored), a
// maximum of 0 makes an order file of key length + 5 byte records.
FileLayout file_layout(std::string_view name, int key_length, int maximum_length, int minimum_length);

// Creates the file at path (DOS style; a bare name is in the current directory), replacing a file
// of that name, and registers it in BTPARMS.SYS of the same directory (made when missing), or
// updates its parameter record when it has one. Answers 0 or a status: the record manager's (85
// after the retries), 202 or 300 + close result for UPPER.ALT, 29 for a key length outside 1 to
// 255, 28 for a minimum length above the maximum.
recmgr::Status create_file(std::string_view path, int key_length, int maximum_length, int minimum_length);

}  // namespace store
