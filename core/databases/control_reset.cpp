// Resetting a database's controls (see control_reset.h).
#include "core/databases/control_reset.h"

#include <algorithm>
#include <vector>

#include "core/databases/database_lock.h"
#include "platform/bytes/text.h"
#include "platform/recmgr/recmgr.h"
#include "screen/output/messages.h"
#include "screen/output/regions.h"
#include "screen/output/screen_context.h"
#include "store/check_io.h"
#include "store/file_catalogue.h"
#include "layouts/file_parameter_layout.h"
#include "store/record_file.h"

namespace core {
namespace {

namespace fp = store::file_parameter_rec;

// Walks the file parameter file in key order and writes every nonzero user count back as 0,
// listing each file it changed. The file is opened before the screen is touched, so a failed open
// returns with the display unchanged. After that, the end of the reading and an error leave the
// loop the same way, through the closing of the file and the restoring of the screen. The line
// counter doubles as the sign that something was reset.
constexpr int kFirstLine = 4;
constexpr int kLastLine = 21;
constexpr int kLineColumn = 2;

std::string parameter_path(std::string_view directory) {
  std::string path(directory);
  // The separator is added only where one is needed: "C:\DATA" becomes "C:\DATA\", while an empty
  // directory or a bare "A:" is joined to the file name directly.
  if (!path.empty() && path.back() != '\\' && path.back() != '/' && path.back() != ':') path += '\\';
  return path + std::string(store::catalogue::kFileParameterFile);
}

std::string trimmed(std::string_view s) { return bytes::trimmed_blank_or_nul(bytes::without_leading_blanks(s)); }

// One line "File: <name>  has been reset"; the lines scroll up once they reach the last row.
void show_reset(int& row, std::string_view name) {
  screen::Context& ui = screen::ui();
  // Rows 4 to 21 hold 18 lines. For the 19th, row is 22, so the area moves up by one and the line
  // is written on row 21 again.
  if (row > kLastLine) {
    ui.cells->scroll({kFirstLine, 1, kLastLine - kFirstLine + 1, 78}, 1, ui.colours.fill());
    row = kLastLine;
  }
  const std::uint8_t frame = ui.colours.on_fill(ui.colours.frame);
  int column = kLineColumn;
  column += ui.cells->write_text(row, column, "File: ", frame);
  // write_text's result is added to the column, so each piece starts where the one before it
  // ended, whatever the length of the name.
  column += ui.cells->write_text(row, column, std::string(name) + " ", ui.colours.on_fill(ui.colours.highlight));
  ui.cells->write_text(row, column, " has been reset", frame);
  ++row;
}

}  // namespace

void reset_controls(const SessionState& s) {
  if (s.access_level < kHighestAccessLevel) {
    screen::message_box(kMsgSupervisorOnly);
    return;
  }
  const std::string path = parameter_path(s.database_directory);
  int file = 0;
  std::int16_t status = store::open_file(file, path, recmgr::kOpenNormal);
  // A file that is already open is closed and opened again, so that this function holds a file
  // number and a normal-mode open of its own.
  if (status == store::kAlreadyOpen) {
    // A close that fails leaves the file open, and the open after it answers so.
    store::close_file(file).ignore();
    status = store::open_file(file, path, recmgr::kOpenNormal);
  }
  if (store::check_io("open btparms.sys", file, status) != 0) return;

  screen::Context& ui = screen::ui();
  screen::SavedRegion saved;
  screen::save_region({3, 2, 19, 78}, saved);
  ui.cells->clear({3, 1, 20, 78}, ui.colours.fill());

  std::vector<std::uint8_t> rec(fp::kSize, 0);
  std::vector<std::uint8_t> key(store::kKeySize, 0);
  int row = kFirstLine;
  status = store::check_io("start", file, store::start_read(file, 0, ""));
  // A start key that is no key of the file still places the reading at the first one after it.
  if (status == recmgr::kKeyNotFound) status = 0;
  while (status == 0) {
    // The buffer is zeroed before each read, so bytes of a previous, longer record cannot be
    // written back as part of this one.
    std::fill(rec.begin(), rec.end(), std::uint8_t{0});
    status = store::check_io("read forward", file, store::read_forward(file, 0, rec));
    if (status != 0) break;
    if (bytes::get_u16(rec, fp::user_count.offset) == 0) continue;
    // The record is written back under its key, which is fetched here for the record just read.
    // Without it the loop stops before changing anything.
    if (store::check_io("read key", file, store::current_key(file, key)) != 0) break;
    // This view points into the key buffer, which the next round overwrites, so it must not be
    // kept beyond this pass.
    const std::string_view name(reinterpret_cast<const char*>(key.data()), fp::name.width);
    bytes::put_u16(rec, fp::user_count.offset, 0);
    if (store::check_io("write", file, store::write_record(file, name, rec)) != 0) break;
    show_reset(row, trimmed(name));
  }
  // The row moves past the first line only through show_reset, so the message is skipped when no
  // count needed a reset. It must come before the region is restored, which wipes the list.
  if (row > kFirstLine) screen::message_box(kMsgResetDone);
  store::check_io("close", file, store::close_file(file));
  screen::restore_region(saved);
}

}  // namespace core
