// A text file that several processes append to, with a lock on its first byte.
//
// Logs that a program outside the system reads (the e-mail log) are appended to by every user of
// an installation. In network mode each writer takes a write lock on the file's first byte before
// it appends a group of lines and drops it afterwards, so groups never interleave. The lock is an
// open-file-description lock (F_OFD_SETLK): it belongs to this open file alone, is never waited
// for (the caller decides how to retry), and goes when the file is closed or the process ends.
// A group is written with one write(2) on a file opened with O_APPEND, so it lands whole at the
// end even between writers that do not lock.
#pragma once

#include <string>
#include <string_view>

namespace os {

class AppendFile {
 public:
  AppendFile() = default;
  ~AppendFile() { close(); }
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Opens (creates when missing) the Linux path for appending; answers whether it is open.
  bool open(const std::string& path);
  bool is_open() const { return fd_ >= 0; }
  // One attempt at the lock; false when another holder has it (or the file is not open).
  bool try_lock_first_byte();
  void unlock();
  // Appends every byte; answers whether all were written.
  bool append(std::string_view text);
  void close();

 private:
  int fd_ = -1;
  bool locked_ = false;
};

}  // namespace os
