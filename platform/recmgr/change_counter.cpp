// The change counter through a mapping of the file's first page (see change_counter.h).
#include "platform/recmgr/change_counter.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace recmgr::detail {

namespace {

constexpr std::size_t kCounterOffset = 24;
// The database header is 100 bytes; a shorter file is no database and is not mapped, so that the
// counter's bytes always lie in a page the file has (a load past the end of a file's pages faults).
constexpr off_t kHeaderSize = 100;

}  // namespace

ChangeCounterView::~ChangeCounterView() {
  if (page_ != nullptr) ::munmap(const_cast<std::uint8_t*>(page_), size_);
}

bool ChangeCounterView::map(const std::string& path) {
  if (page_ != nullptr) return true;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat sb {};
  void* p = MAP_FAILED;
  const long page = ::sysconf(_SC_PAGESIZE);
  if (page > 0 && ::fstat(fd, &sb) == 0 && S_ISREG(sb.st_mode) && sb.st_size >= kHeaderSize) {
    p = ::mmap(nullptr, static_cast<std::size_t>(page), PROT_READ, MAP_SHARED, fd, 0);
  }
  ::close(fd);
  if (p == MAP_FAILED) return false;
  page_ = static_cast<const volatile std::uint8_t*>(p);
  size_ = static_cast<std::size_t>(page);
  return true;
}

std::uint32_t ChangeCounterView::read() const {
  // volatile: every look is a fresh load, never one the compiler kept from the last.
  const volatile std::uint8_t* b = page_ + kCounterOffset;
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}

}  // namespace recmgr::detail
