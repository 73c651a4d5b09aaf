// make_test_installation: the few system files a session needs, in the current directory, for the
// end-to-end tests of the session programs: UPPER.ALT, PARM.SYS with a system record, empty
// VOLUME.SYS and MENU.SYS, and MESSAGES.SYS with the messages the session shows.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/break_handler.h"
#include "core/interim_menu.h"
#include "core/session_functions.h"
#include "core/system_files_layout.h"
#include "platform/bytes/record_bytes.h"
#include "screen/messages.h"
#include "store/create_file.h"
#include "store/record_file.h"

namespace {

using Record = std::vector<std::uint8_t>;

// Opens the file, writes one record and closes it again, also when the write fails, so no file
// number stays in use. The result is false when either the open or the write fails.
bool put(std::string_view file, std::string_view key, const Record& rec) {
  int n = 0;
  if (store::open_file(n, file, recmgr::kOpenNormal) != 0) return false;
  const bool ok = store::write_record(n, key, rec) == 0;
  store::close_file(n);
  return ok;
}

// Builds a zero-filled record with its own total length in the first two bytes and the key from
// offset 2. The key is copied unchecked, so length must be at least the key's size plus 2.
Record record_of(std::size_t length, std::string_view key) {
  Record rec(length, 0);
  bytes::put_u16(rec, 0, static_cast<std::uint16_t>(length));
  std::memcpy(rec.data() + 2, key.data(), key.size());
  return rec;
}

// The text starts at offset 14 and is cut to 85 bytes, so it ends at offset 98 at the latest and
// byte 99 of the record stays zero.
bool message(int number, std::string_view text) {
  const std::string key = screen::message_key(number);
  Record rec = record_of(100, key);
  std::memcpy(rec.data() + 14, text.data(), std::min<std::size_t>(text.size(), 85));
  return put("MESSAGES.SYS", key, rec);
}

}  // namespace

int main() {
  // The table is 9 bytes of header, a mark and an eight-character name padded with blanks,
  // followed by one byte for each of the 256 codes.
  std::vector<std::uint8_t> upper(265, 0);
  upper[0] = 0xAC;
  std::memcpy(upper.data() + 1, "UPPER   ", 8);
  // Only a to z change, as 'a' (97) to 'A' (65); codes from 128 up map to themselves.
  for (int b = 0; b < 256; ++b) upper[9 + b] = static_cast<std::uint8_t>(b >= 'a' && b <= 'z' ? b - 32 : b);
  std::ofstream("UPPER.ALT", std::ios::binary).write(reinterpret_cast<const char*>(upper.data()), 265);

  // The files are made and the file table is initialised before the first put opens one of them.
  // Each step runs only if those before it succeeded.
  bool ok = store::create_file("PARM.SYS", 7, 300, 10) == 0 && store::create_file("VOLUME.SYS", 12, 512, 14) == 0 &&
            store::create_file("MENU.SYS", 10, 3502, 12) == 0 && store::create_file("MESSAGES.SYS", 4, 100, 14) == 0;
  ok = ok && store::init_file_table() == 0;
  Record system = record_of(120, core::parm_rec::kSystemKey);
  // The option flags get the letter N, because record_of left them as zero bytes.
  std::memset(system.data() + core::parm_rec::option_flags.offset, 'N', core::parm_rec::option_flags.width);
  ok = ok && put("PARM.SYS", core::parm_rec::kSystemKey, system);
  ok = ok && message(screen::kMsgPressAKey, "Press any key to continue");
  ok = ok && message(core::kMsgEndProgram, "End the program now? (Y/N)");
  ok = ok && message(core::kMsgNotAvailable, "This function is not available in this installation");
  ok = ok && message(core::kMsgInterimMenu, "Selection code (Enter runs it, Esc ends):");
  store::close_all_files();
  if (!ok) std::fprintf(stderr, "make_test_installation: could not make the files\n");
  return ok ? 0 : 1;
}
