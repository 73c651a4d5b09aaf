// The output channel (see output_channel.h).
#include "devices/output_channel.h"

#include <memory>

#include "core/session/session_state.h"
#include "devices/email_envelope.h"
#include "devices/printer_table.h"
#include "layouts/printer_layout.h"
#include "platform/bytes/text.h"
#include "platform/os/dos_path.h"
#include "platform/printer/printer_port.h"
#include "platform/terminal/keys.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"

namespace devices {
namespace {

namespace ps = printer_state_rec;

constexpr int kFirstRow = 4;
constexpr int kLastRow = 20;
constexpr int kFirstColumn = 1;
constexpr int kLastColumn = 78;
constexpr std::string_view kJobTitle = "Vendalo 3";

// The single print in progress. open and stopped are independent: a stopped print stays open until
// close_output, and a print can be stopped without having opened. sink stays null for the screen.
struct Channel {
  OutputSetup setup;
  std::array<std::uint8_t, ps::kSize> own_state{};
  PrinterTable table = printer_table(DriverTable{});
  std::unique_ptr<printer::OutputSink> sink;
  bool open = false;
  bool screen = false;  // the text goes to rows 4 to 20
  bool stopped = false;
  int row = kFirstRow;
  int column = kFirstColumn;
};

Channel& channel() {
  static Channel c;
  return c;
}

char destination() { return static_cast<char>(printer_state()[ps::destination.offset]); }

// The upper bound follows kPorts: with three ports '1' to '3' pass and '4' does not.
bool is_port(char d) { return d >= '1' && d < '1' + printer::kPorts; }

// The control string's bytes, up to its first NUL.
std::string_view control_bytes(int n) {
  // A number out of range gives an empty string, which send_bytes ignores.
  if (n < 0 || n >= ps::kControlCount) return {};
  return bytes::c_text(printer_state(), ps::control(n));
}

void clear_work_area() {
  screen::Context& ui = screen::ui();
  ui.cells->clear({kFirstRow, kFirstColumn, kLastRow - kFirstRow + 1, kLastColumn - kFirstColumn + 1}, ui.colours.fill());
}

// Bytes to the printer or file; a write that is not taken whole stops the print.
void send_bytes(std::string_view data) {
  Channel& c = channel();
  // Once stopped, later calls fall out here, so a failed write shows its message once and a
  // cancelled print gets no more bytes.
  if (c.stopped || !c.sink || data.empty()) return;
  const auto* p = reinterpret_cast<const std::uint8_t*>(data.data());
  if (!c.sink->write({p, data.size()})) {
    c.stopped = true;
    screen::message_box(kMsgWriteFailed);
  }
}

// The screen is full or a page ends: wait, then start again at the top.
void next_screen() {
  Channel& c = channel();
  // Esc sets the stop flag, but the area is still cleared and the position reset, so the screen is
  // left the same way on either answer.
  if (screen::message_box(kMsgNextScreen) == terminal::kEsc) c.stopped = true;
  clear_work_area();
  c.row = kFirstRow;
  c.column = kFirstColumn;
}

void set_plain_controls(bytes::Bytes state) {
  // Clears from the first control string to the end of the state; destination and names before it
  // stay. It must come before the two strings are set, or it would wipe them.
  std::fill(state.begin() + static_cast<std::ptrdiff_t>(ps::kControls), state.end(), std::uint8_t{0});
  bytes::set_text(state, {ps::control(ps::kEndOfPage).offset, 1}, "\f");
  bytes::set_text(state, {ps::control(ps::kEndOfLine).offset, 2}, "\r\n");
}

// Answers 1 so that open_output can return the call directly. The flag is set first, so callers
// that ignore the answer still see a stopped print.
int open_failed(int message, std::initializer_list<screen::MessageArg> args) {
  channel().stopped = true;
  screen::message_box(message, args);
  return 1;
}

int file_message(printer::OpenError e) {
  switch (e) {
    case printer::OpenError::kIsDirectory: return kMsgFileIsDirectory;
    case printer::OpenError::kNoDirectory: return kMsgFileNoDirectory;
    case printer::OpenError::kNotAllowed: return kMsgFileNotAllowed;
    default: return kMsgFileNotOpened;
  }
}

// The name of the state's file, without the ">>" that asks for appending.
std::string file_name_of(bytes::ConstBytes state, bool& append) {
  std::string name(bytes::c_text(state, ps::file_name));
  append = false;
  // The mark is found anywhere in the name and its first occurrence removed, with blanks trimmed
  // afterwards: ">> OUT.TXT" gives "OUT.TXT" with append set. A name of just ">>" ends up empty,
  // which open_output reports as no file name.
  if (auto at = name.find(ps::kAppendMark); at != std::string::npos) {
    append = true;
    name.erase(at, ps::kAppendMark.size());
  }
  return bytes::trimmed(bytes::without_leading_blanks(name));
}

void start_printer_output() {
  send_bytes(control_bytes(ps::kStartFirst));
  send_bytes(control_bytes(ps::kStartSecond));
  send_bytes(control_bytes(ps::kStartThird));
}

}  // namespace

void install_output(const OutputSetup& setup) {
  Channel& c = channel();
  c.setup = setup;
  // A state that is too short is dropped, so printer_state() falls back to the channel's own bytes
  // and its first(kSize) stays within bounds.
  if (c.setup.printer_state.size() < ps::kSize) c.setup.printer_state = {};
  c.table = printer_table(setup.driver_table);
}

void install_output(core::SessionState& session, const DriverTable& driver_table) {
  OutputSetup setup;
  // The channel works on the session's own bytes rather than a copy, so the session has to outlive
  // its use here.
  setup.printer_state = session.printer_state;
  setup.rep_code = session.rep_code.substr(0, 3);
  setup.network = core::network_mode(session);
  setup.ports = printer::load_port_settings();
  setup.driver_table = driver_table;
  install_output(setup);
}

const OutputSetup& output_setup() { return channel().setup; }

bytes::Bytes printer_state() {
  Channel& c = channel();
  if (!c.setup.printer_state.empty()) return c.setup.printer_state.first(ps::kSize);
  return c.own_state;
}

void set_port_settings(const printer::PortSettings& ports) { channel().setup.ports = ports; }

void set_driver_table(const DriverTable& table) {
  channel().setup.driver_table = table;
  // The translation table is derived from the driver table and has to be rebuilt with it;
  // write_text reads only the derived one.
  channel().table = printer_table(table);
}

int open_output() {
  Channel& c = channel();
  // This has to precede clearing the stop flag: close_output reads the flag to decide whether the
  // earlier job is finished or cancelled.
  if (c.open) close_output();
  c.stopped = false;
  c.screen = false;
  c.row = kFirstRow;
  c.column = kFirstColumn;
  const char d = destination();
  printer::OpenError error = printer::OpenError::kNone;
  if (is_port(d)) {
    const printer::PortSetting& port = printer::port_setting(c.setup.ports, d - '0');
    c.sink = printer::open_port(port, kJobTitle, error);
    if (!c.sink) {
      const int message = error == printer::OpenError::kNoDestination ? kMsgNoPrinterForPort
                          : error == printer::OpenError::kNotReachable ? kMsgPrintServerDown
                                                                        : kMsgPortNotOpened;
      return open_failed(message, {d, printer::describe(port)});
    }
  } else if (d == ps::kFile) {
    bool append = false;
    const std::string name = file_name_of(printer_state(), append);
    if (name.empty()) return open_failed(kMsgNoFileName, {});
    c.sink = printer::open_output_file(os::linux_path(name), append, error);
    if (!c.sink) return open_failed(file_message(error), {name});
  } else if (d == ps::kScreen) {
    c.screen = true;
    clear_work_area();
  } else if (d == ps::kEmail) {
    // The envelope puts its message file into c.sink through detail::open_channel_file and reports
    // Esc through detail::set_stopped, so an answer of 1 still needs the check below.
    if (email_envelope() == 0) {
      // No message file: nothing is printed, and later prints go to the screen.
      c.stopped = true;
      c.sink.reset();
      return 1;
    }
    if (c.stopped || !c.sink) {
      // The user left the envelope with Esc: the print is cancelled.
      c.stopped = true;
      c.sink.reset();
      return 0;
    }
    clear_work_area();
  } else {
    // open stays false, so write_text and send_control return at once, while the answer is 0 and
    // the stop flag is clear: the caller's loop runs through without output.
    return 0;  // no destination: nothing to open, nothing to print
  }
  c.open = true;
  // A write that fails here sets the stop flag but the answer is still 0, so callers must also
  // look at output_stopped().
  if (!c.screen) start_printer_output();
  return 0;
}

void send_control(int n) {
  Channel& c = channel();
  if (!c.open || c.stopped) return;
  // On the screen the number itself is acted on and the stored control string is not read; numbers
  // other than end of page and end of line do nothing.
  if (c.screen) {
    if (n == ps::kEndOfPage) {
      next_screen();
    } else if (n == ps::kEndOfLine) {
      c.column = kFirstColumn;
      // Row 20 is still written; the pause comes when its line ends and the row would become 21.
      if (++c.row > kLastRow) next_screen();
    }
    return;
  }
  send_bytes(control_bytes(n));
}

void write_text(std::string_view text) {
  Channel& c = channel();
  if (!c.open || c.stopped || text.empty()) return;
  if (c.screen) {
    screen::Context& ui = screen::ui();
    // From column 70 there is room for 9 characters: a text of 12 shows its first 9 and leaves the
    // column at 79, where room is 0 until the next line.
    const int room = kLastColumn - c.column + 1;
    if (room > 0) {
      const std::string_view shown = text.substr(0, static_cast<std::size_t>(room));
      ui.cells->write_text(c.row, c.column, shown, ui.colours.on_fill(ui.colours.highlight));
    }
    // Past column 78 nothing shows; the column only has to stay past it.
    c.column = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(c.column) + text.size(), kLastColumn + 1));
    return;
  }
  // Only text is translated; control strings go from send_control to send_bytes unchanged, since
  // their high bytes are printer commands.
  send_bytes(translate_for_printer(text, c.table));
}

