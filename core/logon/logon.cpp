// The logon (see logon.h).
#include "core/logon/logon.h"

#include <algorithm>
#include <new>

#include "core/databases/database_lock.h"
#include "core/databases/database_selection.h"
#include "core/logon/user_list.h"
#include "layouts/volume_records.h"
#include "platform/recmgr/recmgr.h"
#include "screen/editor/text_entry.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"
#include "store/data_file.h"
#include "store/file_catalogue.h"
#include "store/record_file.h"

namespace core {
namespace {

screen::Attributes attributes_of(const SessionColours& c) {
  return {static_cast<std::uint8_t>(c.normal), static_cast<std::uint8_t>(c.frame),
          static_cast<std::uint8_t>(c.highlight), static_cast<std::uint8_t>(c.message),
          static_cast<std::uint8_t>(c.background)};
}

// The column of a logon field after a prompt of that many columns: its own, or one blank after a
// prompt that runs into it.
int field_column_after(int prompt_width) { return std::max(kLogonFieldColumn, kLogonPromptColumn + prompt_width + 1); }

void clear_logon_rows() {
  screen::Context& ui = screen::ui();
  ui.cells->clear({kLogonRepRow, 1, 10, 78}, ui.colours.fill());
}

LogonResult give_up(const LogonContext& context) {
  screen::Context& ui = screen::ui();
  ui.cells->clear_all(ui.colours.fill());
  if (context.end_program) context.end_program();
  return LogonResult::kFailed;
}

bool same_password(std::string_view typed, std::string_view stored) {
  // Compared whole, so that the time taken tells nothing of how much was right.
  unsigned differ = typed.size() ^ stored.size();
  for (std::size_t i = 0; i < std::min(typed.size(), stored.size()); ++i)
    differ |= static_cast<unsigned char>(typed[i]) ^ static_cast<unsigned char>(stored[i]);
  return differ == 0;
}

// The entry's password as compared: NULs count as blanks, as in a field typed blank.
std::string entry_password(std::span<const std::uint8_t> entry) {
  std::string p(bytes::raw_text(entry, user_rec::password));
  p.resize(user_rec::password.width, ' ');
  std::replace(p.begin(), p.end(), '\0', ' ');
  return p;
}

LogonResult logged_on(SessionState& s, std::span<const std::uint8_t> entry, const LogonContext& context) {
  // Name and colours are the user's whether or not the default database lets them in.
  s.user_name = std::string(bytes::c_text(entry, user_rec::user_name));
  s.user_name.resize(user_rec::user_name.width, ' ');
  s.colours = entry_colours(entry);
  screen::ui().colours = attributes_of(s.colours);

  const std::string database = padded_database_name(bytes::c_text(entry, user_rec::default_database));
  const bool allowed = database_allowed(s, database);
  clear_logon_rows();
  if (allowed) {
    s.database_name = database;
    const bool thrown_out = network_mode(s) && check_lock(s);
    if (!thrown_out) select_database(s, database, context.player);
  }
  screen::Context& ui = screen::ui();
  if (ui.keys != nullptr)
    while (ui.keys->key_ready()) ui.keys->read_key();
  return LogonResult::kLoggedOn;
}

}  // namespace

LogonResult log_on(SessionState& s, const LogonContext& context) {
  UserList users;
  try {
    store::DataFile menu(store::catalogue::kMenuFile, recmgr::kOpenReadOnly, "open menu");
    users = read_user_list(menu);
  } catch (const std::bad_alloc&) {
    screen::message_box(screen::kMsgNoMemory);
    return LogonResult::kFailed;
  }
  if (!users.in_use) {
    s.rep_code = std::string(kNoUsers) + " ";
    return LogonResult::kLoggedOn;
  }

  screen::Context& ui = screen::ui();
  const std::uint8_t frame = ui.colours.on_fill(ui.colours.frame);
  s.rep_code = "    ";
  clear_logon_rows();
  // A prompt longer than its place (the message file's fallback text, when MESSAGES.SYS cannot be
  // read) pushes its field to the right rather than have the field drawn over it.
  const int rep_column = field_column_after(screen::show_message_at(kLogonRepRow, kLogonPromptColumn, frame, kMsgRepCode));

  std::optional<std::span<const std::uint8_t>> entry;
  for (int attempt = 0; attempt < kRepCodeTries && !entry; ++attempt) {
    std::string typed(user_rec::rep_code.width, ' ');
    screen::enter_text(typed, kLogonRepRow, rep_column, static_cast<int>(typed.size()), 'A');
    if (typed.find_first_not_of(' ') != std::string::npos) entry = users.find(typed);
  }
  if (!entry) return give_up(context);

  s.rep_code = std::string(bytes::raw_text(*entry, user_rec::rep_code)) + " ";
  std::replace(s.rep_code.begin(), s.rep_code.end(), '\0', ' ');
  ui.cells->write_text(kLogonRepRow, rep_column + (kLogonNameColumn - kLogonFieldColumn), bytes::c_text(*entry, user_rec::user_name),
                       ui.colours.on_fill(ui.colours.highlight));

  const std::string wanted = entry_password(*entry);
  s.password = std::string(user_rec::password.width, ' ');
  if (wanted.find_first_not_of(' ') == std::string::npos) return logged_on(s, *entry, context);

  const int password_column =
      field_column_after(screen::show_message_at(kLogonPasswordRow, kLogonPromptColumn, frame, kMsgPassword));
  for (int attempt = 0; attempt < kPasswordTries; ++attempt) {
    std::string typed(user_rec::password.width, ' ');
    screen::enter_text(typed, kLogonPasswordRow, password_column, static_cast<int>(typed.size()), 'a', {}, false);
    s.password = typed;
    if (same_password(typed, wanted)) return logged_on(s, *entry, context);
  }
  s.password.clear();
  return give_up(context);
}

}  // namespace core
