// A data file opened for the length of one function or window, and closed again on every way out.
//
// The session functions read a few records of a system file and leave (the configuration at
// start, the logon, database selection, the logon log); help pages and pick lists read the file
// they show while their window is up. Their callers may have the same file open already: the menus
// keep MENU.SYS, HELP.SYS and VOLUME.SYS open while they run, the contact screen HELP.SYS and
// P3.DAT. The record file layer answers -1 with that file's number for a second open; such a file
// is used as it is and left open, and only a file this object opened itself is closed, so a
// function never takes a file away from the screen that called it.
//
// With an open label the open and every read go through check_io under the label given, so a
// failure other than the expected answers ends the program as every failed record operation does.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/recmgr/recmgr.h"

namespace store {

// The buffer size of a window's reads when the layer does not know the file's record length.
inline constexpr std::size_t kUnknownRecordLength = 4096;

class DataFile {
 public:
  // An empty open_label opens without check_io: the caller decides what a failure means.
  DataFile(std::string_view path, std::int16_t mode, std::string_view open_label);
  ~DataFile() { close(); }
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  bool is_open() const { return number_ != 0; }
  int number() const { return number_; }
  // 0, -1 (open already) or the layer's failure.
  recmgr::Status open_status() const { return status_; }

  // A zeroed buffer of the file's record length (at least minimum bytes).
  std::vector<std::uint8_t> record_buffer(std::size_t minimum = 0) const;
  // A zeroed buffer of the file's record length, or of when_unknown bytes when the layer does not
  // know the length: the size every read of a window fills.
  std::vector<std::uint8_t> record_buffer_or(std::size_t when_unknown) const;
  // Reads the record of key into rec, which is first made room enough for the file's longest
  // record and cleared. Answers whether it was there; other failures go to check_io.
  bool read(std::string_view key, std::vector<std::uint8_t>& rec, std::string_view label = "read");
  // Whether a record of key exists (label "read").
  bool has(std::string_view key, std::string_view label = "read");
  // Closes a file this object opened; a label passes the result to check_io.
  void close(std::string_view label = {});

 private:
  int number_ = 0;
  std::int16_t status_ = 0;
  bool opened_here_ = false;
};

}  // namespace store
