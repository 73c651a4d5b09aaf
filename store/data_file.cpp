// A data file opened for one function (see data_file.h).
#include "store/data_file.h"

#include <algorithm>

#include "store/check_io.h"
#include "store/record_file.h"

namespace store {

DataFile::DataFile(std::string_view path, std::int16_t mode, std::string_view open_label) {
  int number = 0;
  status_ = open_file(number, path, mode);
  if (!open_label.empty()) check_io(open_label, number, status_);
  // Success and kAlreadyOpen both leave a usable number; any other status keeps number_ at 0,
  // which is_open() reports as closed.
  if (status_ == 0 || status_ == kAlreadyOpen) {
    number_ = number;
    // A file found already open is only borrowed, so close() must not take it from its other user.
    opened_here_ = status_ == 0;
  }
}

std::vector<std::uint8_t> DataFile::record_buffer(std::size_t minimum) const {
  std::size_t size = minimum;
  // An unknown block leaves the size at minimum, and a negative record length counts as 0 instead
  // of wrapping to a huge size.
  if (const OpenFileBlock* block = file_block(number_); block != nullptr)
    size = std::max(size, static_cast<std::size_t>(std::max(block->record_length, 0)));
  return std::vector<std::uint8_t>(size, 0);
}

std::vector<std::uint8_t> DataFile::record_buffer_or(std::size_t when_unknown) const {
  const OpenFileBlock* block = file_block(number_);
  const std::size_t size =
      block != nullptr && block->record_length > 0 ? static_cast<std::size_t>(block->record_length) : when_unknown;
  return std::vector<std::uint8_t>(size, 0);
}

bool DataFile::read(std::string_view key, std::vector<std::uint8_t>& rec, std::string_view label) {
  if (!is_open()) return false;
  // Room for the longest record of the file, so that no record is ever too long to read.
  rec.resize(std::max(rec.size(), record_buffer().size()));
  // read_record copies only as many bytes as the record's length word gives, so without this a
  // shorter record would keep the tail of the previous one.
  std::fill(rec.begin(), rec.end(), std::uint8_t{0});
  const std::int16_t status = read_record(number_, key, rec);
  check_io(label, number_, status);
  return status == 0;
}

bool DataFile::has(std::string_view key, std::string_view label) {
  if (!is_open()) return false;
  // This overload asks for the key only, so no record data is copied.
  const std::int16_t status = read_record(number_, key);
  check_io(label, number_, status);
  return status == 0;
}

void DataFile::close(std::string_view label) {
  // A second close, such as the destructor's after an explicit one, ends here.
  if (number_ == 0) return;
  if (opened_here_) {
    const std::int16_t status = close_file(number_);
    // Without a label, as from the destructor, the close status is dropped.
    if (!label.empty()) check_io(label, number_, status);
  }
  number_ = 0;
  opened_here_ = false;
}

}  // namespace store
