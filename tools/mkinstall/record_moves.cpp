// Record files between the engines for the installation builder (see record_moves.h).
#include "tools/mkinstall/record_moves.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/bytes/text.h"
#include "platform/recmgr/file_copy.h"
#include "store/record_file.h"
#include "tools/mkinstall/record_files.h"
#include "tools/mkinstall/site_records.h"

namespace mkinstall {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kParameters = "BTPARMS.SYS";

std::string base_name(const std::string& name) { return fs::path(name).filename().string(); }
// Keeps the closing slash so that a bare file name can be appended: "DEMO/P1.DAT" gives "DEMO/",
// and "P1.DAT" gives an empty text.
std::string directory_part(const std::string& name) {
  const fs::path parent = fs::path(name).parent_path();
  return parent.empty() ? std::string() : parent.generic_string() + "/";
}

std::string describe_copy(const recmgr::CopyReport& report) {
  std::string text;
  for (const recmgr::CopiedFile& f : report.files) {
    text += f.name + ": " + std::to_string(f.records) + (f.records == 1 ? " record" : " records");
    text += f.difference.empty() ? ", the same on both sides" : ", differs: " + f.difference;
    if (!f.kept_as.empty()) text += " (the file that was there is kept as " + f.kept_as + ")";
    text += "\n";
  }
  return text;
}

// The engine in use for the life of the object, SQLite again afterwards.
class OnEngine {
 public:
  explicit OnEngine(const recmgr::EngineChoice& choice) { recmgr::choose_engine(choice).ignore(); }
  // Goes back to the default choice, not to the one in use before, so an object made inside the
  // life of another would leave the outer one on SQLite.
  ~OnEngine() { recmgr::choose_engine(recmgr::EngineChoice{}).ignore(); }
  OnEngine(const OnEngine&) = delete;
  OnEngine& operator=(const OnEngine&) = delete;
};

// Writes into the server's BTPARMS.SYS at parameters the records of built_parameters whose files
// (in directory) were put on the server.
std::string merge_parameters(const std::string& parameters, const std::vector<Record>& built_parameters,
                             const std::string& directory, const std::set<std::string>& placed,
                             const recmgr::EngineChoice& server) {
  // Declared before the file is opened, so that the server stays chosen until after close_file on
  // every way out.
  OnEngine on(server);
  int file = 0;
  std::int16_t status = store::open_file(file, parameters, recmgr::kOpenNormal);
  if (status != 0) return "open " + parameters + " on the server: status " + std::to_string(status);
  for (const Record& r : built_parameters) {
    // placed holds names with their directory, while the key is the bare file name, so key P1.DAT
    // in "DEMO/" is looked up as "DEMO/P1.DAT". Files that were not placed are skipped, and the
    // server's own records for them stand.
    if (!placed.count(directory + bytes::trimmed(r.key))) continue;
    status = store::write_record(file, r.key, r.bytes);
    // Leaves the loop instead of the function, so that the file is closed after a failed write
    // too; the status of the write then takes precedence over that of the close.
    if (status != 0) break;
  }
  const std::int16_t closed = store::close_file(file);
  if (status != 0 || closed != 0)
    return "write " + parameters + " on the server: status " + std::to_string(status != 0 ? status : closed);
  return {};
}

}  // namespace

std::string copy_installation_records(const std::string& dir, const recmgr::EngineChoice& to, std::string& said) {
  said.clear();
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return dir + " is not a directory";
  if (!fs::exists(fs::path(dir) / "SITE.CFG", ec)) return dir + " holds no installation (no SITE.CFG)";
  const recmgr::RecordPlace from{site_records(dir), dir};
  const recmgr::RecordPlace dest{to, dir};
  if (from.engine == dest.engine) return "the record files of " + dir + " are there already";
  std::vector<std::string> names, not_ours;
  if (std::string bad = recmgr::list_record_files(from, names, &not_ours); !bad.empty()) return bad;
  if (names.empty()) return "the installation " + dir + " has no record files " + recmgr::describe_place(from, "");
  // The error text below says that SITE.CFG is unchanged, so it depends on the callback not having
  // taken effect whenever the report is not ok.
  const recmgr::CopyReport report =
      recmgr::copy_record_files(from, dest, names, [&] { return set_site_records(dir, to); });
  // Filled before the report is tested, so that the caller can show what happened to each reported
  // file after a failure as well.
  said = describe_copy(report);
  for (const std::string& n : not_ours) said += n + ": not a record file of this system; left where it is\n";
  if (!report.ok()) return report.error + "; SITE.CFG is as it was";
  said += "SITE.CFG now names the records " + recmgr::describe_place(dest, "") + "(" + records_line(to) +
          "); the records " + recmgr::describe_place(from, "") + "are as they were.\n";
  return {};
}

std::string place_records_on_server(const std::string& built, const recmgr::EngineChoice& server,
                                    const std::vector<std::string>& replaceable, bool replace_all, std::string& said) {
  said.clear();
  const recmgr::RecordPlace from{recmgr::EngineChoice{}, built};
  const recmgr::RecordPlace dest{server, built};
  std::vector<std::string> names, there;
  if (std::string bad = recmgr::list_record_files(from, names); !bad.empty()) return bad;
  if (std::string bad = recmgr::list_record_files(dest, there); !bad.empty()) return bad;
  const std::set<std::string> on_server(there.begin(), there.end());
  // Compares without the directory, so one entry in replaceable covers that file name in every
  // directory.
  auto rebuilt = [&](const std::string& name) {
    return std::find(replaceable.begin(), replaceable.end(), base_name(name)) != replaceable.end();
  };
  std::vector<std::string> placing;
  std::vector<std::string> merge;  // BTPARMS.SYS files the server keeps, which need new records
  for (const std::string& name : names) {
    const bool has = on_server.count(name) > 0;
    // A BTPARMS.SYS that is placed whole already carries the built records, so only one that the
    // server has and keeps needs merging.
    if (!has || replace_all || rebuilt(name)) placing.push_back(name);
    else if (base_name(name) == kParameters) merge.push_back(name);
  }
  const recmgr::CopyReport report = recmgr::copy_record_files(from, dest, placing, nullptr, rebuilt);
  said = describe_copy(report);
  if (!report.ok()) return report.error;
  const std::set<std::string> placed(placing.begin(), placing.end());
  for (const std::string& parameters : merge) {
    std::vector<Record> built_parameters;
    // Reads the build directory, so SQLite must be in use here; merge_parameters switches to the
    // server only within its own call, which lets the next round read locally again.
    if (std::string bad = read_any_record_file((fs::path(built) / parameters).string(), built_parameters); !bad.empty())
      return bad;
    if (std::string bad = merge_parameters(parameters, built_parameters, directory_part(parameters), placed, server);
        !bad.empty())
      return bad;
  }
  // Goes through names, not placing: the built copy of a file that the server kept is removed as
  // well.
  for (const std::string& name : names) {
    std::error_code ec;
    fs::remove(fs::path(built) / name, ec);
    if (ec) return "remove " + name + " from the build directory: " + ec.message();
  }
  return {};
}

}  // namespace mkinstall
