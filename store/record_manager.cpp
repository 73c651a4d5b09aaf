// The record manager call with busy retry, path translation and a safe key buffer; see
// record_manager.h.
#include "store/record_manager.h"

#include <algorithm>
#include <cerrno>
#include <array>
#include <cstring>
#include <string>

#include "platform/os/dos_path.h"
#include "store/check_io.h"

namespace store {
namespace {

EngineCall engine = &recmgr::call;

// The statuses that stand for a failure of the system underneath (a read or write refused, a path
// that is not there or not allowed, a full disk), where errno after the call says why. The others
// come from what a file holds or from the call itself, and the engine may have left errno set by
// some lookup of its own on the way there.
bool system_status(std::int16_t status) {
  switch (status) {
    case recmgr::kIoError:
    case recmgr::kFileNotFound:
    case recmgr::kDiskFull:
    case recmgr::kCreateIoError:
    case recmgr::kAccessDenied:
      return true;
    default:
      return false;
  }
}

// The call made once and then again at once while it answers busy. The data length is an in/out
// argument, so every attempt starts from the length the caller passed.
std::int16_t call_with_retry(std::int16_t op, recmgr::PositionBlock& pos, std::span<std::uint8_t> data,
                             std::uint16_t& data_len, std::span<std::uint8_t> key, std::int16_t key_number) {
  const std::uint16_t length_in = data_len;
  errno = 0;
  std::int16_t status = engine(op, pos, data, data_len, key, key_number);
  for (int retry = 0; status == recmgr::kFileInUse && retry < kBusyRetries; ++retry) {
    data_len = length_in;
    errno = 0;
    status = engine(op, pos, data, data_len, key, key_number);
  }
  note_engine_result(status, system_status(status) ? errno : 0);
  return status;
}

std::string_view text_up_to_nul(std::span<const std::uint8_t> key) {
  auto end = std::find(key.begin(), key.end(), std::uint8_t{0});
  return {reinterpret_cast<const char*>(key.data()), static_cast<std::size_t>(end - key.begin())};
}

}  // namespace

recmgr::Status record_manager_call(std::int16_t op, recmgr::PositionBlock& pos, std::span<std::uint8_t> data,
                                 std::uint16_t& data_len, std::span<std::uint8_t> key, std::int16_t key_number) {
  if (op == recmgr::kOpen || op == recmgr::kCreate) {
    std::string path = os::linux_path(text_up_to_nul(key));
    std::vector<std::uint8_t> path_bytes(path.begin(), path.end());
    return call_with_retry(op, pos, data, data_len, path_bytes, key_number);
  }
  // Operations that neither read nor write a key need no scratch for it; Get Position is made after
  // every record read, so copying a key there and back is a cost worth leaving out.
  if (op == recmgr::kGetPosition || op == recmgr::kUnlock || op == recmgr::kClose)
    return call_with_retry(op, pos, data, data_len, {}, key_number);
  std::array<std::uint8_t, recmgr::kMaxKeyLength> scratch{};
  const std::size_t n = std::min(key.size(), scratch.size());
  if (n > 0) std::memcpy(scratch.data(), key.data(), n);
  std::int16_t status = call_with_retry(op, pos, data, data_len, scratch, key_number);
  if (n > 0) std::memcpy(key.data(), scratch.data(), n);
  return status;
}

void set_engine_call(EngineCall call) { engine = call != nullptr ? call : &recmgr::call; }

std::vector<std::uint8_t> path_key(std::string_view path) {
  std::vector<std::uint8_t> key(path.begin(), path.end());
  key.push_back(0);
  return key;
}

}  // namespace store
