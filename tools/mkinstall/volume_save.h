// The sample VOLUME.SAV of an installation: the demo database described once more, ready for
// netsetup to install into another installation or into this one again.
//
// It holds every VOLUME.SYS record of the database under its own key and the database's two code
// menus of MENU.SYS, keyed by the database name followed by "C1" ("CODES") and "C2" ("MORE
// CODES"), as layouts/volume_save_layout.h describes. It lies in the database's directory, beside
// the files its records describe, and is registered in that directory's BTPARMS.SYS.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/mkinstall/record_files.h"

namespace mkinstall {

// The records of VOLUME.SAV for the database, from the records of VOLUME.SYS and MENU.SYS.
std::vector<Record> volume_save_records(std::string_view database, const std::vector<Record>& volume,
                                        const std::vector<Record>& menus);

// Writes them as the record file at path (DOS style). Answers an empty text or what failed.
[[nodiscard]] Problem write_volume_save(std::string_view path, std::string_view database, const std::vector<Record>& volume,
                              const std::vector<Record>& menus);

}  // namespace mkinstall
