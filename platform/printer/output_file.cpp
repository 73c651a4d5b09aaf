// Plain files and device files as print sinks (see printer_port.h).
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/printer/printer_port.h"

namespace printer {
namespace {

// Owns the descriptor: finish, cancel and the destructor all end in close_fd, so whichever comes
// first closes it and the later ones find fd_ at -1.
class FileSink final : public OutputSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}
  ~FileSink() override { close_fd(); }

  bool write(std::span<const std::uint8_t> data) override {
    if (fd_ < 0) return false;
    std::size_t put = 0;
    // The system may take only part of a buffer: if 300 of 1000 bytes go, put becomes 300 and the
    // next call offers the other 700. Empty data answers true without a system call.
    while (put < data.size()) {
      const ssize_t n = ::write(fd_, data.data() + put, data.size() - put);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      put += static_cast<std::size_t>(n);
    }
    return true;
  }
  // The result of close counts because some file systems report a failed write only then.
  bool finish() override { return close_fd(); }
  void cancel() override { close_fd(); }

 private:
  bool close_fd() {
    if (fd_ < 0) return true;
    const int rc = ::close(fd_);
    // Cleared even when close fails: Linux has released the number by then, and a second close
    // could hit a file opened since.
    fd_ = -1;
    return rc == 0;
  }
  int fd_;
};

// ENOENT also arises for a missing device file, since devices are opened without O_CREAT.
OpenError error_of(int err) {
  switch (err) {
    case EISDIR: return OpenError::kIsDirectory;
    case ENOENT: case ENOTDIR: return OpenError::kNoDirectory;
    case EACCES: case EPERM: case EROFS: return OpenError::kNotAllowed;
    default: return OpenError::kFailed;
  }
}

// A file that grows past the process's size limit would end the program with SIGXFSZ; ignored, the
// write fails with EFBIG instead, which stops the print like a full disk.
void ignore_file_size_signal() {
  // The static initialiser runs once per process, however many sinks are opened.
  static const bool done = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)done;
}

std::unique_ptr<OutputSink> open_fd(std::string_view path, int flags, OpenError& error) {
  ignore_file_size_signal();
  const std::string name(path);
  if (name.empty()) {
    error = OpenError::kNoDirectory;
    return nullptr;
  }
  // O_NOCTTY keeps a terminal device from becoming the controlling terminal; the umask narrows
  // 0666 on files created here.
  const int fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    error = error_of(errno);
    return nullptr;
  }
  // O_WRONLY on a directory already fails with EISDIR; a device or FIFO is fine.
  error = OpenError::kNone;
  return std::make_unique<FileSink>(fd);
}

}  // namespace

std::unique_ptr<OutputSink> open_output_file(std::string_view path, bool append, OpenError& error) {
  return open_fd(path, O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), error);
}

std::unique_ptr<OutputSink> open_port(const PortSetting& setting, std::string_view title, OpenError& error) {
  switch (setting.kind) {
    case PortKind::kFile: return open_fd(setting.target, O_WRONLY | O_CREAT | O_APPEND, error);
    // Without O_CREAT, a mistyped device name fails instead of leaving a plain file that collects
    // prints.
    case PortKind::kDevice: return open_fd(setting.target, O_WRONLY, error);
    case PortKind::kCups: return detail::open_cups_job(setting.target, title, error);
  }
  error = OpenError::kFailed;
  return nullptr;
}

PortState port_state(const PortSetting& setting) {
  switch (setting.kind) {
    case PortKind::kFile: return PortState::kReady;
    case PortKind::kDevice: {
      // O_NONBLOCK keeps the test from waiting: a FIFO without a reader fails at once with ENXIO
      // and counts as not selected.
      const int fd = ::open(setting.target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
      if (fd < 0) return errno == EBUSY || errno == ENXIO ? PortState::kNotSelected : PortState::kIoError;
      ::close(fd);
      return PortState::kReady;
    }
    case PortKind::kCups: return detail::cups_state(setting.target);
  }
  return PortState::kIoError;
}

}  // namespace printer
