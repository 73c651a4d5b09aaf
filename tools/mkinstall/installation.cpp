// Building an installation from data/, and dumping any built file; see installation.h.
#include "tools/mkinstall/installation.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/bytes/record_bytes.h"
#include "platform/bytes/text.h"
#include "layouts/form_layout.h"
#include "layouts/volume_records.h"
#include "screen/editor/form_record.h"
#include "store/record_file.h"
#include "tools/mkinstall/collating_source.h"
#include "layouts/company.h"
#include "tools/mkinstall/demo_companies.h"
#include "tools/mkinstall/demo_contacts.h"
#include "tools/mkinstall/demo_database.h"
#include "tools/mkinstall/dictionary_source.h"
#include "tools/mkinstall/field_records.h"
#include "tools/mkinstall/form_source.h"
#include "tools/mkinstall/help_source.h"
#include "tools/mkinstall/menu_source.h"
#include "tools/mkinstall/message_source.h"
#include "tools/mkinstall/record_moves.h"
#include "tools/mkinstall/site_records.h"
#include "tools/mkinstall/volume_save.h"

namespace mkinstall {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDemoDirectory = "DEMO";
constexpr std::string_view kDemoDatabase = "DEMO";
// The demo company database: its records in volume.txt, its directory of the same name.
constexpr std::string_view kCompanyDatabase = "FIRMS";

// The control records of DEMO that the company database takes under its own name when volume.txt
// gives it none: the contact pages 2 and 3, the activity form, the contact list and heading, and
// the territory table. Its contacts are kept as DEMO's are.
const std::vector<std::string_view> kSharedWithCompanies{"03", "04", "07", "09", "10", "41"};

// The files a rebuild over an existing installation replaces: they come wholly from the sources
// and no program writes them.
const std::vector<std::string> kReplaceableFiles{"MESSAGES.SYS", "HELP.SYS", "CONTROL.SYS", "CODES.SYS", "UPPER.ALT",
                                                 "LOGO.KW3"};

struct Sources {
  Messages messages;
  std::vector<HelpPage> help;
  std::vector<FormDef> forms;
  std::vector<Menu> menus;
  std::vector<User> users;
  std::vector<Record> parameters, volume, fixed_codes, codes, email;
  Dictionary dictionary;          // the contacts' of every database
  Dictionary company_dictionary;  // the companies' of a company database
  DemoSettings demo;
  CompanyDemoSettings companies;
  Collating collating;
  std::string logo, transfer, site;
};

Problem read_plain(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": expected a readable file";
  std::ostringstream all;
  all << in.rdbuf();
  out = all.str();
  return {};
}

template <class Parse>
std::string load(const BuildOptions& o, const std::string& name, Parse parse) {
  Source source;
  if (auto bad = read_source(o.data_directory + "/" + name, source)) return bad->text();
  if (auto bad = parse(source)) return bad->text();
  return {};
}

Problem check_help_links(const Sources& s) {
  std::set<std::string> pages;
  for (const HelpPage& p : s.help) pages.insert(p.id);
  auto has = [&](std::string_view raw_id) {
    std::string id = bytes::trimmed(raw_id);
    if (id.rfind("FLD#", 0) == 0 && id.size() == 6) id = "FLD#??";
    return id.empty() || pages.count(id) > 0;
  };
  for (const Menu& m : s.menus)
    for (const MenuItem& i : m.items) {
      if (i.help.empty()) return "data/menus.txt: expected a help= page for item \"" + i.text + "\" of menu " + m.name;
      if (!has(i.help)) return "data/help.txt: expected a page " + i.help + " (help of item \"" + i.text + "\" of menu " + m.name + ")";
    }
  std::vector<FormDef> forms = s.forms;
  for (const Record& r : s.volume) {
    // The database entry forms of VOLUME.SYS: the form's data from offset 12 of the record.
    const RecordLayout* layout = nullptr;
    for (const RecordLayout& l : volume_layouts().layouts)
      if (l.form && r.key.substr(0, 2) == l.prefix) layout = &l;
    if (!layout) continue;
    FormDef f;
    f.name = "volume record " + r.key.substr(0, 2);
    if (r.bytes.size() < core::database_form_rec::kForm) continue;
    f.record.assign(r.bytes.begin() + core::database_form_rec::kForm, r.bytes.end());
    finish_record(f.record);
    forms.push_back(std::move(f));
  }
  for (const FormDef& f : forms) {
    screen::Form form;
    form.load(f.record);
    for (int k = 1; k <= 10; ++k)
      if (!has(std::string(form.key_help_id(k))))
        return "data/help.txt: expected a page " + std::string(form.key_help_id(k)) + " (help of F" + std::to_string(k) + " of form " + f.name + ")";
    for (int n = 0; n < form.field_count(); ++n)
      if (!has(std::string(form.field(n).help_id())))
        return "data/help.txt: expected a page " + std::string(form.field(n).help_id()) + " (help of field \"" +
               std::string(form.field(n).title()) + "\" of form " + f.name + ")";
  }
  return {};
}

Problem check_demo_codes(const Sources& s) {
  std::set<std::string> keys;
  for (const Record& r : s.codes) keys.insert(r.key.substr(0, 10));
  auto need = [&](char prefix, const std::vector<std::string>& codes, const char* what) -> std::string {
    for (const std::string& c : codes) {
      std::string key = std::string(1, prefix) + c;
      key.resize(10, ' ');
      if (!keys.count(key))
        return "data/demo/codes.txt: expected a code " + c + " in table " + prefix + " (a " + what + " of data/demo/contacts.txt)";
    }
    return {};
  };
  std::string bad;
  if (!(bad = need('2', s.demo.reps, "rep")).empty()) return bad;
  if (!(bad = need('0', s.demo.activities, "activity")).empty()) return bad;
  if (!(bad = need('1', s.demo.followups, "follow-up")).empty()) return bad;
  if (!(bad = need('A', s.demo.industries, "industry")).empty()) return bad;
  return need('B', s.demo.sources, "source");
}

// The printer ports of SITE.CFG: LPT1 and LPT2 print to the CUPS default printer until a line
// names another, LPT3 into a file of the installation.
constexpr std::string_view kPrinterPortSettings =
    "# Printer ports: \"lptN cups NAME\" a CUPS printer (raw jobs), \"lptN device PATH\" a device file,\n"
    "# \"lptN file PATH\" a file each print is added to. A port without a line prints to the CUPS\n"
    "# default printer.\n"
    "# lpt1 cups office\n"
    "# lpt2 device /dev/usb/lp0\n"
    "lpt3 file LPT3.PRN\n";

// The record as it would be for another database: its key's name part, in the settings records
// the three directories, in the catalogue entry a description of the new database, and in the
// numbering record no number issued yet.
Record renamed(const Record& r, const std::string& name, DatabaseKind kind) {
  Record out = r;
  const std::string padded = core::padded_database_name(name);
  out.key = r.key.substr(0, 2) + padded;
  bytes::set_text(out.bytes, {4, core::volume_rec::kNameWidth}, padded);
  const std::string_view code = std::string_view(r.key).substr(0, 2);
  if (code == core::volume_rec::kSettingsPrefix || code == core::volume_rec::kCompanyFieldsPrefix) {
    bytes::set_text(out.bytes, core::volume_rec::database_directory, name);
    bytes::set_text(out.bytes, core::volume_rec::activity_directory, name);
    bytes::set_text(out.bytes, core::volume_rec::letters_directory, name);
  }
  if (code == core::catalogue_rec::kPrefix)
    bytes::set_text(out.bytes, core::catalogue_rec::description,
                    (kind == DatabaseKind::company ? "Company database " : "Contact database ") + name);
  if (code == core::numbering_rec::kPrefix) bytes::put_u32(out.bytes, core::numbering_rec::last_number.offset, 0);
  return out;
}

bool has_record(const std::vector<Record>& volume, std::string_view code, std::string_view database) {
  const std::string key = core::volume_key(code, database);
  return std::any_of(volume.begin(), volume.end(), [&](const Record& r) { return r.key == key; });
}

bool is_company_database(const std::vector<Record>& volume, std::string_view database) {
  const std::string key = core::volume_key(core::volume_rec::kSettingsPrefix, database);
  for (const Record& r : volume)
    if (r.key == key) return bytes::raw_text(r.bytes, core::volume_rec::company_database) == "Y";
  return false;
}

// The company database takes DEMO's records of kSharedWithCompanies that volume.txt does not give
// it, and DEMO's code-table menus.
void share_with_company_database(Sources& s) {
  if (!has_record(s.volume, core::catalogue_rec::kPrefix, kCompanyDatabase)) return;
  const std::string demo = core::padded_database_name(kDemoDatabase);
  std::vector<Record> shared;
  for (const Record& r : s.volume) {
    const std::string code = r.key.substr(0, 2);
    if (r.key.size() == 12 && r.key.compare(2, 10, demo) == 0 &&
        std::find(kSharedWithCompanies.begin(), kSharedWithCompanies.end(), code) != kSharedWithCompanies.end() &&
        !has_record(s.volume, code, kCompanyDatabase))
      shared.push_back(renamed(r, std::string(kCompanyDatabase), DatabaseKind::company));
  }
  for (Record& r : shared) s.volume.push_back(std::move(r));
  std::vector<Menu> menus;
  for (const Menu& m : s.menus)
    if (m.database == kDemoDatabase &&
        std::none_of(s.menus.begin(), s.menus.end(), [&](const Menu& c) { return c.database == kCompanyDatabase && c.name == m.name; })) {
      menus.push_back(m);
      menus.back().database = std::string(kCompanyDatabase);
    }
  for (Menu& m : menus) s.menus.push_back(std::move(m));
}

int lookup_count(const Dictionary& d) {
  return static_cast<int>(std::count_if(d.fields.begin(), d.fields.end(), [](const DictionaryField& f) { return f.lookup; }));
}

// Byte 7 of each database's control records: the keys a lookup offers in its contact file ("05")
// and, in a company database, in its company file ("35"), key 0 included; the contact file of a
// company database has its company-number key under that number.
void set_key_counts(Sources& s) {
  const auto contact_keys = static_cast<std::uint8_t>(1 + lookup_count(s.dictionary));
  const auto company_keys = static_cast<std::uint8_t>(1 + lookup_count(s.company_dictionary));
  for (Record& r : s.volume) {
    if (r.key.size() != 12 || r.bytes.size() <= records::company_link::kContactKeyCountByte) continue;
    const std::string_view code = std::string_view(r.key).substr(0, 2);
    if (code == core::control_rec::kDatabasePrefix) r.bytes[records::company_link::kContactKeyCountByte] = contact_keys;
    if (code == core::control_rec::kCompanyPrefix && is_company_database(s.volume, r.key.substr(2)))
      r.bytes[records::company_link::kCompanyKeyCountByte] = company_keys;
  }
}

Problem load_sources(const BuildOptions& o, Sources& s) {
  std::string bad;
  if (!(bad = load(o, "messages.txt", [&](const Source& src) { return parse_messages(src, s.messages); })).empty()) return bad;
  if (!(bad = load(o, "help.txt", [&](const Source& src) { return parse_help(src, s.help); })).empty()) return bad;
  if (!(bad = load(o, "forms.txt", [&](const Source& src) { return parse_forms(src, s.forms); })).empty()) return bad;
  if (!(bad = load(o, "menus.txt", [&](const Source& src) { return parse_menus(src, s.menus, s.users); })).empty()) return bad;
  if (!s.users.empty()) return o.data_directory + "/menus.txt: expected menus only (the users are in users.txt)";
  if (auto link = check_menu_links(s.menus)) return o.data_directory + "/menus.txt: expected " + *link;
  if (o.with_users) {
    std::vector<Menu> none;
    if (!(bad = load(o, "users.txt", [&](const Source& src) { return parse_menus(src, none, s.users); })).empty()) return bad;
    if (!none.empty()) return o.data_directory + "/users.txt: expected users only";
  }
  if (!(bad = load(o, "parameters.txt", [&](const Source& src) { return parse_field_records(src, parameter_layouts(), s.parameters); })).empty())
    return bad;
  if (!(bad = load(o, "volume.txt", [&](const Source& src) { return parse_field_records(src, volume_layouts(), s.volume); })).empty())
    return bad;
  if (o.with_users) {
    std::vector<Record> access;
    if (!(bad = load(o, "access.txt", [&](const Source& src) { return parse_field_records(src, volume_layouts(), access); })).empty())
      return bad;
    for (Record& r : access) {
      for (const Record& v : s.volume)
        if (v.key == r.key) return o.data_directory + "/access.txt: expected records that volume.txt does not hold";
      s.volume.push_back(std::move(r));
    }
  }
  if (!(bad = load(o, "codes.txt", [&](const Source& src) { return parse_field_records(src, *layouts_for("CODES.SYS"), s.fixed_codes); })).empty())
    return bad;
  if (!(bad = load(o, "email.txt", [&](const Source& src) { return parse_field_records(src, email_layouts(), s.email); })).empty())
    return bad;
  if (!(bad = load(o, "demo/codes.txt", [&](const Source& src) { return parse_field_records(src, code_layouts(), s.codes); })).empty())
    return bad;
  if (!(bad = load(o, "demo/dictionary.txt", [&](const Source& src) { return parse_dictionary(src, s.dictionary); })).empty())
    return bad;
  if (!(bad = load(o, "demo/contacts.txt", [&](const Source& src) { return parse_demo_settings(src, s.demo); })).empty())
    return bad;
  if (!(bad = load(o, "company/dictionary.txt", [&](const Source& src) { return parse_dictionary(src, s.company_dictionary); })).empty())
    return bad;
  if (!(bad = load(o, "company/companies.txt", [&](const Source& src) { return parse_company_settings(src, s.companies); })).empty())
    return bad;
  if (!(bad = load(o, "collating.txt", [&](const Source& src) { return parse_collating(src, s.collating); })).empty())
    return bad;
  if (!(bad = read_plain(o.data_directory + "/logo.txt", s.logo)).empty()) return bad;
  if (!(bad = read_plain(o.data_directory + "/transfer.cfg", s.transfer)).empty()) return bad;
  s.site = "# Site settings of this installation.\n# users: how many workstations share it; more than 1 is network operation.\nusers " +
           std::string(o.network ? "8" : "1") + "\n" + std::string(kPrinterPortSettings);
  share_with_company_database(s);
  set_key_counts(s);
  if (!(bad = check_help_links(s)).empty()) return bad;
  return check_demo_codes(s);
}

bool write_plain(const fs::path& path, std::string_view data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  out.close();
  return static_cast<bool>(out);
}

// Sets a database's numbering record to the last record number issued.
void set_last_number(std::vector<Record>& volume, std::string_view database, int last) {
  const std::string key = core::volume_key(core::numbering_rec::kPrefix, database);
  for (Record& r : volume)
    if (r.key == key) {
      bytes::put_u32(r.bytes, core::numbering_rec::last_number.offset, static_cast<std::uint32_t>(last));
      return;
    }
  Record r;
  build_field_record(*find_layout(volume_layouts(), "numbering"), {std::string(database)},
                     {{"last_number", std::to_string(last)}}, r);
  volume.push_back(std::move(r));
}

// The contact file of a database with that dictionary; in a company database it has one more key,
// on the company number, after the lookup keys.
FileShape contact_file_shape(const Dictionary& dictionary, DatabaseKind kind) {
  FileShape contacts{10, static_cast<int>(contact_rec::kMaximum), static_cast<int>(contact_rec::kLength), {}};
  for (const DictionaryField& f : dictionary.fields)
    if (f.lookup) contacts.extra_keys.push_back({{{f.record_offset, field_storage_size(f.type, f.length)}}, true});
  if (kind == DatabaseKind::company)
    contacts.extra_keys.push_back({{{static_cast<int>(records::contact_rec::company_number.offset),
                                     static_cast<int>(records::contact_rec::company_number.width)}},
                                   true});
  return contacts;
}

FileShape activity_file_shape() {
  return {static_cast<int>(activity_rec::kKeyLength), static_cast<int>(activity_rec::kMaximum),
          static_cast<int>(activity_rec::kMinimum), {{{{static_cast<int>(activity_rec::kCompany), 10}}, true}}};
}

// The company file: key 0 the company number, then the lookup keys of its dictionary.
FileShape company_file_shape(const Dictionary& dictionary) {
  FileShape companies{10, static_cast<int>(records::company_rec::kMaxLength), static_cast<int>(company_demo_rec::kLength), {}};
  for (const DictionaryField& f : dictionary.fields)
    if (f.lookup) companies.extra_keys.push_back({{{f.record_offset, field_storage_size(f.type, f.length)}}, true});
  return companies;
}

// The files every database has in its directory db ("DEMO\\"): the contact dictionary, the code
// tables and the empty definition and task files, under the names given (P5.DAT ... or their
// company twins CP5.DAT ...).
std::string write_common_files(const std::string& db, const Sources& s, std::string_view prefix = "") {
  std::string bad;
  auto write = [&](std::string_view name, const FileShape& shape, const std::vector<Record>& records) {
    if (bad.empty()) bad = write_record_file(db + std::string(name), shape, records);
  };
  if (prefix.empty()) {
    write("DDB.SYS", dictionary_file_shape(), dictionary_records(s.dictionary));
    write("P3.DAT", code_layouts().shape, s.codes);
  }
  // The definition and task files start empty. Their lengths are those of their largest and
  // smallest records: definition headers of 190 (imports) to 704 bytes; definition bodies of 200
  // (export field choices) to 13310 bytes (a report layout); task records of 132 bytes (a DOS
  // step) up to a contact record image + 214 (an update step).
  const std::string p(prefix);
  write(p + "P5.DAT", {7, 704, 190, {}}, {});
  write(p + "P6.DAT", {9, 13310, 200, {}}, {});
  write(p + "P7.DAT", {12, static_cast<int>(contact_rec::kMaximum) + 214, 132, {}}, {});
  return bad;
}

// The files of one contact database in the directory db: the common files, and count generated
// contacts with their activities.
std::string write_database_files(const std::string& db, const Sources& s, int count) {
  std::string bad = write_common_files(db, s);
  if (bad.empty())
    bad = write_demo_contacts(db + "P1.DAT", contact_file_shape(s.dictionary, DatabaseKind::contacts), db + "P4.DAT",
                              activity_file_shape(), s.demo, count);
  return bad;
}

// The files of one company database in the directory db: the common files and their company
// twins, the company dictionary, and the companies, contacts and activities given.
std::string write_company_database_files(const std::string& db, const Sources& s, const CompanyDemoRecords& samples) {
  std::string bad = write_common_files(db, s);
  if (bad.empty()) bad = write_common_files(db, s, "C");
  auto write = [&](std::string_view name, const FileShape& shape, const std::vector<Record>& records) {
    if (bad.empty()) bad = write_record_file(db + std::string(name), shape, records);
  };
  write("DCB.SYS", dictionary_file_shape(), dictionary_records(s.company_dictionary));
  write("P2.DAT", company_file_shape(s.company_dictionary), samples.companies);
  write("P1.DAT", contact_file_shape(s.dictionary, DatabaseKind::company), samples.contacts);
  write("P4.DAT", activity_file_shape(), samples.activities);
  return bad;
}

// Writes every file into the current directory, a fresh one.
Problem write_all(Sources& s) {
  const std::string db = std::string(kDemoDirectory) + "\\";
  if (!write_plain("UPPER.ALT", std::string_view(reinterpret_cast<const char*>(collating_file(s.collating).data()), 265)))
    return "write UPPER.ALT failed";
  if (!write_plain("LOGO.KW3", s.logo) || !write_plain("transfer.cfg", s.transfer) || !write_plain("SITE.CFG", s.site))
    return "write of the plain files failed";
  const bool companies = has_record(s.volume, core::catalogue_rec::kPrefix, kCompanyDatabase);
  std::error_code ec;
  for (std::string_view dir : {kDemoDirectory, companies ? kCompanyDatabase : std::string_view()}) {
    if (dir.empty()) continue;
    fs::create_directory(std::string(dir), ec);
    if (ec) return "make directory " + std::string(dir) + ": " + ec.message();
  }

  store::set_user_count(1);
  std::string bad;
  auto write = [&](std::string_view path, const FileShape& shape, const std::vector<Record>& records) {
    if (bad.empty()) bad = write_record_file(path, shape, records);
  };
  std::string territory_key = "41" + std::string(kDemoDatabase);
  territory_key.resize(12, ' ');
  for (const Record& r : s.volume)
    if (r.key == territory_key)
      for (std::size_t at = 14; at + 24 <= r.bytes.size(); at += 24)
        s.demo.territories.push_back({std::string(bytes::text(r.bytes, {at, 10})), std::string(bytes::text(r.bytes, {at + 10, 10})),
                                      std::string(bytes::text(r.bytes, {at + 20, 3}))});
  set_last_number(s.volume, kDemoDatabase, s.demo.count);
  CompanyDemoRecords company_samples;
  if (companies) {
    company_samples = make_company_records(s.demo, s.companies);
    set_last_number(s.volume, kCompanyDatabase, company_samples.last_number);
  }

  write("MESSAGES.SYS", message_file_shape(), message_records(s.messages));
  write("HELP.SYS", help_file_shape(), help_records(s.help));
  write("CONTROL.SYS", control_file_shape(), control_records(s.forms));
  write("MENU.SYS", menu_file_shape(), menu_records(s.menus, s.users));
  write("PARM.SYS", parameter_layouts().shape, s.parameters);
  write("VOLUME.SYS", volume_layouts().shape, s.volume);
  write("CODES.SYS", layouts_for("CODES.SYS")->shape, s.fixed_codes);
  write("EMAIL.SYS", email_layouts().shape, s.email);
  if (bad.empty()) bad = write_volume_save(db + "VOLUME.SAV", kDemoDatabase, s.volume, menu_records(s.menus, {}));

  if (bad.empty()) bad = write_database_files(db, s, s.demo.count);
  if (companies) {
    const std::string company_db = std::string(kCompanyDatabase) + "\\";
    if (bad.empty()) bad = write_volume_save(company_db + "VOLUME.SAV", kCompanyDatabase, s.volume, menu_records(s.menus, {}));
    if (bad.empty()) bad = write_company_database_files(company_db, s, company_samples);
  }
  return bad;
}

// The current directory for the life of the object.
class InDirectory {
 public:
  explicit InDirectory(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
  ~InDirectory() {
    std::error_code ec;
    fs::current_path(previous_, ec);
  }

 private:
  fs::path previous_;
};

// An installation whose records are on the server has its SITE.CFG, and no record file, on disk.
// The engine the installation's SITE.CFG names, for the life of the object; SQLite afterwards.
class OnSiteEngine {
 public:
  explicit OnSiteEngine(const fs::path& dir) { recmgr::choose_engine(site_records(dir.string())).ignore(); }
  ~OnSiteEngine() { recmgr::choose_engine(recmgr::EngineChoice{}).ignore(); }
  OnSiteEngine(const OnSiteEngine&) = delete;
  OnSiteEngine& operator=(const OnSiteEngine&) = delete;
};

bool is_installation(const fs::path& dir) {
  return fs::exists(dir / "VOLUME.SYS") || fs::exists(dir / "MESSAGES.SYS") || fs::exists(dir / "SITE.CFG");
}

// Replaces the files of the existing installation that come wholly from the sources, each by a
// rename (so a user who has one open keeps the old one whole), adds files it lacks, and keeps the
// rest. Parameter records of the replaced files are carried into the installation's BTPARMS.SYS.
Problem update_installation(const fs::path& built, const fs::path& target, bool records_on_disk) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(built)) {
    const std::string name = entry.path().filename().string();
    const fs::path there = target / name;
    const bool replaceable = std::find(kReplaceableFiles.begin(), kReplaceableFiles.end(), name) != kReplaceableFiles.end();
    if (name == "BTPARMS.SYS") continue;
    if (fs::exists(there) && !replaceable) continue;
    fs::rename(entry.path(), there, ec);
    if (ec) return "move " + name + " into " + target.string() + ": " + ec.message();
  }
  if (!records_on_disk) return {};  // the server's BTPARMS.SYS has its records already
  // The replaced and added files need their parameter records in the installation's BTPARMS.SYS;
  // the records of files this build does not know (the logon log) stay as they are.
  std::vector<Record> built_parameters, kept;
  {
    InDirectory in(built);
    std::string bad = read_record_file("BTPARMS.SYS", built_parameters);
    if (!bad.empty()) return bad;
  }
  InDirectory in(target);
  std::string bad = read_record_file("BTPARMS.SYS", kept);
  if (!bad.empty()) return bad;
  int file = 0;
  std::int16_t status = store::open_file(file, "BTPARMS.SYS", recmgr::kOpenNormal);
  if (status != 0) return "open BTPARMS.SYS of " + target.string() + ": status " + std::to_string(status);
  for (const Record& r : built_parameters) {
    std::string name = r.key;
    while (!name.empty() && (name.front() == ' ')) name.erase(0, 1);
    if (!fs::exists(name)) continue;
    const bool ours = std::find(kReplaceableFiles.begin(), kReplaceableFiles.end(), name) != kReplaceableFiles.end();
    const bool missing = store::read_record(file, r.key) != 0;
    if (ours || missing) {
      status = store::write_record(file, r.key, r.bytes);
      if (status != 0) break;
    }
  }
  std::int16_t closed = store::close_file(file);
  if (status != 0 || closed != 0) return "write BTPARMS.SYS of " + target.string() + ": status " + std::to_string(status ? status : closed);
  return {};
}

