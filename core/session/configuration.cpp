// Reading and writing the system configuration (see configuration.h).
#include "core/session/configuration.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "core/databases/database_settings.h"
#include "layouts/volume_records.h"
#include "platform/os/dos_path.h"
#include "store/check_io.h"
#include "store/data_file.h"
#include "store/file_catalogue.h"
#include "store/record_file.h"

namespace core {
namespace {

namespace cat = store::catalogue;
using Record = std::vector<std::uint8_t>;

std::string trimmed_text(const Record& rec, Field f) { return std::string(bytes::text(rec, f)); }

// A modem string: trailing blanks removed, then a carriage return.
std::string modem_string(const Record& rec, Field f) { return trimmed_text(rec, f) + "\r"; }

// Looks through the kEntries fixed-size entries of one user record. The code is cut to the field's
// width and compared with the field's raw bytes, so case and padding count. The first match in the
// record wins, and no match leaves session.user_name as it was.
void take_user_name(const Record& rec, std::string_view rep_code, SessionState& session) {
  const std::string_view wanted = rep_code.substr(0, user_rec::rep_code.width);
  for (std::size_t i = 0; i < user_rec::kEntries; ++i) {
    const std::size_t entry = user_rec::kFirstEntry + i * user_rec::kEntrySize;
    const auto e = std::span<const std::uint8_t>(rec).subspan(entry, user_rec::kEntrySize);
    if (bytes::raw_text(e, user_rec::rep_code) == wanted) {
      session.user_name = std::string(bytes::c_text(e, user_rec::user_name));
      return;
    }
  }
}

}  // namespace

void read_system_settings(const SessionState& session, SystemSettings& settings) {
  Record rec(parm_rec::kBufferSize);
  {
    store::DataFile parm(cat::kParameterFile, recmgr::kOpenReadOnly, "open parm.sys");
    if (parm.read(parm_rec::kSystemKey, rec)) {
      for (std::size_t port = 0; port < parm_rec::kPrinterPorts; ++port) {
        // The port names lie back to back, so port 2 starts two name widths after kPrinterNames.
        settings.printer_names[port] = std::string(bytes::text(
            rec, Field{parm_rec::kPrinterNames + port * parm_rec::kPrinterNameWidth, parm_rec::kPrinterNameWidth}));
      }
      settings.word_processor_kind = static_cast<char>(rec[parm_rec::word_processor_kind.offset]);
      settings.word_processor = trimmed_text(rec, parm_rec::word_processor);
      settings.letter_directory = trimmed_text(rec, parm_rec::letter_directory);
      // The separator is added only to a directory that was given; an empty one must stay empty,
      // since a lone backslash would mean the root directory.
      if (!settings.letter_directory.empty()) settings.letter_directory += '\\';
      // A field holding LTR becomes ".LTR"; a blank field leaves just the dot, which the next line
      // clears so that empty means no extension.
      settings.letter_extension = "." + trimmed_text(rec, parm_rec::letter_extension);
      if (settings.letter_extension == ".") settings.letter_extension.clear();
      settings.typist_option = static_cast<char>(rec[parm_rec::typist_option.offset]);
    }
  }
  // For any other database the control record in settings is left as the caller passed it.
  if (company_database(session)) {
    Record control(volume_rec::kBufferSize);
    store::DataFile volume(cat::kVolumeFile, recmgr::kOpenReadOnly, "volume.sys");
    if (volume.read(volume_key(volume_rec::kCompanyControlPrefix, session.database_name), control, "read VOL")) {
      // The count is the size of the destination, so kBufferSize must not be smaller than
      // kControlRecordSize.
      std::memcpy(settings.company_control_record.data(), control.data(), settings.company_control_record.size());
    }
  }
}

// The order of the steps matters: the start-up record may replace the database name, and that name
// is the key under which the settings are then looked up in VOLUME.SYS.
void read_configuration(SessionState& s) {
  {
    store::DataFile parm(cat::kParameterFile, recmgr::kOpenReadOnly, "open parm.sys");
    Record rec(parm_rec::kBufferSize);
    if (parm.read(parm_rec::kSystemKey, rec)) {
      std::memcpy(s.option_flags.data(), rec.data() + parm_rec::option_flags.offset, s.option_flags.size());
      // Only a capital N forbids DOS commands; any other byte, a blank or zero included, allows
      // them.
      s.dos_commands_allowed = rec[parm_rec::dos_commands.offset] == 'N' ? 0 : 1;
    }
    if (parm.read(parm_rec::kModemKey, rec)) {
      s.modem_reset = modem_string(rec, parm_rec::modem_reset);
      s.modem_setup = modem_string(rec, parm_rec::modem_setup);
    } else {
      // The defaults are taken as they stand; modem_string, which appends the carriage return, is
      // applied only to strings from the record.
      s.modem_reset = parm_rec::kDefaultModemReset;
      s.modem_setup = parm_rec::kDefaultModemSetup;
    }
    if (parm.read(parm_rec::kStartupKey, rec)) {
      SessionColours& c = s.colours;
      // Same order as the colours array in save_startup_record, two bytes each, so message is read
      // at kColours + 6. Changing one list without the other would swap colours at the next start.
      std::uint16_t* words[] = {&c.normal, &c.frame, &c.highlight, &c.message, &c.background};
      for (std::size_t i = 0; i < 5; ++i) *words[i] = bytes::get_u16(rec, parm_rec::kColours + 2 * i);
      // The colours are a site's choice, but a cell has 16 foreground and 8 background colours.
      for (std::size_t i = 0; i < 4; ++i) *words[i] &= kMaxForeground;
      // A background out of range falls back to 0, whereas the four foreground words above are
      // masked.
      if (c.background > kMaxBackground) c.background = 0;
      // The background goes into the upper four bits of the attribute with foreground 0:
      // background 7 gives 112.
      c.fill = static_cast<std::uint16_t>(c.background * 16);
      s.startup_word = bytes::get_u16(rec, parm_rec::kStartupWord);
      s.database_name = std::string(bytes::raw_text(rec, parm_rec::database_name));
      // Zero bytes become blanks, so a name padded either way has the same form when it is used in
      // keys and comparisons.
      for (char& ch : s.database_name) {
        if (ch == '\0') ch = ' ';
      }
    }
  }
  {
    store::DataFile volume(cat::kVolumeFile, recmgr::kOpenReadOnly, "volume.sys");
    Record rec(volume_rec::kBufferSize);
    // A fresh start that finds no settings for the database keeps the ones from the hand-off file.
    if (volume.read(volume_key(volume_rec::kSettingsPrefix, s.database_name), rec)) {
      take_database_settings(rec, 1, s);
    }
  }
  if (std::string_view(s.rep_code).substr(0, 3) != kNoUsers) {
    store::DataFile menu(cat::kMenuFile, recmgr::kOpenReadOnly, "open menu.sys");
    Record rec(user_rec::kRecordSize);
    // The keys are single bytes of value 0 and 1. The view is built with an explicit length
    // because a zero byte taken as a C string would be an empty key.
    for (const char key : {'\0', '\1'}) {
      // A later record's match replaces an earlier one's.
      if (menu.read(std::string_view(&key, 1), rec)) take_user_name(rec, s.rep_code, s);
    }
  }
}

void save_startup_record(const SessionState& s) {
  // The record starts as zeros, so bytes that no line below sets are written as zero.
  Record rec(parm_rec::kStartupLength, 0);
  bytes::set_record_length_word(rec, static_cast<std::uint16_t>(parm_rec::kStartupLength));
  // The key follows the two-byte length word, hence offset 2.
  std::memcpy(rec.data() + 2, parm_rec::kStartupKey.data(), parm_rec::kStartupKey.size());
  const std::uint16_t colours[] = {s.colours.normal, s.colours.frame, s.colours.highlight, s.colours.message,
                                   s.colours.background};
  for (std::size_t i = 0; i < 5; ++i) bytes::put_u16(rec, parm_rec::kColours + 2 * i, colours[i]);
  bytes::set_text(rec, parm_rec::database_name, s.database_name);
  // The cast to an unsigned byte prevents sign extension: a key held as -23 is stored as 233, not
  // as 65513.
  bytes::put_u16(rec, parm_rec::kListKey, static_cast<std::uint8_t>(s.default_list_key));
  bytes::put_u16(rec, parm_rec::kStartupWord, s.startup_word);

  store::DataFile parm(cat::kParameterFile, recmgr::kOpenNormal, "open parm.sys");
  // Without an open file nothing is written, and the start-up settings on disk stay as they were.
  if (!parm.is_open()) return;
  store::check_io("write", parm.number(), store::write_record(parm.number(), parm_rec::kStartupKey, rec));
  parm.close("close parm.sys");
}

// The table starts as all zeros, so a missing file, whose first getline fails, gives a table that
// maps nothing.
PrinterTable load_printer_table(std::string_view file_name) {
  PrinterTable table{};
  std::ifstream in(os::linux_path(file_name), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // "<character>=<decimal byte>"; a line of any other shape, or a byte that is not 1-255, is
    // passed over rather than wrapped into some other character.
    if (line.size() < 3 || line[1] != '=') continue;
    // As a plain char a byte of 128 or above could be negative; unsigned, it can be range-checked
    // and used as an index.
    const auto c = static_cast<unsigned char>(line[0]);
    const char* first = line.data() + 2;
    const char* last = line.data() + line.size();
    while (first != last && (*first == ' ' || *first == '\t')) ++first;
    int value = 0;
    // from_chars skips no blanks itself, hence the loop above. It stops at the first character
    // that is not a digit, so a carriage return at the line's end does no harm.
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc{} || end == first) continue;
    if (value < 1 || value > 255 || c < 128) continue;
    // Byte 130 followed by "=65" sets table[130] to 65; a later line for the same character
    // overrides it.
    table[c] = static_cast<std::uint8_t>(value);
  }
  return table;
}

}  // namespace core
