// Reading and writing the session hand-off file (see handoff_file.h).
#include "core/session/handoff_file.h"

#include "core/session/decimal_text.h"
#include "platform/bytes/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

namespace core {
namespace {

namespace h = handoff_rec;
using bytes::Field;

// The reserved text and word the launcher puts at offsets 502 and 550. Nothing reads them; they
// only mark the image as written by this system's launcher.
constexpr std::string_view kLauncherReservedText = "VENDALO 3";
constexpr std::uint16_t kLauncherReservedWord = 3;

constexpr std::string_view kMainRequest = kMainMenu;
constexpr std::string_view kOutputRequest = kOutputMenuName;

// A NUL-terminated text of the field, at most max_chars of it.
std::string read_text(const HandoffImage& image, Field f, std::size_t max_chars) {
  // Limits the text twice: c_text keeps it inside the field, and max_chars can cut it further
  // where the program uses fewer characters than the field is wide.
  std::string_view s = bytes::c_text(image, f);
  return std::string(s.substr(0, std::min(max_chars, s.size())));
}
std::string read_text(const HandoffImage& image, Field f) { return read_text(image, f, f.width); }

// Writes text into the first `written` bytes of the field, NUL-padded, cut when longer. Bytes of the
// field beyond `written` are left alone.
void write_text(HandoffImage& image, Field f, std::string_view value, std::size_t written) {
  // Both limits keep the write inside the field. A value of n or more characters fills all n bytes
  // and leaves no NUL, so a reader has to stop at the width. A shorter one is followed by zeros,
  // so nothing of a longer earlier text remains behind it.
  const std::size_t n = std::min(written, f.width);
  const std::size_t len = std::min(value.size(), n);
  std::memcpy(image.data() + f.offset, value.data(), len);
  std::memset(image.data() + f.offset + len, 0, n - len);
}
void write_text(HandoffImage& image, Field f, std::string_view value) {
  write_text(image, f, value, f.width);
}

// Copies raw characters without looking for a NUL. When the field is narrower than the array, the
// rest of the array keeps what it held before the call.
template <std::size_t N>
void read_chars(const HandoffImage& image, Field f, std::array<char, N>& out) {
  static_assert(N > 0);
  std::memcpy(out.data(), image.data() + f.offset, std::min(N, f.width));
}
template <std::size_t N>
void write_chars(HandoffImage& image, Field f, const std::array<char, N>& in) {
  std::memcpy(image.data() + f.offset, in.data(), std::min(N, f.width));
}

template <std::size_t N>
void read_block(const HandoffImage& image, Field f, std::array<std::uint8_t, N>& out) {
  static_assert(N > 0);
  std::memcpy(out.data(), image.data() + f.offset, std::min(N, f.width));
}
template <std::size_t N>
void write_block(HandoffImage& image, Field f, const std::array<std::uint8_t, N>& in) {
  std::memcpy(image.data() + f.offset, in.data(), std::min(N, f.width));
}

// Reads unsigned. The number of users and the access level go through get_i16 instead, because a
// negative value there must be clamped to the low end and not look like a huge one.
std::uint16_t word(const HandoffImage& image, Field f) { return bytes::get_u16(image, f.offset); }
void put_word(HandoffImage& image, Field f, std::uint16_t v) { bytes::put_u16(image, f.offset, v); }

// The selection text as a selection code, kept within a signed word.
std::int16_t text_to_code(std::string_view s) {
  // Clamping comes before the cast so that a large number cannot wrap round: 40000 becomes 32767,
  // where a bare cast would give -25536.
  const long value = std::clamp<long>(decimal_value(s), std::numeric_limits<std::int16_t>::min(),
                                      std::numeric_limits<std::int16_t>::max());
  return static_cast<std::int16_t>(value);
}

// printf's "%w.ps" of a text: at most p characters, right-justified in w.
std::string right_justified(std::string_view s, std::size_t width, std::size_t precision) {
  // Cutting comes first, so the padding is counted from what is left. "00" with width and
  // precision 3 gives " 00"; a text already as long as the width gets no blanks.
  s = s.substr(0, std::min(precision, s.size()));
  std::string out;
  if (s.size() < width) out.assign(width - s.size(), ' ');
  out.append(s);
  return out;
}

// The value is unsigned, so a word stored as a negative number also lies above kMaxForeground and
// takes the fallback.
std::uint16_t foreground_or(std::uint16_t value, std::uint16_t fallback) {
  return value <= kMaxForeground ? value : fallback;
}

// A stored own-file name may only name a file in the current directory.
bool plain_file_name(const std::string& name) {
  // The name comes out of the file itself and ends in an unlink, so path separators, a drive colon
  // and the directory names "." and ".." are refused. An empty name, as left by a zeroed field, is
  // refused too.
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\:") == std::string::npos;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The open file.

HandoffFile::~HandoffFile() { close(); }

// The source is left with -1, so its destructor closes nothing and the descriptor has a single
// owner.
HandoffFile::HandoffFile(HandoffFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

HandoffFile& HandoffFile::operator=(HandoffFile&& other) noexcept {
  // Without this test a self-assignment would close the descriptor it is about to keep. The file
  // held so far is closed before the new one is taken over, otherwise its descriptor would leak.
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

HandoffStatus HandoffFile::open(std::string_view path, HandoffFile& out) {
  // Whatever out held is closed before anything can fail, so after a failed open it is closed and
  // is_open() answers false.
  out.close();
  std::string p(path);
  if (p.empty()) return kHandoffCannotOpen;
  int fd;
  do {
    // There is no O_CREAT, so a missing file is an error and not a new empty one. Asking for write
    // access now shows a read-only file at the start and not when the session is to be written.
    // O_CLOEXEC keeps the descriptor from a program started by exec.
    fd = ::open(p.c_str(), O_RDWR | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return kHandoffCannotOpen;
  struct stat st {};
  // Asks about the open descriptor, not the path, so the answer holds for the very file that will
  // be read. Anything but a regular file is refused, since the image is read and written at fixed
  // offsets.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return kHandoffCannotOpen;
  }
  out.fd_ = fd;
  out.path_ = std::move(p);
  return kHandoffOk;
}

HandoffStatus HandoffFile::read_image(HandoffImage& image) {
  if (fd_ < 0) return kHandoffNotOpen;
  std::size_t got = 0;
  while (got < image.size()) {
    // A call may deliver less than asked: after 1000 bytes the next one asks for 1752 at offset
    // 1000. pread does not move the file position, so reading and writing can follow each other in
    // any order and both start at 0.
    const ssize_t n = ::pread(fd_, image.data() + got, image.size() - got, static_cast<off_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return kHandoffReadFailed;
    }
    // The file ended before the image was full. The image then holds a mix of new and earlier
    // bytes, so a caller must not use it after any answer but kHandoffOk.
    if (n == 0) return kHandoffShort;
    got += static_cast<std::size_t>(n);
  }
  return kHandoffOk;
}

HandoffStatus HandoffFile::write_image(const HandoffImage& image) {
  if (fd_ < 0) return kHandoffNotOpen;
  std::size_t put = 0;
  while (put < image.size()) {
    const ssize_t n = ::pwrite(fd_, image.data() + put, image.size() - put, static_cast<off_t>(put));
    if (n < 0) {
      if (errno == EINTR) continue;
      return kHandoffWriteFailed;
    }
    // Counted as a failure, because repeating a write that makes no progress could loop for ever.
    if (n == 0) return kHandoffWriteFailed;
    put += static_cast<std::size_t>(n);
  }
  // The next program reads this file as soon as we have ended: it must be on the disk.
  if (::fsync(fd_) != 0) return kHandoffWriteFailed;
  return kHandoffOk;
}

bool HandoffFile::is_same_file(const std::string& name) const {
  if (fd_ < 0) return false;
  struct stat mine {}, named {};
  if (::fstat(fd_, &mine) != 0 || ::stat(name.c_str(), &named) != 0) return false;
  // Device and inode together identify a file, so a different spelling of its path still matches,
  // while another file that has taken over the name does not.
  return mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
}

void HandoffFile::close() {
  if (fd_ >= 0) ::close(fd_);
  // Marks the object closed, which makes a second call, or the destructor after it, do nothing.
  // The path is kept.
  fd_ = -1;
}

// ---------------------------------------------------------------------------------------------
// The image and the session.

void parse_session(const HandoffImage& image, SessionState& s) {
  // The whole image is kept beside the parsed fields: write_session falls back on it when the file
  // can no longer be read, and exit_name takes the resume tag from it.
  s.image = image;
  s.selection_code = text_to_code(bytes::c_text(image, h::selection_text));
  read_block(image, h::menu_positions, s.menu_positions);
  read_chars(image, h::option_flags, s.option_flags);
  read_chars(image, h::database_flags, s.database_flags);
  s.record_number_prefix = read_text(image, h::record_number_prefix, h::kPrefixChars);

  s.database_name = read_text(image, h::database_name, h::kDatabaseNameChars);
  // Each lowercase x is replaced, not only those of "**xNONEx**". The blanks are written back as
  // blanks, which a later read leaves alone. Unlike the company name, this text is not trimmed.
  std::replace(s.database_name.begin(), s.database_name.end(), 'x', ' ');
  s.company_name = bytes::trimmed(read_text(image, h::company_name, h::kCompanyNameChars));
  s.database_directory =
      bytes::trimmed(read_text(image, h::database_directory, h::kDirectoryChars));
  s.activity_directory =
      bytes::trimmed(read_text(image, h::activity_directory, h::kDirectoryChars));
  s.letters_directory =
      bytes::trimmed(read_text(image, h::letters_directory, h::kDirectoryChars));
  s.modem_reset = read_text(image, h::modem_reset);
  s.modem_setup = read_text(image, h::modem_setup);
  read_chars(image, h::default_country, s.default_country);
  s.company_database = static_cast<char>(image[h::company_database.offset]);
  s.pending_request = read_text(image, h::pending_request);
  // fill_session_image writes zeros into this slot, so a file that has been through it gives an
  // empty password here.
  s.password = read_text(image, h::password_slot);
  s.user_name = read_text(image, h::user_name, h::kUserNameChars);
  s.rep_code = read_text(image, h::rep_code, h::kRepCodeChars);
  s.printer_form = read_text(image, h::printer_form);
  s.default_list_key = static_cast<char>(image[h::default_list_key.offset]);
  s.own_file_name = read_text(image, h::own_file_name);

  // One field holds several words: the first at +0, the second at +2, then the database switches
  // from +4, so switch 1 lies at +6. fill_session_image must use the same offsets.
  const std::size_t sw = h::session_switches.offset;
  s.dos_commands_allowed = bytes::get_u16(image, sw);
  s.rep_control = bytes::get_u16(image, sw + 2);
  for (std::size_t i = 0; i < s.database_switches.size(); ++i) {
    s.database_switches[i] = bytes::get_u16(image, sw + 4 + 2 * i);
  }

  s.carried_word = word(image, h::carried_word);
  s.database_level = word(image, h::database_level);

  // A default-constructed SessionColours holds the launcher's colours, the same ones
  // make_launcher_image stores.
  const SessionColours launcher;
  SessionColours& c = s.colours;
  c.normal = foreground_or(word(image, h::normal_colour), launcher.normal);
  c.frame = foreground_or(word(image, h::frame_colour), launcher.frame);
  c.highlight = foreground_or(word(image, h::highlight_colour), launcher.highlight);
  c.message = foreground_or(word(image, h::message_colour), launcher.message);
  c.background = word(image, h::background_colour);
  if (c.background > kMaxBackground) c.background = 0;
  c.fill = word(image, h::fill_attribute);
  // The background has to be settled first, since the fallback is built from it. With background 1
  // a fill of 300 becomes 16; with a background of 9, already reset to 0, it becomes 0.
  if (c.fill > kMaxFillAttribute) c.fill = static_cast<std::uint16_t>(c.background * 16);

  // Read as signed so that 0xFFFF counts as -1 and gives one user; read unsigned it would be 65535
  // and give kMaxUsers.
  const int users = bytes::get_i16(image, h::number_of_users.offset);
  s.number_of_users = static_cast<std::uint16_t>(std::clamp<int>(users, 1, kMaxUsers));

  s.startup_word = word(image, h::startup_word);
  // Rights follow from the level, so a damaged word must not give more than the highest level.
  s.access_level = static_cast<std::int16_t>(
      std::clamp<int>(bytes::get_i16(image, h::access_level.offset), 0, kHighestAccessLevel));
  s.database_switch = static_cast<char>(image[h::database_switch.offset]);
  read_block(image, h::control_record, s.control_record);
  read_block(image, h::printer_state, s.printer_state);
  read_block(image, h::keystroke_queue, s.keystroke_queue);
  // Not read: session and resume tags, request name, exchange flag, selected function key, the
  // reserved and spare bytes.
}

void fill_session_image(const SessionState& s, const Departure& d, HandoffImage& image) {
  if (d.task_step) {
    write_text(image, h::request_name, kOutputRequest);
    char code[16];
    // The 50 marks the code as a task step to come back to: function 14 is stored as "64".
    // leave_for_companion has already reduced the code modulo kResumeBase, so the mark is not
    // added twice when a resumed run leaves again.
    std::snprintf(code, sizeof code, "%2d", d.selection_code + 50);
    write_text(image, h::selection_text, code);
  } else {
    // Padded and cut just as exit_name does for a program request, so the name in the file agrees
    // with the one the exit status was chosen from.
    write_text(image, h::request_name,
               right_justified(s.pending_request, h::kRequestNameChars, h::kRequestNameChars));
    write_text(image, h::selection_text,
               right_justified(request_number(s), h::kRequestNumberChars, h::kRequestNumberChars));
  }

  write_block(image, h::menu_positions, s.menu_positions);
  // These bytes are zeroed at each departure, not carried over from the file.
  std::memset(image.data() + h::spare_72.offset, 0, h::spare_72.width);
  write_chars(image, h::option_flags, s.option_flags);
  write_chars(image, h::database_flags, s.database_flags);
  write_text(image, h::record_number_prefix, s.record_number_prefix, h::kPrefixWritten);
  write_text(image, h::database_name, s.database_name, h::kDatabaseNameChars);
  // Written over the whole field, although parse_session takes at most kCompanyNameChars of it;
  // the database name and directories around it touch only the part that is read.
  write_text(image, h::company_name, s.company_name);
  write_text(image, h::database_directory, s.database_directory, h::kDirectoryChars);
  write_text(image, h::activity_directory, s.activity_directory, h::kDirectoryChars);
  write_text(image, h::letters_directory, s.letters_directory, h::kDirectoryChars);
  write_text(image, h::modem_reset, s.modem_reset);
  write_text(image, h::modem_setup, s.modem_setup);
  write_chars(image, h::default_country, s.default_country);
  image[h::company_database.offset] = static_cast<std::uint8_t>(s.company_database);
  // The request as it stands, without the padding of request_name. This is the copy parse_session
  // reads at the next start.
  write_text(image, h::pending_request, s.pending_request);
  // The password never leaves memory.
  std::memset(image.data() + h::password_slot.offset, 0, h::password_slot.width);
  write_text(image, h::user_name, s.user_name);
  write_text(image, h::rep_code, s.rep_code);
  write_text(image, h::printer_form, s.printer_form);
  image[h::default_list_key.offset] = static_cast<std::uint8_t>(s.default_list_key);

  const std::size_t sw = h::session_switches.offset;
  bytes::put_u16(image, sw, s.dos_commands_allowed);
  bytes::put_u16(image, sw + 2, s.rep_control);
  for (std::size_t i = 0; i < s.database_switches.size(); ++i) {
    bytes::put_u16(image, sw + 4 + 2 * i, s.database_switches[i]);
  }

  put_word(image, h::exchange_flag, s.exchange_flag);
  put_word(image, h::carried_word, s.carried_word);
  put_word(image, h::database_level, s.database_level);
  put_word(image, h::normal_colour, s.colours.normal);
  put_word(image, h::frame_colour, s.colours.frame);
  put_word(image, h::highlight_colour, s.colours.highlight);
  put_word(image, h::message_colour, s.colours.message);
  put_word(image, h::background_colour, s.colours.background);
  put_word(image, h::number_of_users, s.number_of_users);
  bytes::put_i16(image, h::selected_function_key.offset, s.selected_function_key);
  put_word(image, h::startup_word, s.startup_word);
  bytes::put_i16(image, h::access_level.offset, s.access_level);
  put_word(image, h::fill_attribute, s.colours.fill);
  image[h::database_switch.offset] = static_cast<std::uint8_t>(s.database_switch);
  write_block(image, h::control_record, s.control_record);
  write_block(image, h::printer_state, s.printer_state);
  write_block(image, h::keystroke_queue, s.keystroke_queue);
  // Kept as found: session and resume tags, own file name, reserved and spare bytes.
}

HandoffStatus read_session(std::string_view file_name, SessionState& state, HandoffFile& file) {
  // Works on a local file so that state and file stay untouched until both the open and the read
  // have succeeded. The move at the end closes whatever file held before.
  HandoffFile opened;
  if (const auto st = HandoffFile::open(file_name, opened); st != kHandoffOk) return st;
  HandoffImage image{};
  if (const auto st = opened.read_image(image); st != kHandoffOk) return st;
  parse_session(image, state);
  file = std::move(opened);
  return kHandoffOk;
}

HandoffStatus read_session(std::string_view file_name, SessionState& state) {
  // The local object closes the file when the function returns, on failure as well as on success.
  HandoffFile file;
  return read_session(file_name, state, file);
}

HandoffStatus write_session(HandoffFile& file, const SessionState& state, const Departure& departure) {
  if (!file.is_open()) return kHandoffNotOpen;
  HandoffImage image{};
  // Normally the file still holds what the creator and the last run wrote; if it has been cut
  // short meanwhile, the image read at start still knows the creator's bytes.
  if (file.read_image(image) != kHandoffOk) image = state.image;
  fill_session_image(state, departure, image);
  const HandoffStatus status = file.write_image(image);
  // A file that could not be written stays open: the session goes on with it.
  if (status == kHandoffOk) file.close();
  return status;
}

HandoffStatus delete_session_file(HandoffFile& file, const SessionState& state) {
  const std::string& name = state.own_file_name;
  if (!plain_file_name(name)) {
    file.close();
    return kHandoffBadOwnName;
  }
  // Must be asked before close(), because is_same_file needs the open descriptor and answers false
  // without it. The file is closed on each way out, also when nothing is deleted.
  const bool same = file.is_same_file(name);
  file.close();
  if (!same) return kHandoffNotOwnFile;
  return ::unlink(name.c_str()) == 0 ? kHandoffOk : kHandoffDeleteFailed;
}

HandoffImage make_launcher_image(std::string_view tag, std::string_view own_name) {
  constexpr std::size_t kTagChars = 5;
  // Both tags get the same ending: an argument "ABCDEFG" gives "KW3XABCDE" and "KWOLABCDE".
  tag = tag.substr(0, std::min(kTagChars, tag.size()));
  // Starts from zeros, so a field not set below reads as an empty text or as 0.
  HandoffImage image{};
  write_text(image, h::session_tag, std::string("KW3X").append(tag));
  write_text(image, h::resume_tag, std::string("KWOL").append(tag));
  write_text(image, h::request_name, kMainRequest);
  write_text(image, h::selection_text, "00");
  // With all bits set a position reads as negative, which menu_item() takes as 0.
  std::memset(image.data() + h::menu_positions.offset, 0xFF, h::menu_positions.width);
  // The x characters stand for blanks, which parse_session puts in when it reads the name.
  write_text(image, h::database_name, "**xNONEx**");
  write_text(image, h::pending_request, kMainRequest);
  write_text(image, h::rep_code, "NNN ");
  // The character '2', not the number 2: the field is a single byte that parse_session takes as a
  // char.
  image[h::default_list_key.offset] = '2';
  write_text(image, h::reserved_502, kLauncherReservedText);
  write_text(image, h::own_file_name, own_name);

  const SessionColours launcher;
  put_word(image, h::normal_colour, launcher.normal);
  put_word(image, h::frame_colour, launcher.frame);
  put_word(image, h::highlight_colour, launcher.highlight);
  put_word(image, h::message_colour, launcher.message);
  put_word(image, h::background_colour, launcher.background);
  put_word(image, h::fill_attribute, launcher.fill);
  put_word(image, h::number_of_users, 1);
  put_word(image, h::reserved_550, kLauncherReservedWord);
  bytes::put_i16(image, h::selected_function_key.offset, kNoFunctionKey);
  put_word(image, h::startup_word, 0);
  // Equal to the upper limit of the clamp in parse_session, so the level comes through reading
  // unchanged.
  bytes::put_i16(image, h::access_level.offset, kHighestAccessLevel);
  return image;
}

}  // namespace core
