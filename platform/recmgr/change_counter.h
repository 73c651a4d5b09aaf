// The file change counter of a record file, read from a mapping of the file's first page.
//
// SQLite raises the four bytes at offset 24 of the database header in every commit, of any process.
// The read-ahead (file_store.h) looks at them before every step it answers from memory; read through
// SQLite's file that is one pread, a system call that costs more than the rest of the step. A
// read-only shared mapping of the first page shows the same bytes (the kernel's page cache is one for
// reads, writes and mappings), so a look is a memory load.
//
// Mapping needs a descriptor of the file, and closing any descriptor of a file drops every POSIX lock
// the process holds on it, SQLite's included: map() must be called while this process holds no SQLite
// lock on the file (before its connection is opened). The mapping outlives the descriptor.
// A file shorter than its header is not mapped; the caller then reads the counter through SQLite.
//
// A file cut short under the mapping (truncated, or copied onto, which passes through 0 bytes)
// would make the load fault with SIGBUS. A handler of the process's, installed with the first
// mapping and passing every other SIGBUS on to the handler that was there before, puts a page of
// zeros in place of a mapped page that faults and marks the view as cut; read() then answers false
// for good and the caller reads through SQLite, which answers the damage with a status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace recmgr::detail {

class ChangeCounterView {
 public:
  ChangeCounterView() = default;
  ChangeCounterView(const ChangeCounterView&) = delete;
  ChangeCounterView& operator=(const ChangeCounterView&) = delete;
  ~ChangeCounterView();

  // Maps the first page of the file at path; false when that cannot be done.
  bool map(const std::string& path);
  bool mapped() const { return page_ != nullptr; }
  // The counter as the file holds it now; false when the file has been cut short under the
  // mapping. Only while mapped().
  bool read(std::uint32_t& out) const;

 private:
  const volatile std::uint8_t* page_ = nullptr;
  std::size_t size_ = 0;
  int slot_ = -1;  // in the table of mapped pages the SIGBUS handler knows
};

}  // namespace recmgr::detail
