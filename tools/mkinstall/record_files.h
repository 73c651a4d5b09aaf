// Writing and reading whole record files for the installation builder.
//
// Every keyed file is made through the record file layer's create_file, so that its BTPARMS.SYS
// registration (least and greatest record length, key length) is exactly what the programs expect.
// A file with more than one key (P1.DAT's lookup keys, P3.DAT's description key, P4.DAT's company
// key) is then made again with the richer specification: key 0 and the record lengths stay those
// create_file registered, and the further keys are added with the same collating sequence.
//
// Records are written through write_record, one by one, into the file opened in normal mode, so
// every record passes the same checks as a record the programs write; one bulk transaction holds
// them all, so that a file is written whole or not at all. A key given twice is refused.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/mkinstall/source_text.h"

namespace mkinstall {

struct Record {
  std::string key;  // the key bytes as write_record takes them
  std::vector<std::uint8_t> bytes;
};

// A further key: its segments (position counted from 0 in the record, length), and whether
// several records may share a value.
struct KeySegmentShape {
  int offset = 0;
  int length = 0;
};
struct ExtraKey {
  std::vector<KeySegmentShape> segments;
  bool duplicates = true;
};

struct FileShape {
  int key_length = 0;
  int maximum_length = 0;
  int minimum_length = 0;
  std::vector<ExtraKey> extra_keys;
};

// Creates the file at path (DOS style, relative to the current directory) and writes the records
// in order. Answers an empty text or what failed ("write MENU.SYS key MAIN: status 5").
[[nodiscard]] Problem write_record_file(std::string_view path, const FileShape& shape, const std::vector<Record>& records);

// The same for records made one by one: source sets its argument to the next record (which must
// stay valid until the next call) and answers false when there are none left. Nothing holds more
// than one record. Without check_each_key no key is read before its write, and a key given twice
// is found by the record count at the end.
using RecordSource = std::function<bool(const Record*&)>;
[[nodiscard]] Problem write_record_stream(std::string_view path, const FileShape& shape, const RecordSource& source,
                                bool check_each_key);

// Every record of a file in key 0 order, each cut to its own length word. Answers an empty text or
// what failed.
[[nodiscard]] Problem read_record_file(std::string_view path, std::vector<Record>& out);

// The same, read straight from the record manager: for any record file, whether or not a
// BTPARMS.SYS registers it (a file copied from elsewhere, an order file). Answers an empty text,
// "not a record file" for a file of another kind, or what failed.
[[nodiscard]] Problem read_any_record_file(std::string_view path, std::vector<Record>& out);

// A record's bytes with its length word set to its size.
void finish_record(std::vector<std::uint8_t>& bytes);

}  // namespace mkinstall