Problem move_into_place(const fs::path& built, const fs::path& target, const BuildOptions& o, bool records_on_disk) {
  std::error_code ec;
  if (!fs::exists(target)) {
    fs::rename(built, target, ec);
    return ec ? "move the new installation to " + target.string() + ": " + ec.message() : "";
  }
  if (!fs::is_directory(target)) return target.string() + " exists and is not a directory";
  if (!fs::is_empty(target) && !is_installation(target))
    return target.string() + " exists and is not an installation; nothing was changed";
  if (fs::is_empty(target)) {
    fs::remove(target, ec);
    fs::rename(built, target, ec);
    return ec ? "move the new installation to " + target.string() + ": " + ec.message() : "";
  }
  if (o.replace_all) {
    fs::path aside;
    for (int n = 1;; ++n) {
      aside = target.string() + ".previous-" + std::to_string(n);
      if (!fs::exists(aside)) break;
    }
    fs::rename(target, aside, ec);
    if (ec) return "keep the old installation as " + aside.string() + ": " + ec.message();
    fs::rename(built, target, ec);
    if (ec) return "move the new installation to " + target.string() + ": " + ec.message();
    return {};
  }
  std::string bad = update_installation(built, target, records_on_disk);
  fs::remove_all(built, ec);
  return bad;
}

}  // namespace

