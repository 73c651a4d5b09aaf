// Reading and writing the session hand-off file.
//
// contactmgr is started with the name of a 2752-byte hand-off file (layout in handoff_layout.h).
// It reads the file once into its SessionState and keeps it open for the whole run; when it leaves
// for a companion program it reads the image back, overwrites only the fields it owns and writes all
// 2752 bytes from offset 0, so that everything it does not own keeps the creator's bytes. At a
// normal end it deletes the file by the name stored inside it. The launcher builds the first image
// with make_launcher_image.
//
// Reading, field by field:
//  - the selection text goes through a decimal text-to-number conversion (leading blanks, a sign,
//    digits; anything else ends the number), kept within the signed 16-bit range;
//  - the database name takes 10 characters and each lowercase "x" becomes a blank ("**xNONEx**"
//    reads as "** NONE **"); company name and directories lose their trailing blanks;
//  - a text is read within its width, also when its terminator is missing.
// Values outside what the program can use are brought back into range rather than refused, so that
// a damaged file still gives a usable session:
//  - a foreground colour above 15 takes the launcher's value for that colour, a background above 7
//    becomes 0 and a fill attribute above 255 becomes background x 16;
//  - the number of users is kept within 1..kMaxUsers (read as a signed word: 0 or less is one user,
//    exactly as "not above 1" always meant single-user operation);
//  - the access level is kept within 0..96;
//  - menu positions are carried as they are: menu_item() reads a negative one as 0.
//
// A file shorter than 2752 bytes is refused; a longer one is read for its first 2752 bytes.
// Functions answer a HandoffStatus (kHandoffOk is 0) and never throw.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "layouts/handoff_layout.h"
#include "core/session/session_state.h"

namespace core {

// The answer of every hand-off file call. The hand-off file is a plain file, not a record file, so
// its failures have numbers of their own (message 932 shows them); like a record status the
// answer converts to its number and may not be dropped.
enum [[nodiscard]] HandoffStatus : std::uint16_t {
  kHandoffOk = 0,
  kHandoffCannotOpen = 1,   // missing, or no read and write access
  kHandoffShort = 2,        // fewer than 2752 bytes
  kHandoffReadFailed = 3,
  kHandoffWriteFailed = 4,
  kHandoffNotOpen = 5,
  kHandoffBadOwnName = 6,   // stored name is not a plain file name
  kHandoffNotOwnFile = 7,   // stored name is some other file
  kHandoffDeleteFailed = 8,
};

using HandoffImage = std::array<std::uint8_t, handoff_rec::kImageSize>;

// The open hand-off file. Move-only; closing is idempotent and happens at destruction.
class HandoffFile {
 public:
  HandoffFile() = default;
  ~HandoffFile();
  HandoffFile(HandoffFile&& other) noexcept;
  HandoffFile& operator=(HandoffFile&& other) noexcept;
  HandoffFile(const HandoffFile&) = delete;
  HandoffFile& operator=(const HandoffFile&) = delete;

  // Opens an existing file for reading and writing.
  static HandoffStatus open(std::string_view path, HandoffFile& out);

  bool is_open() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  // The first 2752 bytes, from offset 0.
  HandoffStatus read_image(HandoffImage& image);
  // All 2752 bytes from offset 0, flushed to the disk before returning.
  HandoffStatus write_image(const HandoffImage& image);
  // Whether a name in the current directory is this very file.
  bool is_same_file(const std::string& name) const;
  void close();

 private:
  int fd_ = -1;
  std::string path_;
};

// How contactmgr leaves: for a program request (the pending request names the program) or for a
// task step of the function with the given selection code.
struct Departure {
  bool task_step = false;
  int selection_code = 0;
};

// The session fields of an image, as contactmgr takes them at start.
void parse_session(const HandoffImage& image, SessionState& state);
// Overwrites in image the fields contactmgr writes when it leaves; all others stay as they are.
void fill_session_image(const SessionState& state, const Departure& departure, HandoffImage& image);

// Opens and reads the named file into state, leaving it open in file.
HandoffStatus read_session(std::string_view file_name, SessionState& state, HandoffFile& file);
// Reads the named file into state and closes it again (for a program that only looks).
HandoffStatus read_session(std::string_view file_name, SessionState& state);

// Reads the image back (falling back on the one taken at start when that fails), writes the session
// into it, writes it whole from offset 0 and closes the file.
HandoffStatus write_session(HandoffFile& file, const SessionState& state, const Departure& departure);

// The normal end: closes the file and deletes it by its own-file-name field. Only a plain name in the
// current directory that is the very file held open is deleted; anything else is left in place.
HandoffStatus delete_session_file(HandoffFile& file, const SessionState& state);

// The image the launcher writes for a new session: tag is the launcher's argument (up to 5
// characters of it are used), own_name the file's name.
HandoffImage make_launcher_image(std::string_view tag, std::string_view own_name);

}  // namespace core