void write_line(std::string_view text) {
  write_text(text);
  send_control(ps::kEndOfLine);
}

int printer_ready() {
  Channel& c = channel();
  const char d = destination();
  // Answers ready without asking the port when the destination is not a port or its status test is
  // not "1".
  if (!is_port(d) || bytes::raw_text(printer_state(), ps::status_test) != "1") return 0;
  const printer::PortSetting& port = printer::port_setting(c.setup.ports, d - '0');
  // A key other than Esc asks the port again, so the loop ends when the printer is ready or the
  // user gives up.
  for (;;) {
    int message = 0;
    switch (printer::port_state(port)) {
      case printer::PortState::kReady: return 0;
      case printer::PortState::kNotSelected: message = kMsgNotSelected; break;
      case printer::PortState::kOutOfPaper: message = kMsgOutOfPaper; break;
      case printer::PortState::kIoError: message = kMsgPrinterError; break;
    }
    if (screen::message_box(message, {d}) == terminal::kEsc) {
      // With the flag set, a following close_output cancels the job instead of finishing it.
      c.stopped = true;
      return kGaveUp;
    }
  }
}

void close_output() {
  Channel& c = channel();
  if (!c.open) {
    // Drops a sink left behind without a completed open; no end strings are sent and neither
    // finish() nor cancel() is called.
    c.sink.reset();
    return;
  }
  c.open = false;
  if (c.screen) {
    if (!c.stopped) screen::message_box(kMsgEndOfOutput);
    c.screen = false;
    return;
  }
  // Both calls do nothing on a stopped print. If one of them fails it sets the stop flag, which is
  // why the flag is tested after them.
  send_bytes(control_bytes(ps::kEndOfPage));
  send_bytes(control_bytes(ps::kStartFirst));
  // Moved out so that the channel no longer holds the sink while the job is ended and a message
  // may be shown; it is released on return.
  std::unique_ptr<printer::OutputSink> sink = std::move(c.sink);
  if (!sink) return;
  if (c.stopped) {
    sink->cancel();
  } else if (!sink->finish()) {
    // The flag outlives the close, so output_stopped() still tells the caller that the job did not
    // end properly.
    c.stopped = true;
    screen::message_box(kMsgWriteFailed);
  }
}