Problem build_installation(const BuildOptions& o) {
  Sources s;
  if (std::string bad = load_sources(o, s); !bad.empty()) return bad;
  if (o.contacts >= 0) s.demo.count = o.contacts;

  std::error_code ec;
  fs::path target = fs::absolute(o.target, ec);
  if (ec || target.filename().empty()) target = fs::absolute(fs::path(o.target).parent_path());
  fs::path parent = target.parent_path();
  if (!fs::is_directory(parent)) return "the directory " + parent.string() + " for the installation does not exist";
  // An existing installation keeps its engine; the records line of a new one names the choice.
  recmgr::EngineChoice engine = o.records.value_or(recmgr::EngineChoice{});
  if (fs::is_directory(target) && is_installation(target)) {
    const recmgr::EngineChoice existing = site_records(target.string());
    if (o.records && !(existing == *o.records))
      return target.string() + " keeps its record files " + (existing.kind == recmgr::EngineChoice::Kind::kSqlite ? "in its directory" : "on a database server") +
             "; mkinstall " + o.target + " --copy-records-to moves them; nothing was changed";
    engine = existing;
  }
  const bool on_server = engine.kind == recmgr::EngineChoice::Kind::kPostgresql;
  if (on_server) s.site = with_records_line(s.site, engine);
  std::string pattern = (parent / (target.filename().string() + ".building-XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) return "make a build directory beside " + target.string();
  const fs::path built(name.data());
  // mkdtemp makes the directory private; an installation is as open as the user's umask allows,
  // so that the workstations of a network installation can share it.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  fs::permissions(built, static_cast<fs::perms>(0777 & ~mask), ec);

  std::string bad;
  {
    InDirectory in(built);
    // BTPARMS.SYS does not exist yet, so its open fails; create_file makes it.
    store::init_file_table().ignore();
    bad = write_all(s);
    if (const recmgr::Status closed = store::close_all_files(); !closed.ok() && bad.empty())
      bad = "close the files of the installation (status " + std::to_string(closed.code()) + ")";
  }
  if (bad.empty() && on_server) {
    std::string said;
    bad = place_records_on_server(built.string(), engine, kReplaceableFiles, o.replace_all, said);
  }
  if (bad.empty()) bad = move_into_place(built, target, o, !on_server);
  if (!bad.empty()) fs::remove_all(built, ec);
  return bad;
}

namespace {

// The name a database is stored under, or empty when the text cannot be one: it becomes a key and
// a directory name, so only letters, digits, "-" and "_" are taken.
std::string database_name(std::string_view text) {
  if (text.empty() || text.size() > core::volume_rec::kNameWidth) return {};
  std::string name;
  for (char c : text) {
    const bool good = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!good) return {};
    name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return name;
}

// Writes the records into an existing file, none of whose keys may be there yet.
std::string add_records(std::string_view path, const std::vector<Record>& records) {
  int file = 0;
  std::int16_t status = store::open_file(file, path, recmgr::kOpenNormal);
  if (status != 0) return "open " + std::string(path) + ": status " + std::to_string(status);
  std::string bad;
  for (const Record& r : records) {
    if (store::read_record(file, r.key) == 0) {
      bad = std::string(path) + " holds a record " + r.key + " already";
      break;
    }
    if ((status = store::write_record(file, r.key, r.bytes)) != 0) {
      bad = "write " + std::string(path) + ": status " + std::to_string(status);
      break;
    }
  }
  std::int16_t closed = store::close_file(file);
  if (bad.empty() && closed != 0) bad = "close " + std::string(path) + ": status " + std::to_string(closed);
  return bad;
}

}  // namespace

std::string add_database(const BuildOptions& o, std::string_view text, DatabaseKind kind) {
  const std::string name = database_name(text);
  if (name.empty()) return "a database name of 1 to 10 letters, digits, - or _, not \"" + std::string(text) + "\"";
  std::error_code ec;
  const fs::path target = fs::absolute(o.target, ec);
  if (!is_installation(target)) {
    BuildOptions fresh = o;
    if (std::string bad = build_installation(fresh); !bad.empty()) return bad;
  }
  Sources s;
  if (std::string bad = load_sources(o, s); !bad.empty()) return bad;

  // The demo database of the kind is the pattern: every record keyed by its name, forms included,
  // but not its access record, so that rep control stays off until the office sets up its users.
  const std::string_view pattern = kind == DatabaseKind::company ? kCompanyDatabase : kDemoDatabase;
  if (!has_record(s.volume, core::catalogue_rec::kPrefix, pattern))
    return "the sources hold no database " + std::string(pattern) + " to make a new one like it";
  std::vector<Record> volume;
  const std::string padded_pattern = core::padded_database_name(pattern);
  for (const Record& r : s.volume)
    if (r.key.size() == 12 && r.key.compare(2, 10, padded_pattern) == 0 && r.key.compare(0, 2, core::access_rec::kPrefix) != 0)
      volume.push_back(renamed(r, name, kind));
  std::vector<Menu> menus;
  for (const Menu& m : s.menus)
    if (m.database == pattern) {
      menus.push_back(m);
      menus.back().database = name;
    }

  InDirectory in(target);
  if (fs::exists(name)) return (target / name).string() + " exists already; nothing was changed";
  // The database's files go where the installation keeps its records.
  OnSiteEngine engine(target);
  store::set_user_count(1);
  if (std::int16_t status = store::init_file_table(); status != 0)
    return "open BTPARMS.SYS of " + target.string() + ": status " + std::to_string(status);
  std::string bad;
  {
    // The catalogue is looked at first, so that a name in use changes nothing at all.
    std::vector<Record> catalogue;
    if ((bad = read_record_file("VOLUME.SYS", catalogue)).empty())
      for (const Record& r : catalogue)
        if (r.key.compare(0, 2, core::catalogue_rec::kPrefix) == 0 && r.key.substr(2) == core::padded_database_name(name))
          bad = "the installation has a database " + name + " already; nothing was changed";
  }
  if (bad.empty()) {
    fs::create_directory(name, ec);
    if (ec) bad = "make directory " + name + ": " + ec.message();
  }
  if (bad.empty())
    bad = kind == DatabaseKind::company ? write_company_database_files(name + "\\", s, {}) : write_database_files(name + "\\", s, 0);
  if (bad.empty()) bad = add_records("MENU.SYS", menu_records(menus, {}));
  if (bad.empty()) bad = add_records("VOLUME.SYS", volume);
  if (const std::int16_t closed = store::close_all_files(); bad.empty() && closed != 0)
    bad = "close the files of " + target.string() + ": status " + std::to_string(closed);
  if (!bad.empty() && bad.find("nothing was changed") == std::string::npos) fs::remove_all(name, ec);
  return bad;
}

std::string dump_file(const std::string& path, std::string& error) {
  error.clear();
  fs::path p = fs::absolute(path);
  const std::string name = bytes::upper(p.filename().string());
  if (name == "UPPER.ALT") {
    std::string data;
    if (std::string bad = read_plain(p.string(), data); !bad.empty()) {
      error = bad;
      return {};
    }
    return dump_collating(std::vector<std::uint8_t>(data.begin(), data.end()), error);
  }
  if (!fs::is_regular_file(p)) {
    error = p.string() + ": expected a file";
    return {};
  }
  std::vector<Record> records;
  error = read_any_record_file(p.string(), records);
  if (!error.empty()) return {};
  if (name == "MESSAGES.SYS") return dump_messages(records);
  if (name == "HELP.SYS") return dump_help(records);
  if (name == "CONTROL.SYS") return dump_control(records);
  if (name == "MENU.SYS") return dump_menus(records);
  if (name == "DDB.SYS" || name == "DCB.SYS") return dump_dictionary(records);
  if (const FileLayouts* layouts = layouts_for(name)) return dump_field_records(records, *layouts);
  if (name == "P1.DAT" || name == "P2.DAT") {
    // Contact and company records read best through the dictionary beside them.
    std::vector<Record> dictionary;
    const fs::path dictionary_path = p.parent_path() / (name == "P1.DAT" ? "DDB.SYS" : "DCB.SYS");
    // A dictionary that cannot be read leaves the records to the plain dump below.
    if (fs::exists(dictionary_path) && !read_any_record_file(dictionary_path.string(), dictionary).empty())
      dictionary.clear();
    for (const Record& d : dictionary)
      if (!d.key.empty() && d.key[0] == 'f') return dump_through_dictionary(records, d);
  }
  // Any other record file: each record's key and bytes.
  static const FileLayouts raw{"", {}, {}};
  FileLayouts named = raw;
  named.file = name;
  return dump_field_records(records, named);
}

std::string parse_file_source(const std::string& file_name, const Source& source, std::vector<Record>& records,
                              FileShape& shape) {
  const std::string name = bytes::upper(fs::path(file_name).filename().string());
  records.clear();
  std::optional<SourceError> bad;
  if (name == "MESSAGES.SYS") {
    Messages m;
    if (!(bad = parse_messages(source, m))) records = message_records(m);
    shape = message_file_shape();
  } else if (name == "HELP.SYS") {
    std::vector<HelpPage> pages;
    if (!(bad = parse_help(source, pages))) records = help_records(pages);
    shape = help_file_shape();
  } else if (name == "CONTROL.SYS") {
    std::vector<FormDef> forms;
    if (!(bad = parse_forms(source, forms))) records = control_records(forms);
    shape = control_file_shape();
  } else if (name == "MENU.SYS") {
    std::vector<Menu> menus;
    std::vector<User> users;
    if (!(bad = parse_menus(source, menus, users))) records = menu_records(menus, users);
    shape = menu_file_shape();
  } else if (name == "DDB.SYS" || name == "DCB.SYS") {
    Dictionary d;
    if (!(bad = parse_dictionary(source, d))) records = dictionary_records(d);
    shape = dictionary_file_shape();
  } else if (const FileLayouts* layouts = layouts_for(name)) {
    bad = parse_field_records(source, *layouts, records);
    shape = layouts->shape;
  } else {
    return name + ": expected a file kind with a source form";
  }
  return bad ? bad->text() : "";
}

}  // namespace mkinstall
