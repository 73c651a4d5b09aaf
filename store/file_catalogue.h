// The data file set: every file the system keeps, the directory that holds it, and the fixed
// figures and key forms of the files this layer itself creates.
//
// Directories: the program directory (the current directory when the program runs) holds the
// system files; each database has a database, an activity and a letters directory. Every directory
// that holds data files also holds its own BTPARMS.SYS. Order (sort) files lie where the selection
// that made them put them. LABEL.VOL and UPPER.ALT are plain files, not record files.
//
// Keys are fixed-width texts built with printf-style formats. Note that "%12.12s" and the like
// right-align: a text shorter than the width is padded with blanks on the left, a longer one is cut.
// fixed_width_key and number_key build keys of those two forms without a format string.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace store::catalogue {

enum class Directory { program, database, activity, letters, selection, each };

struct DataFile {
  std::string_view name;
  Directory directory;
  bool keyed;  // a record-manager file; false for the plain files
};

// Database directory.
inline constexpr std::string_view kContactFile = "P1.DAT";
inline constexpr std::string_view kCompanyFile = "P2.DAT";
inline constexpr std::string_view kCodeTableFile = "P3.DAT";
inline constexpr std::string_view kContactDictionaryFile = "DDB.SYS";
inline constexpr std::string_view kCompanyDictionaryFile = "DCB.SYS";
inline constexpr std::string_view kVolumeLabelFile = "LABEL.VOL";
// Activity directory.
inline constexpr std::string_view kActivityFile = "P4.DAT";
// Letters directory: definitions, their bodies and task lists, each with a company twin.
inline constexpr std::string_view kDefinitionFile = "P5.DAT";
inline constexpr std::string_view kCompanyDefinitionFile = "CP5.DAT";
inline constexpr std::string_view kDefinitionBodyFile = "P6.DAT";
inline constexpr std::string_view kCompanyDefinitionBodyFile = "CP6.DAT";
inline constexpr std::string_view kTaskFile = "P7.DAT";
inline constexpr std::string_view kCompanyTaskFile = "CP7.DAT";
// Program directory.
inline constexpr std::string_view kParameterFile = "PARM.SYS";
inline constexpr std::string_view kControlFile = "CONTROL.SYS";
inline constexpr std::string_view kVolumeFile = "VOLUME.SYS";
inline constexpr std::string_view kMenuFile = "MENU.SYS";
inline constexpr std::string_view kHelpFile = "HELP.SYS";
inline constexpr std::string_view kMessageFile = "MESSAGES.SYS";
inline constexpr std::string_view kCodesFile = "CODES.SYS";
inline constexpr std::string_view kEmailFile = "EMAIL.SYS";
inline constexpr std::string_view kLogFile = "LOG.KW3";
inline constexpr std::string_view kCollatingSequenceFile = "UPPER.ALT";
// Every directory that holds data files.
inline constexpr std::string_view kFileParameterFile = "BTPARMS.SYS";

inline constexpr std::array<DataFile, 25> kFiles{{
    {kContactFile, Directory::database, true},
    {kCompanyFile, Directory::database, true},
    {kCodeTableFile, Directory::database, true},
    {kContactDictionaryFile, Directory::database, true},
    {kCompanyDictionaryFile, Directory::database, true},
    {kVolumeLabelFile, Directory::database, false},
    {kActivityFile, Directory::activity, true},
    {kDefinitionFile, Directory::letters, true},
    {kCompanyDefinitionFile, Directory::letters, true},
    {kDefinitionBodyFile, Directory::letters, true},
    {kCompanyDefinitionBodyFile, Directory::letters, true},
    {kTaskFile, Directory::letters, true},
    {kCompanyTaskFile, Directory::letters, true},
    {kParameterFile, Directory::program, true},
    {kControlFile, Directory::program, true},
    {kVolumeFile, Directory::program, true},
    {kMenuFile, Directory::program, true},
    {kHelpFile, Directory::program, true},
    {kMessageFile, Directory::program, true},
    {kCodesFile, Directory::program, true},
    {kEmailFile, Directory::program, true},
    {kLogFile, Directory::program, true},
    {kCollatingSequenceFile, Directory::program, false},
    {kFileParameterFile, Directory::each, true},
    {"", Directory::selection, true},  // order files: named by the selection that made them
}};

// The label order files are opened under.
inline constexpr std::string_view kOrderFileOpenLabel = "open p8.srt";

// Files this system creates itself: the logon log and, on demand, BTPARMS.SYS.
inline constexpr int kLogKeyLength = 4;
inline constexpr int kLogRecordLength = 128;
inline constexpr int kFileParameterKeyLength = 12;
inline constexpr int kFileParameterRecordLength = 64;

// Order files: fixed records of key length + 5 bytes, the 4-byte position of a record in another
// file, then the key at offset 4 (key position 5 counted from 1). Every other data file has its
// key after the 2-byte record length word (key position 3).
inline constexpr int kOrderPositionWidth = 4;
inline constexpr int kOrderRecordExtra = 5;
inline constexpr int kOrderKeyPosition = 5;
inline constexpr int kDataKeyPosition = 3;

// Key formats in use, documented here and built by the functions below.
inline constexpr std::string_view kFileParameterKeyFormat = "%12.12s";  // file name
inline constexpr std::string_view kMessageKeyFormat = "%04d";           // message number

// The text right-aligned in width characters and cut to it: printf's "%W.Ws".
std::string fixed_width_key(std::string_view text, std::size_t width);

// The number in width digits, zero-padded: printf's "%0Wd" (a negative number keeps its sign).
std::string number_key(long number, std::size_t width);

// The BTPARMS.SYS key of a file name (without directory): "%12.12s".
std::string file_parameter_key(std::string_view file_name);

}  // namespace store::catalogue
