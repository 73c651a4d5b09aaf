// A data file opened for one function (see data_file.h).
#include "core/session/data_file.h"

#include <algorithm>

#include "store/check_io.h"
#include "store/record_file.h"

namespace core {

// A file that was already open counts as usable but is not marked as opened here, which is what
// close() goes by. With an empty label a failed open is not reported, and the caller has to test
// for it.
DataFile::DataFile(std::string_view path, std::int16_t mode, std::string_view open_label) {
  int number = 0;
  status_ = store::open_file(number, path, mode);
  if (!open_label.empty()) store::check_io(open_label, number, status_);
  if (status_ == 0 || status_ == store::kAlreadyOpen) {
    number_ = number;
    opened_here_ = status_ == 0;
  }
}

// The larger of the minimum and the file's record length; a negative length counts as 0, and a
// number without a file block gives the minimum.
std::vector<std::uint8_t> DataFile::record_buffer(std::size_t minimum) const {
  std::size_t size = minimum;
  if (const store::OpenFileBlock* block = store::file_block(number_); block != nullptr)
    size = std::max(size, static_cast<std::size_t>(std::max(block->record_length, 0)));
  return std::vector<std::uint8_t>(size, 0);
}

bool DataFile::read(std::string_view key, std::vector<std::uint8_t>& rec, std::string_view label) {
  if (!is_open()) return false;
  // Room for the longest record of the file, so that no record is ever too long to read.
  rec.resize(std::max(rec.size(), record_buffer().size()));
  // A buffer used before may hold an earlier record; clearing it leaves zeros behind a shorter
  // one.
  std::fill(rec.begin(), rec.end(), std::uint8_t{0});
  const std::int16_t status = store::read_record(number_, key, rec);
  store::check_io(label, number_, status);
  return status == 0;
}

bool DataFile::has(std::string_view key, std::string_view label) {
  if (!is_open()) return false;
  const std::int16_t status = store::read_record(number_, key);
  store::check_io(label, number_, status);
  return status == 0;
}

// A second call does nothing, because the number is reset to 0. A file somebody else had open is
// only let go of, not closed.
void DataFile::close(std::string_view label) {
  if (number_ == 0) return;
  if (opened_here_) {
    const std::int16_t status = store::close_file(number_);
    if (!label.empty()) store::check_io(label, number_, status);
  }
  number_ = 0;
  opened_here_ = false;
}

}  // namespace core
