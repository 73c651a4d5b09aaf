// A new file written whole (see new_file.h).
#include "platform/os/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace os {

int write_new_file(const std::string& path, std::span<const std::uint8_t> bytes) {
  // O_EXCL makes an existing name fail with EEXIST here, before either unlink below can be
  // reached, so those remove only a file created by this call.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  std::size_t put = 0;
  while (put < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Taken before close and unlink, which may overwrite errno. A write of 0 bytes sets no
      // errno, so it is reported as EIO.
      const int error = n < 0 ? errno : EIO;
      ::close(fd);
      ::unlink(path.c_str());
      return error;
    }
    put += static_cast<std::size_t>(n);
  }
  const int synced = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  if (synced != 0) ::unlink(path.c_str());
  return synced;
}

std::string error_text(int error_number) {
  const char* text = ::strerrordesc_np(error_number);
  return text != nullptr ? text : "error " + std::to_string(error_number);
}

}  // namespace os