bool output_stopped() { return channel().stopped; }
void stop_output() { channel().stopped = true; }
bool output_open() { return channel().open; }

void set_file_destination(std::string_view file_name) {
  bytes::Bytes state = printer_state();
  // The whole state is wiped before the name is stored, so file_name must not point into the
  // printer state itself. A ">>" in it is stored as given and interpreted by open_output.
  std::fill(state.begin(), state.end(), std::uint8_t{0});
  state[ps::destination.offset] = static_cast<std::uint8_t>(ps::kFile);
  bytes::set_text(state, ps::printer_name, "");
  bytes::set_text(state, ps::file_name, file_name);
  set_plain_controls(state);
}

void set_screen_destination() {
  bytes::Bytes state = printer_state();
  std::fill(state.begin(), state.end(), std::uint8_t{0});
  state[ps::destination.offset] = static_cast<std::uint8_t>(ps::kScreen);
  set_plain_controls(state);
}

namespace detail {

// Replaces the sink but leaves open false; open_output sets it once the envelope has answered 1.
// The path is used as it stands, without the DOS conversion that file destinations get.
bool open_channel_file(const std::string& path) {
  Channel& c = channel();
  printer::OpenError error = printer::OpenError::kNone;
  c.sink = printer::open_output_file(path, false, error);
  if (!c.sink) {
    screen::message_box(file_message(error), {path});
    return false;
  }
  return true;
}

void set_stopped() { channel().stopped = true; }

}  // namespace detail

}  // namespace devices
