// Browsing by the browse criterion, and the read loop it shares with the lists.
#include <algorithm>
#include <string>

#include "platform/bytes/text.h"
#include "reports/selection/lookup_scan.h"
#include "screen/output/messages.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace reports {
namespace {

// Without a second condition the progress line waits for this many records passed over.
constexpr int kBrowseShownAfter = 9;

// The view shares the record's bytes and copies nothing, so it must not be kept past the next read
// into that buffer.
std::string_view as_text(bytes::ConstBytes b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

}  // namespace

namespace detail {

const LookupKey* key_of(const LookupContext& context, int key_number) {
  for (const LookupKey& k : context.keys)
    if (k.key_number == key_number) return &k;
  return nullptr;
}

// Takes the number from the field of the first entry in context.keys, whichever key the scan runs
// on, and copies it out of the record. With no keys it is empty.
std::string record_number(const LookupContext& context, bytes::ConstBytes record) {
  if (context.keys.empty()) return {};
  return std::string(as_text(screen::field_value(context.keys.front().field, record)));
}

LookupResult next_match(const LookupContext& context, LookupCriterion& criterion, bool forward,
                        std::span<std::uint8_t> record, bool lock, ScanProgress& progress) {
  const LookupKey* key = key_of(context, criterion.key_number);
  if (key == nullptr) return LookupResult::none;
  const int file = context.file_number;
  // The file is positioned once per criterion; later calls read on from where the last one ended.
  // A failed start leaves started false, so the next call tries the start key again.
  if (!criterion.started) {
    const auto length = static_cast<std::size_t>(
        std::clamp(criterion.start_key_length, 0, static_cast<int>(criterion.start_key.size())));
    const std::string start(reinterpret_cast<const char*>(criterion.start_key.data()), length);
    // 4 and 9 only say that no key equals the start key, or none follows it.
    const std::int16_t status = store::start_read(file, static_cast<std::int16_t>(criterion.key_number), start);
    if (status != 0 && status != 4 && status != 9) {
      store::check_io("start", file, status);
      return LookupResult::failed;
    }
    criterion.started = true;
  }
  for (;;) {
    const std::int16_t status = forward ? store::read_forward(file, 0, record) : store::read_backward(file, 0, record);
    if (status == 9) return LookupResult::none;
    // 22: a record longer than the buffer, of which the buffer holds the part the screens use.
    if (status != 0 && status != 22) {
      store::check_io("read f/b", file, status);
      return LookupResult::failed;
    }
    // Each read overwrites the buffer, so after none or stopped it can hold a record that did not
    // match.
    const ScanStep step = scan_test(criterion, as_text(screen::field_value(key->field, record)), record);
    if (step == ScanStep::stop) return LookupResult::none;
    // may_see is asked only about records that already match; when it is not set, every match
    // counts as visible.
    bool pass = step == ScanStep::match && (!context.may_see || context.may_see(record));
    if (pass && lock && store::network_mode()) {
      const std::string number = record_number(context, record);
      const std::int16_t locked = store::lock_record(file, number);
      // Status 84 does not end the scan: the user is told the record's number and the loop reads
      // on, as if the record had not matched. Other nonzero statuses give up.
      if (locked == 84) {
        screen::message_box(kMsgHeldByAnother, {bytes::trimmed(bytes::without_leading_blanks(number))});
        pass = false;
      } else if (locked != 0) {
        store::check_io("lock", file, locked);
        return LookupResult::failed;
      }
    }
    if (pass) return LookupResult::found;
    if (!progress.passed_over()) return LookupResult::stopped;
  }
}

}  // namespace detail

LookupResult browse_step(const LookupContext& context, LookupCriterion& criterion, bool forward,
                         std::span<std::uint8_t> record) {
  LookupResult result;
  {
    // The inner block destroys progress before the message below is shown. With a second condition
    // the progress line does not wait for nine records to be passed over.
    ScanProgress progress(criterion.has_second_condition() ? 0 : kBrowseShownAfter);
    result = detail::next_match(context, criterion, forward, record, context.lock_found, progress);
  }
  if (result == LookupResult::none) screen::message_box(kMsgNoMoreRecords, {screen::MessageArg("")});
  return result;
}

}  // namespace reports
