// A data file opened read-only for one window; see read_only_file.h.
#include "screen/windows/read_only_file.h"

#include "platform/recmgr/recmgr.h"
#include "store/record_file.h"

namespace screen {
namespace {

// The buffer size when the layer does not know the record length.
constexpr std::size_t kDefaultRecordBuffer = 4096;

}  // namespace

ReadOnlyFile::ReadOnlyFile(std::string_view path) {
  int number = 0;
  status_ = store::open_file(number, path, recmgr::kOpenReadOnly);
  if (status_ == 0 || status_ == store::kAlreadyOpen) {
    number_ = number;
    opened_here_ = status_ == 0;
  }
}

ReadOnlyFile::~ReadOnlyFile() {
  if (opened_here_) store::close_file(number_);
}

std::vector<std::uint8_t> ReadOnlyFile::record_buffer() const {
  const store::OpenFileBlock* block = store::file_block(number_);
  const std::size_t size = block != nullptr && block->record_length > 0 ? static_cast<std::size_t>(block->record_length)
                                                                        : kDefaultRecordBuffer;
  return std::vector<std::uint8_t>(size, 0);
}

}  // namespace screen
