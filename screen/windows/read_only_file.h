// A data file opened read-only for the length of one window, and closed again when it goes.
//
// Help pages and pick lists read a file that the screen under them may already have open (the
// contact screen keeps HELP.SYS and P3.DAT open while it runs). The record file layer answers -1
// with that file's number for a second open; such a file is used as it is and left open, and only
// a file this object opened itself is closed at its end, so a window never takes a file away from
// the screen that called it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace screen {

class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(std::string_view path);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // Whether the file is open (by this object or before it).
  bool is_open() const { return number_ != 0; }
  // The status of the open: 0, -1 (open already) or the layer's failure.
  std::int16_t open_status() const { return status_; }
  int number() const { return number_; }

  // A zeroed buffer of the file's record length, the size every read of the file fills.
  std::vector<std::uint8_t> record_buffer() const;

 private:
  int number_ = 0;
  std::int16_t status_ = 0;
  bool opened_here_ = false;
};

}  // namespace screen
