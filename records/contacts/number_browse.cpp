// The walk by record number; see number_browse.h.
#include "records/contacts/number_browse.h"

#include <algorithm>
#include <vector>

#include "platform/bytes/text.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records {
namespace {

// Steps through a record file in key order until one record is shown, the file ends, the user
// stops it or a read fails. The start call sets the position, then each pass reads one record,
// drops the starting one, asks may_see and only then calls show. A refusal by either callback
// leads to the next read.
constexpr int kPassedBeforeNotice = 9;
constexpr int kMsgScanning = 119;
constexpr int kMsgNoMoreRecords = 122;
constexpr int kMsgConfirmStop = 18;
constexpr int kNoticeRow = 22;

}  // namespace

WalkEnd walk_record_numbers(const NumberWalk& walk, std::string_view from, bool forward) {
  const bool from_nothing = bytes::blank(from);
  std::string start(from);
  // A blank start becomes a key at the far end of the order: one zero byte going forward, a full
  // width of FF bytes going backward.
  if (from_nothing) start = forward ? std::string(1, '\0') : std::string(walk.number.width, '\xFF');
  std::int16_t status = store::start_read(walk.file, 0, start);
  if (status != 0 && status != 4 && status != 9 && store::check_io("start", walk.file, status) != 0)
    return WalkEnd::failed;
  std::vector<std::uint8_t> record(walk.record_size, 0);
  int passed = 0;
  screen::Context& ui = screen::ui();
  for (;;) {
    // Clearing first keeps the tail of a longer record from showing behind a shorter one.
    std::fill(record.begin(), record.end(), std::uint8_t{0});
    status = forward ? store::read_forward(walk.file, 0, record) : store::read_backward(walk.file, 0, record);
    if (status == 9 || status == 4) break;
    if (status != 22 && store::check_io(forward ? "read fwrd" : "read f/b", walk.file, status) != 0)
      return WalkEnd::failed;
    const std::string number(bytes::raw_text(record, walk.number));
    // The comparison is exact, so from must carry the same padding as the number in the record.
    if (!from_nothing && number == from) continue;  // the record the walk starts from
    if (walk.may_see && !walk.may_see(record)) {
      // Equality makes the notice appear once, at the ninth refusal; records that show turns down
      // are not counted.
      if (++passed == kPassedBeforeNotice)
        screen::show_message_at(kNoticeRow, 2, ui.colours.on_fill(ui.colours.message), kMsgScanning);
      if (ui.keys->key_ready() && ui.keys->read_key() == terminal::kEsc &&
          screen::message_box(kMsgConfirmStop) == terminal::kEsc)
        return WalkEnd::stopped;
      continue;
    }
    if (walk.show(number)) return WalkEnd::shown;
  }
  screen::message_box(kMsgNoMoreRecords, {screen::MessageArg("")});
  return WalkEnd::end_of_file;
}

}  // namespace records
