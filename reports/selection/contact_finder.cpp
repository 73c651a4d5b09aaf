// The contact screen's finder: the lookup dialog, then its list or browse.
#include "reports/selection/contact_finder.h"

#include <memory>
#include <vector>

#include "layouts/dictionary_layout.h"
#include "layouts/volume_records.h"
#include "platform/bytes/text.h"
#include "platform/recmgr/recmgr.h"
#include "records/contacts/access_rule.h"
#include "reports/selection/lookup_dialog.h"
#include "screen/output/dictionary.h"
#include "store/check_io.h"
#include "store/file_paths.h"
#include "store/record_file.h"

namespace reports {
namespace {

constexpr std::size_t kContactBuffer = 5290;
constexpr bytes::Field kRecordNumber{2, 10};
constexpr bytes::Field kRep{325, 4};
constexpr std::size_t kControlBuffer = 256;

// A VOLUME.SYS record of the database, or zeros when it is missing.
std::vector<std::uint8_t> volume_record(std::string_view code, std::string_view database) {
  std::vector<std::uint8_t> record(kControlBuffer, 0);
  int volume = 0;
  const std::int16_t open = store::open_file(volume, "VOLUME.SYS", recmgr::kOpenReadOnly);
  if (open != 0 && open != store::kAlreadyOpen) return record;
  const std::int16_t status = store::read_record(volume, core::volume_key(code, database), record);
  if (status != 0 && status != 22) std::fill(record.begin(), record.end(), std::uint8_t{0});
  if (open == 0) (void)store::close_file(volume);
  return record;
}

struct FinderState {
  LookupSlots slots;
  bool found_once = false;
};

records::FindResult run(const core::SessionState& session, FinderState& state, int contacts_file, bool repeat) {
  records::FindResult result;
  const std::string dictionary_file = screen::dictionary_path(session.database_directory, false);
  screen::Dictionary dictionary;
  int ddb = 0;
  const std::int16_t open = store::open_file(ddb, dictionary_file, recmgr::kOpenReadOnly);
  if (open != 0 && open != store::kAlreadyOpen) {
    store::check_io("open ddb", 0, open);
    return result;
  }
  const std::int16_t read = screen::read_dictionary(ddb, screen::dictionary_rec::kContactKey, dictionary);
  if (open == 0) (void)store::close_file(ddb);
  if (read != 0) return result;

  LookupContext context;
  context.file_number = contacts_file;
  context.dictionary = &dictionary;
  context.keys = lookup_keys(dictionary);
  context.dictionary_file = dictionary_file;
  context.code_file = store::join_path(session.database_directory, "P3.DAT");
  const records::UserRights user{session.access_level, session.rep_code, session.rep_control != 0};
  context.may_see = [user](bytes::ConstBytes record) { return records::may_see(user, bytes::raw_text(record, kRep)); };

  terminal::Key k = terminal::kF7;
  if (!repeat || !state.found_once) k = lookup_dialog(context, state.slots);
  if (k == terminal::kEsc) return result;
  state.found_once = true;
  std::vector<std::uint8_t> record(kContactBuffer, 0);
  LookupResult found;
  if (k == terminal::kF7) {
    const ListLayout layout = list_layout(volume_record(list_layout_rec::kContactCode, session.database_name),
                                          volume_record(list_heading_rec::kContactCode, session.database_name));
    found = show_list(context, state.slots.list, layout, record);
  } else {
    found = browse_step(context, state.slots.browse, k == terminal::kPgDn, record);
  }
  if (found == LookupResult::new_record) result.kind = records::FindResult::Kind::new_contact;
  if (found == LookupResult::found) {
    // The screen locks the record it shows itself: a lock the browse took is handed back.
    const std::string number(bytes::raw_text(record, kRecordNumber));
    if (store::network_mode()) (void)store::unlock_record(contacts_file, number);
    result.kind = records::FindResult::Kind::show;
    result.number = number;
  }
  return result;
}

}  // namespace

records::ContactFinder contact_finder(const core::SessionState& session) {
  auto state = std::make_shared<FinderState>();
  return [&session, state](int contacts_file, bool repeat) { return run(session, *state, contacts_file, repeat); };
}

}  // namespace reports
