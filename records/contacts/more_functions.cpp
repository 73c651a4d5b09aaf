// F9 on a record: the menu of more functions on the function-key line, and its sub-screens
// Preferences (form "KWPM21"), System fields (form "SYSTEM") and Auto letter (form "KWPM20").
//
// Reports, Letters and Other programs, and DOS commands, say that they are not available in this
// version. After each choice the page's form is drawn again with the record.
#include <array>
#include <cstdio>
#include <string>

#include "layouts/contact.h"
#include "records/contacts/access_rule.h"
#include "records/contacts/contact_forms.h"
#include "records/contacts/contact_preferences.h"
#include "records/contacts/contact_screen_state.h"
#include "records/contacts/more_keys_menu.h"
#include "records/contacts/preferences_screen.h"
#include "screen/editor/form_drawing.h"
#include "screen/editor/form_editor.h"
#include "screen/editor/form_navigation.h"
#include "screen/editor/form_values.h"
#include "screen/editor/text_entry.h"
#include "screen/output/messages.h"
#include "screen/output/wait_key.h"
#include "screen/output/screen_context.h"
#include "screen/windows/pick_list.h"
#include "store/check_io.h"
#include "store/file_paths.h"
#include "store/record_file.h"

namespace records {
namespace {

namespace c = contact_rec;
using terminal::Key;

// Offers the extra functions of F9 and runs their forms on the record shown. more_functions gives
// run_more_keys a key table and a callback that answers true for the keys it handles.
// system_fields and auto_letter load a form from the control file into the shared form buffer,
// which replaces the page's form, so show_record draws the page again when the menu ends.
// auto_letter edits the working record in place and keeps the old letter name to put back. The
// table runs from F1 to F10, so its order decides which key each label belongs to.
constexpr MoreKeys kMoreKeys{{{"Help        ", "FK-301"},
                              {"Preferences ", "FK-325"},
                              {"System Flds", "FK-293"},
                              {"DOS Commands", "FK-003"},
                              {"Auto Letter", "FK-294"},
                              {"Reports", "FK-295"},
                              {"Letters", "FK-296"},
                              {"Other Progs", "FK-298"},
                              {"Orig F-Keys", ""},
                              {"", ""}}};

constexpr std::size_t kLetterKey = 7;
// The description follows the two-byte length word and a seven-byte key, 2 + 7 = 9.
constexpr bytes::Field kLetterDescription{9, 30};
constexpr int kLetterDescriptionRow = 8, kLetterDescriptionColumn = 36;
// The trailing spaces wipe out a longer description shown before.
constexpr std::string_view kLetterNotFound = "Letter not found                ";
constexpr int kLetterField = 2;
constexpr int kChoiceRow = 19, kChoiceColumn = 20;

}  // namespace

void ContactScreen::more_functions() {
  MoreKeys keys = kMoreKeys;
  // Index 3 is F4, DOS Commands; its label is emptied in a copy, since the table itself is
  // constant.
  if (session_.dos_commands_allowed == 0) keys[3] = {};
  run_more_keys(keys, [this](Key key) {
    switch (key) {
      case terminal::kF2: preferences(); return true;
      case terminal::kF3: system_fields(); return true;
      case terminal::kF5: auto_letter(); return true;
      case terminal::kF4:
      case terminal::kF6:
      case terminal::kF7:
      case terminal::kF8:
        screen::message_box(kMsgNotAvailable);
        return true;
      default:
        return false;
    }
  });
  show_record();
}

void ContactScreen::preferences() { edit_preferences(session_, control_); }

void ContactScreen::system_fields() {
  if (company_mode()) {
    company_system_fields();
    return;
  }
  std::vector<std::uint8_t> form;
  // Without the form nothing is drawn or changed, and control returns to the menu.
  if (read_control_form(control_, "SYSTEM", form) != 0) return;
  load_into_form_buffer(form);
  // The label is set after the load, which fills the buffer it belongs to.
  screen::form_buffer().set_label(7, "Lookup");
  screen::RecordPointers records{working_, count_text_};
  screen::draw_form();
  screen::show_values(0, screen::kToLastField, records);
  // A contact database keeps no company link: nothing here can be changed.
  screen::message_box(kMsgPressAKey);
}

void ContactScreen::auto_letter() {
  std::vector<std::uint8_t> form;
  if (read_control_form(control_, "KWPM20", form) != 0) return;
  int letters = 0;
  // A session without a letters directory of its own uses the letters beside the database.
  const std::string letters_dir = session_.letters_directory.empty() ? session_.database_directory : session_.letters_directory;
  std::int16_t status = store::open_file(letters, store::join_path(letters_dir, "P5.DAT"), recmgr::kOpenReadOnly);
  // A file that is already open counts as success; other nonzero statuses go to check_io, and the
  // function ends if that reports a failure.
  if (status != store::kAlreadyOpen && store::check_io("open p5.dat", letters, status) != 0) return;
  load_into_form_buffer(form);
  // This has to be a copy of the text, because the form and the pick lists write straight into the
  // working record.
  const std::string before(bytes::raw_text(working_, c::auto_letter));
  screen::RecordPointers records{working_, count_text_};
  screen::draw_form();
  screen::show_values(0, screen::kToLastField, records);
  screen::Context& ui = screen::ui();
  // Looks up the letter named in the working record and shows its description, so it has to run
  // again after each change of the name.
  auto show_description = [&] {
    std::string text(kLetterNotFound);
    const std::string name(bytes::raw_text(working_, c::auto_letter));
    if (name.find_first_not_of(' ') == std::string::npos) {
      // A blank name shows spaces as wide as the message, which erases the previous text instead
      // of reporting a missing letter.
      text.assign(kLetterNotFound.size(), ' ');
    } else {
      std::vector<std::uint8_t> record(1024, 0);
      // A read that fails for whatever reason leaves the not-found text in place and is not passed
      // to check_io.
      if (store::read_record(letters, "L" + name, record) == 0) text = std::string(bytes::raw_text(record, kLetterDescription));
    }
    ui.cells->write_text(kLetterDescriptionRow, kLetterDescriptionColumn, text, ui.colours.on_fill(ui.colours.highlight));
  };
  show_description();
  int current = kLetterField;
  bool save_it = false;
  // Only Esc and F10 end the loop; other keys fall through to the redraw at its end.
  for (;;) {
    int left = 0, next = 0;
    const Key key = screen::edit_form(0, 0, current, left, next, records);
    if (key == terminal::kEsc) break;
    if (key == terminal::kF10) {
      save_it = true;
      break;
    }
    if (key == terminal::kF2) {
      // The emptied name is shown by the redraw below, together with a blank description.
      bytes::set_text(working_, c::auto_letter, "");
    } else if (key == terminal::kF7) {
      ui.cells->clear({kChoiceRow - 2, 20, 3, 40}, ui.colours.fill());
      ui.cells->write_text(kChoiceRow - 2, kChoiceColumn, "A. List letters by Letter Name", ui.colours.on_fill(ui.colours.normal));
      ui.cells->write_text(kChoiceRow - 1, kChoiceColumn, "B. List letters by Folders", ui.colours.on_fill(ui.colours.normal));
      ui.cells->write_text(kChoiceRow, kChoiceColumn, "Enter your choice: _", ui.colours.on_fill(ui.colours.normal));
      // The prompt before the underscore is 19 characters long, so the cursor waits on the
      // underscore at column 20 + 19 = 39.
      const Key choice = screen::wait_key(kChoiceRow, kChoiceColumn + 19);
      ui.cells->clear({kChoiceRow - 2, 20, 3, 40}, ui.colours.fill());
      screen::LookupSpec spec;
      spec.file = store::join_path(letters_dir, "P5.DAT");
      spec.prefix = "L";
      spec.description_offset = static_cast<int>(kLetterDescription.offset);
      spec.description_length = static_cast<int>(kLetterDescription.width);
      Key ending = 0;
      // A key other than A or B opens no list and leaves the letter as it is.
      if (choice == 'A' || choice == 'a') {
        // The list receives the field's own bytes inside the working record, so a chosen name
        // needs no copying afterwards.
        screen::pick_from_list(spec, bytes::Bytes(working_.data() + c::auto_letter.offset, c::auto_letter.width),
                               static_cast<int>(c::auto_letter.width), "Letters", ending);
      } else if (choice == 'B' || choice == 'b') {
        screen::LookupSpec folders;
        folders.file = "P3.DAT";
        folders.prefix = "F";
        std::array<std::uint8_t, 9> folder{};
        folder.fill(' ');
        if (screen::pick_from_list(folders, bytes::Bytes(folder), 9, "Folders", ending) != 0 && ending == terminal::kEnter)
          screen::pick_from_list(spec, bytes::Bytes(working_.data() + c::auto_letter.offset, c::auto_letter.width),
                                 static_cast<int>(c::auto_letter.width), "Letters Folder", ending);
      }
    }
    screen::show_values(0, screen::kToLastField, records);
    show_description();
    // Only a move key goes on to the next field; after F2 or F7 the cursor stays where the user
    // was.
    current = screen::is_move_key(key) ? next : left;
  }
  // The old name comes back after Esc and also after F10 by a user who may not change the letter.
  // It is restored before the save, so that save_contact does not take the letter for a change.
  if (!save_it || !may_change_auto_letter(user_)) bytes::set_text(working_, c::auto_letter, before);
  // The save covers the whole working record, so edits made on the page before F9 are written too,
  // and the record stays on the screen.
  if (save_it) save(false);
}

}  // namespace records
