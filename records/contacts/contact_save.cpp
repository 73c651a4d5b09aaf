// Saving a contact; see contact_save.h.
#include "records/contacts/contact_save.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "layouts/contact.h"
#include "platform/bytes/text.h"
#include "screen/output/messages.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records {
namespace {

namespace c = contact_rec;

using bytes::blank;

// Decides whether an edited contact may be written, and writes it, by comparing the working buffer
// with the saved copy. Comparisons run over the length in the record's length word, capped at the
// buffer's size so that a too large word cannot lead past the end. save_contact tests for a
// change, then the user's rights, then the names, then another user's version, so each early
// return leaves the file untouched. A merge or a write renews the saved copy, which is the
// baseline for the next call.
std::size_t extent(bytes::ConstBytes r) { return std::min<std::size_t>(bytes::record_length_word(r), r.size()); }

std::uint8_t byte_at(bytes::ConstBytes b, std::size_t i, std::size_t end) { return i < end ? b[i] : 0; }

// Whether anything outside the activity summary differs between the two records.
bool changed_beyond_summary(bytes::ConstBytes a, bytes::ConstBytes b) {
  const std::size_t ea = extent(a), eb = extent(b), end = std::max(ea, eb);
  for (std::size_t i = 0; i < end; ++i) {
    // Skipping the summary lets a user without the right to change this contact still save an edit
    // of the summary alone.
    if (i >= c::activity_summary.offset && i < c::activity_summary.offset + c::activity_summary.width) continue;
    if (byte_at(a, i, ea) != byte_at(b, i, eb)) return true;
  }
  return false;
}

bool yes(terminal::Key key) { return key == 'Y' || key == 'y'; }

}  // namespace

bool same_record(bytes::ConstBytes a, bytes::ConstBytes b) {
  const std::size_t ea = extent(a), eb = extent(b);
  // std::equal does not check the end of its second range, so the lengths have to agree before it
  // runs.
  if (ea != eb) return false;
  return std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(ea), b.begin());
}

void mark_all_changed(bytes::ConstBytes working, bytes::Bytes saved) {
  std::fill(saved.begin(), saved.end(), std::uint8_t{0xFF});
  // The smallest of the three sizes keeps the copy inside both buffers when one is shorter than
  // the length word and key.
  const std::size_t head = std::min<std::size_t>({c::company.offset, working.size(), saved.size()});
  std::copy(working.begin(), working.begin() + static_cast<std::ptrdiff_t>(head), saved.begin());
  if (bytes::fits(saved, c::rep.offset, c::rep.width))
    std::fill_n(saved.begin() + static_cast<std::ptrdiff_t>(c::rep.offset), c::rep.width, std::uint8_t{0});
}

SaveOutcome save_contact(int contacts_file, bytes::Bytes working, bytes::Bytes saved, const SaveSettings& s) {
  const std::string number(bytes::raw_text(working, c::number));
  if (number.size() != c::number.width || blank(number) || same_record(working, saved)) return SaveOutcome::unchanged;

  // The rep comes from the saved copy, so typing another rep into the working record does not gain
  // the right to change it.
  if (!may_change(s.user, bytes::raw_text(saved, c::rep)) && changed_beyond_summary(working, saved)) {
    screen::message_box(kMsgNoRightToChange);
    return SaveOutcome::refused;
  }
  if (blank(bytes::raw_text(working, c::name_needed_block)) && blank(bytes::raw_text(working, c::last_name))) {
    if (!yes(screen::message_box(kMsgSaveWithoutName))) return SaveOutcome::abandoned;
  }
  if (blank(bytes::raw_text(working, c::person_names))) bytes::set_text(working, c::name_block, "");

  if (s.several_users) {
    std::vector<std::uint8_t> stored(working.size(), 0);
    // Status 4, no record under this key, goes on to the write, as for a contact not stored yet.
    std::int16_t status = store::read_record(contacts_file, number, stored);
    if (status == 0) {
      if (!same_record(stored, saved)) {
        static const MergeUnits fixed_only = merge_units(nullptr);
        // The merge has to run before the saved copy is overwritten, because it finds the other
        // user's changes by comparing the two.
        merge_changes(s.units != nullptr ? *s.units : fixed_only, working, saved, stored);
        std::fill(saved.begin(), saved.end(), std::uint8_t{0});
        std::copy_n(stored.begin(), std::min(stored.size(), saved.size()), saved.begin());
        screen::message_box(kMsgChangedByOther, {screen::MessageArg(number)});
        return SaveOutcome::merged;
      }
    } else if (status != 4 && store::check_io("read", contacts_file, status) != 0) {
      return SaveOutcome::failed;
    }
  }

  bytes::set_text(working, c::changed_on, s.today);
  bytes::set_text(working, c::fax_call_type, "Y");
  // Just the record's own length is written, not the whole buffer.
  const std::size_t length = extent(working);
  std::int16_t status = store::write_record(contacts_file, number, working.first(length));
  if (store::check_io("write", contacts_file, status) != 0) return SaveOutcome::failed;
  std::fill(saved.begin(), saved.end(), std::uint8_t{0});
  std::copy_n(working.begin(), std::min(working.size(), saved.size()), saved.begin());
  return SaveOutcome::written;
}

}  // namespace records
