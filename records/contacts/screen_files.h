// Opening a record screen's files and reading the database's control records.
//
// The contact and company screens open the same system files and read their list layout, list
// heading and territory table from VOLUME.SYS the same way: a failed open goes to the I/O error
// box under its label, a file the table holds open already counts as opened, and a control record
// that is missing is an empty one (the screen then has no heading, or no territories).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace records {

// Opens the file in the open-file table; answers 0 or the status check_io has shown.
std::int16_t open_screen_file(int& file, const std::string& path, std::int16_t mode, std::string_view label);

// The control record code + database name of VOLUME.SYS, cut to its length word; empty when
// there is none (any failure but not-found has gone through check_io).
std::vector<std::uint8_t> read_database_control(int volume_file, std::string_view code, std::string_view database,
                                                std::size_t size);

}  // namespace records
