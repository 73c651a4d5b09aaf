// SITE.CFG's records line for the installation builder (see site_records.h).
#include "tools/mkinstall/site_records.h"

#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace mkinstall {

namespace {

namespace fs = std::filesystem;

// Reads and rewrites the setting that tells which engine holds the record files. For reading,
// parse_records_setting judges the whole line; for rewriting, is_records_line looks at the first
// word alone, so a records line that cannot be parsed is replaced too. set_site_records passes the
// old text through with_records_line and puts the result in place by a rename.
constexpr std::string_view kSite = "SITE.CFG";

bool is_records_line(std::string_view line) {
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string_view::npos) return false;
  line.remove_prefix(at);
  if (line.size() < 7) return false;
  for (std::size_t i = 0; i < 7; ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != "records"[i]) return false;
  // The word must end here: "Records sqlite" counts, "recordset" does not. line[7] is read only
  // when the line is longer than seven characters.
  return line.size() == 7 || line[7] == ' ' || line[7] == '\t';
}

}  // namespace

std::string parse_records_choice(std::string_view text, recmgr::EngineChoice& out) {
  // Set first, so that after a refusal out holds the SQLite default and not an earlier choice.
  out = recmgr::EngineChoice{};
  if (text == "sqlite") return {};
  if (text.empty()) return "a --records choice: sqlite, or the connection string of a PostgreSQL database";
  if (text.find_first_of("\"\r\n") != std::string_view::npos)
    return "a connection string without double quotes or line breaks";
  // Wraps the text just as records_line writes it and asks the parser that site_records uses, so a
  // choice accepted here can be read back from SITE.CFG.
  const std::optional<recmgr::EngineChoice> parsed =
      recmgr::parse_records_setting("records postgresql \"" + std::string(text) + "\"");
  if (!parsed) return "a connection string that SITE.CFG can hold";
  out = *parsed;
  return {};
}

std::string records_line(const recmgr::EngineChoice& choice) {
  if (choice.kind == recmgr::EngineChoice::Kind::kSqlite) return "records sqlite";
  return "records postgresql \"" + choice.conninfo + "\"";
}

recmgr::EngineChoice site_records(const std::string& dir) {
  recmgr::EngineChoice choice;
  std::ifstream in(fs::path(dir) / kSite);
  std::string line;
  // Reads on after a match, so a later setting overrides an earlier one; a line that the parser
  // does not take leaves the choice as it is.
  while (std::getline(in, line))
    if (auto c = recmgr::parse_records_setting(line)) choice = *c;
  return choice;
}

std::string with_records_line(std::string_view site, const recmgr::EngineChoice& choice) {
  std::string out, line;
  std::istringstream in{std::string(site)};
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  // One past the last index stands for "no users line": the loop that writes never reaches it, and
  // the setting then goes to the end of the text.
  std::size_t users = lines.size();
  // A records line stands where the old one stood; without one, after the users line.
  bool placed = std::any_of(lines.begin(), lines.end(), is_records_line);
  bool replaced = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::istringstream words(lines[i]);
    std::string first;
    if ((words >> first) && first == "users") users = i;
  }
  const std::string comment =
      "# records: where the record files are: records sqlite (in this directory), or\n"
      "# records postgresql \"CONNINFO\" (a PostgreSQL database; never a password here).\n";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (is_records_line(lines[i])) {
      // The first records line becomes the new one and later ones are dropped, so exactly one is
      // left.
      if (!replaced) out += records_line(choice) + "\n";
      replaced = true;
      continue;
    }
    out += lines[i] + "\n";
    if (i == users && !placed) {
      out += comment + records_line(choice) + "\n";
      placed = true;
    }
  }
  if (!placed) out += comment + records_line(choice) + "\n";
  return out;
}

std::string set_site_records(const std::string& dir, const recmgr::EngineChoice& choice) {
  const fs::path path = fs::path(dir) / kSite;
  std::string old;
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::ostringstream all;
      all << in.rdbuf();
      old = all.str();
    }
  }
  // Written beside the old file, so that the rename stays within one directory and a reader finds
  // either the old text or the new one, not a part.
  const fs::path fresh = path.string() + ".new";
  {
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    const std::string text = with_records_line(old, choice);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Forces buffered bytes out, so that a full disk shows in the stream state tested next, before
    // the old file is replaced.
    out.flush();
    if (!out) return "write " + fresh.string() + " failed";
  }
  // The new file is as open as the old one was: the workstations of the office read it.
  std::error_code ec;
  const fs::file_status old_status = fs::status(path, ec);
  // Done before the rename, so that the new file already has these permissions when it appears
  // under the real name.
  if (!ec && fs::exists(old_status)) fs::permissions(fresh, old_status.permissions(), ec);
  if (::rename(fresh.c_str(), path.c_str()) != 0) {
    ::unlink(fresh.c_str());
    return "put the new " + path.string() + " in place failed";
  }
  return {};
}

}  // namespace mkinstall
