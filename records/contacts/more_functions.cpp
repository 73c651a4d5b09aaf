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
#include "screen/editor/form_drawing.h"
#include "screen/editor/form_editor.h"
#include "screen/editor/form_navigation.h"
#include "screen/editor/form_values.h"
#include "screen/editor/text_entry.h"
#include "screen/output/function_key_line.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"
#include "screen/output/wait_key.h"
#include "screen/windows/help_pages.h"
#include "screen/windows/pick_list.h"
#include "store/check_io.h"
#include "store/file_paths.h"
#include "store/record_file.h"

namespace records {
namespace {

namespace c = contact_rec;
using terminal::Key;

struct MenuKey {
  std::string_view label, help_id;
};
constexpr std::array<MenuKey, 10> kMoreKeys{{{"Help        ", "FK-301"},
                                             {"Preferences ", "FK-325"},
                                             {"System Flds", "FK-293"},
                                             {"DOS Commands", "FK-003"},
                                             {"Auto Letter", "FK-294"},
                                             {"Reports", "FK-295"},
                                             {"Letters", "FK-296"},
                                             {"Other Progs", "FK-298"},
                                             {"Orig F-Keys", ""},
                                             {"", ""}}};

void draw_more_keys(bool dos_allowed) {
  std::array<std::string_view, 10> labels{};
  for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = kMoreKeys[i].label;
  if (!dos_allowed) labels[3] = "";
  screen::draw_function_key_line(labels);
}

// The preferences text: five colours of two digits, salutation, dialling, port, follow-up rule,
// letter logging.
constexpr std::size_t kPreferencesSize = 20;
constexpr std::string_view kMonoColours = "0000000007";
constexpr std::string_view kColourColours = "1411151301";

bool two_digits(std::string_view s, int& out) {
  if (s.size() != 2) return false;
  int v = 0;
  for (char ch : s) {
    if (ch == ' ') ch = '0';
    if (ch < '0' || ch > '9') return false;
    v = v * 10 + (ch - '0');
  }
  out = v;
  return true;
}

constexpr std::size_t kLetterKey = 7;
constexpr bytes::Field kLetterDescription{9, 30};
constexpr int kLetterDescriptionRow = 8, kLetterDescriptionColumn = 36;
constexpr std::string_view kLetterNotFound = "Letter not found                ";
constexpr int kLetterField = 2;
constexpr int kChoiceRow = 19, kChoiceColumn = 20;

}  // namespace

void ContactScreen::more_functions() {
  const bool dos_allowed = session_.dos_commands_allowed != 0;
  for (;;) {
    draw_more_keys(dos_allowed);
    const Key key = screen::wait_key(23, 79);
    if (key == terminal::kEsc || key == terminal::kF9) break;
    if (key == terminal::kF1) {
      screen::show_help(kMoreKeys[0].help_id);
      continue;
    }
    if (key >= terminal::kShiftF1 && key <= terminal::kShiftF10) {
      const std::size_t n = static_cast<std::size_t>((key - terminal::kShiftF1) >> 8);
      if (!kMoreKeys[n].help_id.empty()) screen::show_help(kMoreKeys[n].help_id);
      continue;
    }
    switch (key) {
      case terminal::kF2: preferences(); break;
      case terminal::kF3: system_fields(); break;
      case terminal::kF4:
        if (!dos_allowed) continue;
        screen::message_box(kMsgNotAvailable);
        break;
      case terminal::kF5: auto_letter(); break;
      case terminal::kF6:
      case terminal::kF7:
      case terminal::kF8:
        screen::message_box(kMsgNotAvailable);
        break;
      default:
        continue;
    }
    break;
  }
  show_record();
}

void ContactScreen::preferences() {
  std::vector<std::uint8_t> form;
  if (read_control_form(control_, "KWPM21", form) != 0) return;
  load_into_form_buffer(form);
  const core::SessionColours& col = session_.colours;
  char text[64];
  const ContactPreferences& p = contact_preferences();
  std::snprintf(text, sizeof text, "%2d%2d%2d%2d%2d%c%c%c%c%c", col.normal % 100, col.frame % 100, col.highlight % 100,
                col.message % 100, col.background % 100, salutation_style(session_) == SalutationStyle::formal ? 'F' : 'I',
                dialling_enabled(session_) ? 'Y' : 'N', p.modem_port == '2' ? '2' : '1', p.follow_up_rule,
                p.log_letters ? 'Y' : 'N');
  std::vector<std::uint8_t> values(text, text + kPreferencesSize);
  screen::RecordPointers records{values};
  screen::draw_form();
  screen::show_values(0, screen::kToLastField, records);
  int current = 0;
  for (;;) {
    int left = 0, next = 0;
    const Key key = screen::edit_form(0, 0, current, left, next, records);
    if (key == terminal::kEsc) return;
    if (key == terminal::kF3 || key == terminal::kF4) {
      bytes::set_text(values, {0, 10}, key == terminal::kF3 ? kMonoColours : kColourColours);
      screen::show_values(0, screen::kToLastField, records);
      current = left;
      continue;
    }
    if (key == terminal::kF10) break;
    current = screen::is_move_key(key) ? next : left;
  }
  // Colours outside what a cell's attribute can hold keep the value in use.
  std::array<int, 5> colours{};
  bool good = true;
  for (std::size_t i = 0; i < colours.size(); ++i) good = good && two_digits(bytes::raw_text(values, {2 * i, 2}), colours[i]);
  if (good && colours[0] <= core::kMaxForeground && colours[1] <= core::kMaxForeground &&
      colours[2] <= core::kMaxForeground && colours[3] <= core::kMaxForeground && colours[4] <= core::kMaxBackground) {
    core::SessionColours& s = session_.colours;
    s.normal = static_cast<std::uint16_t>(colours[0]);
    s.frame = static_cast<std::uint16_t>(colours[1]);
    s.highlight = static_cast<std::uint16_t>(colours[2]);
    s.message = static_cast<std::uint16_t>(colours[3]);
    s.background = static_cast<std::uint16_t>(colours[4]);
    s.fill = static_cast<std::uint16_t>(colours[4] * 16);
    screen::Attributes& a = screen::ui().colours;
    a.normal = static_cast<std::uint8_t>(s.normal);
    a.frame = static_cast<std::uint8_t>(s.frame);
    a.highlight = static_cast<std::uint8_t>(s.highlight);
    a.message = static_cast<std::uint8_t>(s.message);
    a.background = static_cast<std::uint8_t>(s.background);
  }
  set_salutation_style(session_, values[10] == 'F' ? SalutationStyle::formal : SalutationStyle::informal);
  set_dialling(session_, values[11] != 'N');
  ContactPreferences& prefs = contact_preferences();
  prefs.modem_port = values[12] == '2' ? '2' : '1';
  if (values[13] >= '0' && values[13] <= '9') prefs.follow_up_rule = static_cast<char>(values[13]);
  prefs.log_letters = values[14] != 'N';
}

void ContactScreen::system_fields() {
  std::vector<std::uint8_t> form;
  if (read_control_form(control_, "SYSTEM", form) != 0) return;
  load_into_form_buffer(form);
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
  const std::string letters_dir = session_.letters_directory.empty() ? session_.database_directory : session_.letters_directory;
  std::int16_t status = store::open_file(letters, store::join_path(letters_dir, "P5.DAT"), recmgr::kOpenReadOnly);
  if (status != store::kAlreadyOpen && store::check_io("open p5.dat", letters, status) != 0) return;
  load_into_form_buffer(form);
  const std::string before(bytes::raw_text(working_, c::auto_letter));
  screen::RecordPointers records{working_, count_text_};
  screen::draw_form();
  screen::show_values(0, screen::kToLastField, records);
  screen::Context& ui = screen::ui();
  auto show_description = [&] {
    std::string text(kLetterNotFound);
    const std::string name(bytes::raw_text(working_, c::auto_letter));
    if (name.find_first_not_of(' ') == std::string::npos) {
      text.assign(kLetterNotFound.size(), ' ');
    } else {
      std::vector<std::uint8_t> record(1024, 0);
      if (store::read_record(letters, "L" + name, record) == 0) text = std::string(bytes::raw_text(record, kLetterDescription));
    }
    ui.cells->write_text(kLetterDescriptionRow, kLetterDescriptionColumn, text, ui.colours.on_fill(ui.colours.highlight));
  };
  show_description();
  int current = kLetterField;
  bool save_it = false;
  for (;;) {
    int left = 0, next = 0;
    const Key key = screen::edit_form(0, 0, current, left, next, records);
    if (key == terminal::kEsc) break;
    if (key == terminal::kF10) {
      save_it = true;
      break;
    }
    if (key == terminal::kF2) {
      bytes::set_text(working_, c::auto_letter, "");
    } else if (key == terminal::kF7) {
      ui.cells->clear({kChoiceRow - 2, 20, 3, 40}, ui.colours.fill());
      ui.cells->write_text(kChoiceRow - 2, kChoiceColumn, "A. List letters by Letter Name", ui.colours.on_fill(ui.colours.normal));
      ui.cells->write_text(kChoiceRow - 1, kChoiceColumn, "B. List letters by Folders", ui.colours.on_fill(ui.colours.normal));
      ui.cells->write_text(kChoiceRow, kChoiceColumn, "Enter your choice: _", ui.colours.on_fill(ui.colours.normal));
      const Key choice = screen::wait_key(kChoiceRow, kChoiceColumn + 19);
      ui.cells->clear({kChoiceRow - 2, 20, 3, 40}, ui.colours.fill());
      screen::LookupSpec spec;
      spec.file = store::join_path(letters_dir, "P5.DAT");
      spec.prefix = "L";
      spec.description_offset = static_cast<int>(kLetterDescription.offset);
      spec.description_length = static_cast<int>(kLetterDescription.width);
      Key ending = 0;
      if (choice == 'A' || choice == 'a') {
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
    current = screen::is_move_key(key) ? next : left;
  }
  if (!save_it || !may_change_auto_letter(user_)) bytes::set_text(working_, c::auto_letter, before);
  if (save_it) save(false);
}

}  // namespace records
