// Saving a company; see company_save.h.
#include "records/companies/company_save.h"

#include <algorithm>
#include <string>
#include <vector>

#include "layouts/company.h"
#include "platform/bytes/record_bytes.h"
#include "platform/bytes/text.h"
#include "records/companies/contact_update.h"
#include "screen/output/messages.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records {
namespace {

namespace k = company_rec;

// Capping the length word at the buffer's size keeps the write from reaching past the buffer.
std::size_t extent(bytes::ConstBytes r) { return std::min<std::size_t>(bytes::record_length_word(r), r.size()); }

bool yes(terminal::Key key) { return key == 'Y' || key == 'y'; }

// The telephone lies outside the address block, so a new telephone alone does not set off the
// update of the contacts.
bool address_changed(bytes::ConstBytes working, bytes::ConstBytes saved) {
  return bytes::raw_text(working, k::address_block) != bytes::raw_text(saved, k::address_block) ||
         bytes::raw_text(working, k::country) != bytes::raw_text(saved, k::country);
}

}  // namespace

MergeUnits company_merge_units(const screen::Dictionary* dictionary) {
  return merge_units(k::kFixedFields, k::kMaxLength, dictionary);
}

SaveOutcome save_company(const CompanyFiles& files, bytes::Bytes working, bytes::Bytes saved, const SaveSettings& s) {
  const std::string number(bytes::raw_text(working, k::number));
  if (number.size() != k::number.width || bytes::blank(number) || same_record(working, saved))
    return SaveOutcome::unchanged;

  // The right is judged by the rep in the saved copy, so typing another rep on the screen does not
  // change the answer.
  if (!may_change(s.user, bytes::raw_text(saved, k::rep))) {
    screen::message_box(kMsgNoRightToChange);
    return SaveOutcome::refused;
  }
  // The question is asked only when the whole block is blank; any answer but Y or y gives up the
  // save with both buffers unchanged.
  if (bytes::blank(bytes::raw_text(working, k::needed_block)) && !yes(screen::message_box(kMsgSaveWithoutName)))
    return SaveOutcome::abandoned;

  if (s.several_users) {
    std::vector<std::uint8_t> stored(working.size(), 0);
    const std::int16_t status = store::read_record(files.companies, number, stored);
    if (status == 0) {
      if (!same_record(stored, saved)) {
        static const MergeUnits fixed_only = company_merge_units(nullptr);
        // The merge needs the saved copy as it was first read, so that copy is replaced only
        // afterwards. The next save then finds the stored record equal to it and goes on to write,
        // unless the company has changed yet again.
        merge_changes(s.units != nullptr ? *s.units : fixed_only, working, saved, stored);
        std::fill(saved.begin(), saved.end(), std::uint8_t{0});
        std::copy_n(stored.begin(), std::min(stored.size(), saved.size()), saved.begin());
        screen::message_box(kMsgChangedByOther, {screen::MessageArg(number)});
        return SaveOutcome::merged;
      }
    } else if (status != 4 && store::check_io("read", files.companies, status) != 0) {
      return SaveOutcome::failed;
    }
  }

  // The date is set only after the comparison at the top, since setting it earlier would make an
  // untouched record look changed.
  bytes::set_text(working, k::changed_on, s.today);
  bytes::set_text(working, k::fax_call_type, "Y");
  if (address_changed(working, saved) &&
      update_company_contacts(files.contacts, files.contact_company_key, working) != 0)
    return SaveOutcome::failed;
  const std::int16_t status = store::write_record(files.companies, number, working.first(extent(working)));
  if (store::check_io("write", files.companies, status) != 0) return SaveOutcome::failed;
  // With the saved copy equal to what was written, another save without edits ends as unchanged.
  std::fill(saved.begin(), saved.end(), std::uint8_t{0});
  std::copy_n(working.begin(), std::min(working.size(), saved.size()), saved.begin());
  return SaveOutcome::written;
}

}  // namespace records
