// The printer set-up screen (see printer_setup.h).
#include "devices/printer_setup.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "store/data_file.h"
#include "devices/form_screen.h"
#include "layouts/printer_layout.h"
#include "layouts/system_files_layout.h"
#include "platform/recmgr/recmgr.h"
#include "platform/terminal/keys.h"
#include "screen/editor/form_editor.h"
#include "screen/editor/form_values.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"
#include "store/check_io.h"
#include "store/file_catalogue.h"
#include "store/record_file.h"

namespace devices {
namespace {

namespace ps = printer_state_rec;
using Record = std::vector<std::uint8_t>;

// The fields of PRINTR, in stored order.
constexpr int kDestinationField = 0;
constexpr int kPrinterField = 1;
constexpr int kFileField = 2;

bool is_port(char d) { return d >= '1' && d < '1' + printer::kPorts; }

// The last field asked for a destination.
int last_field(char d) {
  if (d == ps::kFile) return kFileField;
  if (is_port(d)) return kPrinterField;
  return kDestinationField;
}

void clear_hints() {
  screen::Context& ui = screen::ui();
  for (int row : {kHintRow1, kHintRow2}) ui.cells->clear({row, kHintColumn, 1, kHintWidth}, ui.colours.fill());
}

void show_hints(char d) {
  clear_hints();
  screen::Context& ui = screen::ui();
  const std::uint8_t attr = ui.colours.on_fill(ui.colours.normal);
  // A hint keeps to its 60 columns, so that clearing it leaves nothing behind.
  auto hint = [&](int row, const std::string& text) {
    ui.cells->write_text(row, kHintColumn, std::string_view(text).substr(0, kHintWidth), attr);
  };
  if (is_port(d)) {
    const std::string where = printer::describe(printer::port_setting(output_setup().ports, d - '0'));
    hint(kHintRow1, screen::message_text(kMsgPortPrintsTo, {d, where}));
  } else if (d == ps::kFile) {
    hint(kHintRow2, screen::message_text(kMsgAppendHint));
  }
}

// PARM.SYS for update. A file the caller has open read-only is closed and opened again for
// writing, and stays open that way when the set-up ends (under the same number, the first free one,
// which its closing just freed), so the caller's file number still reads PARM.SYS; the main loop
// closes it after the function, as every file.
std::unique_ptr<store::DataFile> open_parameters() {
  auto file = std::make_unique<store::DataFile>(store::catalogue::kParameterFile, recmgr::kOpenNormal, "open parm.sys");
  const store::OpenFileBlock* block = store::file_block(file->number());
  if (file->open_status() != store::kAlreadyOpen || block == nullptr || block->open_mode != recmgr::kOpenReadOnly)
    return file;
  const int number = file->number();
  file.reset();  // a file open already is left as it is by the guard
  store::check_io("close parm.sys", number, store::close_file(number));
  int again = 0;
  store::check_io("open parm.sys", again, store::open_file(again, store::catalogue::kParameterFile, recmgr::kOpenNormal));
  // Open already now: the guard uses it and leaves it open.
  return std::make_unique<store::DataFile>(store::catalogue::kParameterFile, recmgr::kOpenNormal, "open parm.sys");
}

// A port digit was chosen: its default printer, when the port has one and no name is typed.
void offer_default_printer(store::DataFile& parm, char d, bytes::Bytes state) {
  if (!bytes::text(state, ps::printer_name).empty()) return;
  if (!parm.has(port_rec::key(d - '0'))) return;
  Record system;
  if (!parm.read(core::parm_rec::kSystemKey, system)) return;
  bytes::set_text(state, ps::printer_name, bytes::text(system, port_names_rec::name(d - '0')));
}

void set_plain_controls(bytes::Bytes state) {
  std::fill(state.begin() + 1, state.end(), std::uint8_t{0});
  bytes::set_text(state, ps::after_destination, "");
  bytes::set_text(state, {ps::control(ps::kEndOfPage).offset, 1}, "\f");
  bytes::set_text(state, {ps::control(ps::kEndOfLine).offset, 2}, "\r\n");
}

// Entry k of the user's preferences becomes the start of the state, when it is not blank.
void take_preference(store::DataFile& parm, int kind, bytes::Bytes state) {
  if (kind < 0 || kind >= preferences_rec::kEntries) return;
  Record prefs;
  if (!parm.read(preferences_rec::key(output_setup().rep_code), prefs)) return;
  const bytes::Field entry = preferences_rec::entry(kind);
  if (!bytes::fits(prefs, entry.offset, entry.width)) return;
  const auto first = prefs.begin() + static_cast<std::ptrdiff_t>(entry.offset);
  if (std::all_of(first, first + static_cast<std::ptrdiff_t>(entry.width), [](std::uint8_t c) { return c == ' ' || c == 0; }))
    return;
  std::copy(first, first + static_cast<std::ptrdiff_t>(entry.width), state.begin());
}

void store_preference(store::DataFile& parm, int kind, bytes::ConstBytes state) {
  if (kind < 0 || kind >= preferences_rec::kEntries) return;
  const std::string key = preferences_rec::key(output_setup().rep_code);
  Record prefs;
  if (!parm.read(key, prefs)) {
    prefs.assign(preferences_rec::kSize, ' ');
    bytes::put_u16(prefs, 0, static_cast<std::uint16_t>(preferences_rec::kSize));
    bytes::set_text(prefs, {2, key.size()}, key);
  }
  prefs.resize(std::max(prefs.size(), preferences_rec::kSize), ' ');
  bytes::put_u16(prefs, 0, static_cast<std::uint16_t>(std::max<std::size_t>(bytes::get_u16(prefs, 0), preferences_rec::kSize)));
  const bytes::Field entry = preferences_rec::entry(kind);
  std::copy(state.begin(), state.begin() + static_cast<std::ptrdiff_t>(entry.width),
            prefs.begin() + static_cast<std::ptrdiff_t>(entry.offset));
  prefs.resize(bytes::get_u16(prefs, 0));
  store::check_io("kwrite", parm.number(), store::write_record(parm.number(), key, prefs));
}

// Takes the printer definition into the state; false (message 44) when there is none.
bool take_definition(store::DataFile& parm, bytes::Bytes state) {
  const std::string name(bytes::text(state, ps::printer_name));
  Record def;
  if (name.empty() || !parm.read(printer_definition_rec::key(name), def)) {
    screen::message_box(kMsgNoPrinterDefinition, {name});
    std::fill(state.begin() + static_cast<std::ptrdiff_t>(ps::kControls), state.end(), std::uint8_t{0});
    return false;
  }
  def.resize(printer_definition_rec::kSize, 0);
  state[ps::status_test.offset] = def[printer_definition_rec::status_test.offset];
  std::copy(def.begin() + static_cast<std::ptrdiff_t>(printer_definition_rec::controls.offset), def.end(),
            state.begin() + static_cast<std::ptrdiff_t>(ps::kControls));
  return true;
}

}  // namespace

int printer_setup(int kind) {
  bytes::Bytes state = printer_state();
  FormScreen form(kPrinterForm);
  if (!form.loaded()) return terminal::kEsc;
  const std::unique_ptr<store::DataFile> parm = open_parameters();
  if (!parm->is_open()) return terminal::kEsc;
  take_preference(*parm, kind, state);

  char shown = static_cast<char>(state[ps::destination.offset]);
  if (is_port(shown)) offer_default_printer(*parm, shown, state);
  const screen::RecordPointers records{state, {}, {}, {}};
  screen::show_values(0, screen::kToLastField, records);
  show_hints(shown);
  int current = kDestinationField;
  for (;;) {
    int left = 0, next = 0;
    const terminal::Key key = screen::edit_form(0, last_field(shown), current, left, next, records);
    const char d = static_cast<char>(state[ps::destination.offset]);
    if (d != shown) {
      bytes::set_text(state, ps::after_destination, "");
      if (d == ps::kScreen || d == ps::kEmail) set_plain_controls(state);
      if (is_port(d)) offer_default_printer(*parm, d, state);
      screen::show_values(0, screen::kToLastField, records);
      show_hints(d);
      shown = d;
      if (is_port(d) && key != terminal::kF9 && key != terminal::kEsc && key != terminal::kF10) {
        current = kPrinterField;
        continue;
      }
    }
    if (key == terminal::kEsc || key == terminal::kF10) return key;
    if (key != terminal::kF9) {
      current = std::min(next, last_field(d));
      continue;
    }
    if (d == ' ' || d == 0) continue;
    if (d == ps::kScreen || d == ps::kEmail) {
      set_plain_controls(state);
    } else {
      if (!take_definition(*parm, state)) {
        form.highlight_go_on();
        current = kPrinterField;
        continue;
      }
      if (d == ps::kFile && bytes::text(state, ps::file_name).empty()) {
        screen::message_box(kMsgNoFileName);
        form.highlight_go_on();
        current = kFileField;
        continue;
      }
    }
    store_preference(*parm, kind, state);
    return key;
  }
}

}  // namespace devices
