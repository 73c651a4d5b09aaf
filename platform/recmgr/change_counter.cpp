// The change counter through a mapping of the file's first page (see change_counter.h).
#include "platform/recmgr/change_counter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace recmgr::detail {

namespace {

constexpr std::size_t kCounterOffset = 24;
// The database header is 100 bytes; a shorter file is no database and is not mapped, so that the
// counter's bytes always lie in a page the file has (a load past the end of a file's pages faults).
constexpr off_t kHeaderSize = 100;

// The mapped pages the SIGBUS handler stands in for: a page's address, 0 for a free slot. A
// process with more mappings than slots reads the counter of the others through SQLite.
constexpr int kSlots = 512;
std::atomic<std::uintptr_t> g_pages[kSlots];
std::atomic<bool> g_cut[kSlots];
std::uintptr_t g_page_size = 0;
struct sigaction g_previous {};
std::once_flag g_install_once;

void on_sigbus(int sig, siginfo_t* info, void* context) {
  const std::uintptr_t page = reinterpret_cast<std::uintptr_t>(info->si_addr) & ~(g_page_size - 1);
  for (int i = 0; i < kSlots; ++i) {
    if (page == 0 || g_pages[i].load(std::memory_order_relaxed) != page) continue;
    // Zeros in place of the page that is gone; the faulting load runs again and reads them.
    void* p = ::mmap(reinterpret_cast<void*>(page), g_page_size, PROT_READ,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (p != MAP_FAILED) {
      g_cut[i].store(true, std::memory_order_relaxed);
      return;
    }
  }
  // Not ours: whatever was there before us.
  if ((g_previous.sa_flags & SA_SIGINFO) != 0 && g_previous.sa_sigaction != nullptr) {
    g_previous.sa_sigaction(sig, info, context);
    return;
  }
  if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
    g_previous.sa_handler(sig);
    return;
  }
  // The default: die of it, as without us (a fault faults again on return; a sent signal is
  // raised again and delivered when the handler returns).
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(SIGBUS, &dfl, nullptr);
  ::raise(sig);
}

void install_handler() {
  g_page_size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  struct sigaction sa {};
  sa.sa_sigaction = on_sigbus;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGBUS, &sa, &g_previous);
}

int take_slot(std::uintptr_t page) {
  for (int i = 0; i < kSlots; ++i) {
    std::uintptr_t free = 0;
    if (g_pages[i].compare_exchange_strong(free, page)) {
      g_cut[i].store(false, std::memory_order_relaxed);
      return i;
    }
  }
  return -1;
}

}  // namespace

ChangeCounterView::~ChangeCounterView() {
  if (page_ == nullptr) return;
  g_pages[slot_].store(0);
  ::munmap(const_cast<std::uint8_t*>(page_), size_);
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
  std::call_once(g_install_once, install_handler);
  const int slot = take_slot(reinterpret_cast<std::uintptr_t>(p));
  if (slot < 0 || static_cast<std::uintptr_t>(page) != g_page_size) {
    if (slot >= 0) g_pages[slot].store(0);
    ::munmap(p, static_cast<std::size_t>(page));
    return false;
  }
  page_ = static_cast<const volatile std::uint8_t*>(p);
  size_ = static_cast<std::size_t>(page);
  slot_ = slot;
  return true;
}

bool ChangeCounterView::read(std::uint32_t& out) const {
  // volatile: every look is a fresh load, never one the compiler kept from the last.
  const volatile std::uint8_t* b = page_ + kCounterOffset;
  out = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
  // The handler runs in this thread, between the loads above and this one.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  return !g_cut[slot_].load(std::memory_order_relaxed);
}

}  // namespace recmgr::detail
