// MENU.SYS sources, records and dump; see menu_source.h.
#include "tools/mkinstall/menu_source.h"

#include <set>

#include "platform/bytes/record_bytes.h"
#include "platform/bytes/text.h"

namespace mkinstall {
namespace {

// These two menus exist once per database: parse_menus wants database= on their blocks, and
// dump_menus gives them blocks of their own. The constants are trimmed before comparing, so name
// must come without padding.
bool is_code_menu(std::string_view name) {
  return name == bytes::trimmed(core::kCodesMenu) || name == bytes::trimmed(core::kMoreCodesMenu);
}
bool is_main_menu(std::string_view name) { return name == bytes::trimmed(core::kMainMenu); }

// Two menus are the same menu when these keys are equal. The name is padded to its full width
// first, so the database starts at a fixed place; without a database the rest stays NUL. CODES of
// two databases thus gets two different keys. parse_menus finds repeats by this key, and
// menu_records stores the record under it.
std::string menu_key(const Menu& m) {
  std::string key = bytes::padded(m.name, menu_rec::name.width);
  if (!m.database.empty()) key += bytes::padded(m.database, menu_rec::database.width);
  key.resize(menu_rec::key.width, '\0');
  return key;
}

// Counts blanks only; a tab ends the count like any other character. A line of nothing but blanks
// gives 0.
int indent_of(std::string_view line) {
  std::size_t n = line.find_first_not_of(' ');
  return n == std::string_view::npos ? 0 : static_cast<int>(n);
}

// Reads one item line. Answers nothing on success, else the text of what was expected, which
// parse_menus turns into an error with its line. submenu and its password and level are set only
// for menu=, so an empty submenu tells the caller that no pull-down is opened.
std::optional<std::string> parse_item(const Words& words, MenuItem& item, std::string& submenu, std::string& sub_password,
                                      int& sub_level) {
  if (auto bad = unknown_name(words, {"help", "action", "menu", "password", "level", "menu-password", "menu-level"}))
    return "one of help= action= menu= password= level= menu-password= menu-level=, not " + *bad + "=";
  if (words.positional.empty()) return "the item's text first";
  item.text = words.positional[0];
  if (item.text.empty() || item.text.size() > menu_item_rec::text.width) return "an item text of 1 to 30 characters";
  // The first bare word is the item's text, so the search for "database" starts at the second.
  for (std::size_t i = 1; i < words.positional.size(); ++i) {
    if (words.positional[i] != "database") return "only the word \"database\" after the item's text";
    item.needs_database = true;
  }
  if (const auto* h = words.find("help")) item.help = *h;
  if (item.help.size() > menu_item_rec::help_key.width) return "a help identifier of at most 6 characters";
  if (const auto* p = words.find("password")) item.password = *p;
  if (item.password.size() > 4) return "a password of at most 4 characters";
  if (const auto* l = words.find("level")) {
    auto n = parse_number(*l, 0, 96);
    if (!n) return "an access level from 0 to 96";
    item.level = static_cast<int>(*n);
  }
  const std::string* action = words.find("action");
  const std::string* menu = words.find("menu");
  if (action && menu) return "action= or menu=, not both";
  if (menu) {
    if (menu->empty() || menu->size() > menu_rec::kNameWidth) return "a menu name of 1 to 10 characters";
    submenu = *menu;
    // A pull-down is stored as an ordinary action with "^" before the menu's name: menu=REPORTS
    // becomes "^REPORTS". The name's limit of 10 characters leaves room for the "^" within the 11
    // of an action.
    item.action = "^" + *menu;
    if (const auto* p = words.find("menu-password")) sub_password = *p;
    if (sub_password.size() > 4) return "a menu password of at most 4 characters";
    if (const auto* l = words.find("menu-level")) {
      auto n = parse_number(*l, 0, 96);
      if (!n) return "a menu access level from 0 to 96";
      sub_level = static_cast<int>(*n);
    }
  } else if (action) {
    item.action = *action;
    if (item.action.size() > menu_item_rec::action.width) return "an action of at most 11 characters";
    // After "*" the rest must be a number that fits a signed 16-bit word: "*120" is accepted,
    // "*40000" and "*12a" are not.
    if (!item.action.empty() && item.action[0] == '*' && !parse_number(item.action.substr(1), 0, 32767))
      return "a selection code after '*'";
    // A "^" written by hand would leave submenu empty, and parse_menus would then not open a level
    // for the items indented below. Pull-downs therefore have to come through menu=.
    if (!item.action.empty() && item.action[0] == '^') return "menu=NAME for a pull-down";
  }
  return std::nullopt;
}

}  // namespace

// Appends to menus and users, so what they hold already counts when repeats are looked for.
// Indentation alone says which menu an item belongs to. It stops at the first error, and the lists
// then keep what was read up to there. Whether each opened menu has items is not settled here but
// by check_menu_links.
std::optional<SourceError> parse_menus(const Source& source, std::vector<Menu>& menus, std::vector<User>& users) {
  std::set<std::string> keys;
  for (const Menu& m : menus) keys.insert(menu_key(m));
  // The menus open at each indentation depth: stack[d] receives items indented 2 * (d + 1).
  std::vector<std::size_t> stack;
  // Stack and pending hold indexes, not pointers, because menus grows while they are in use and
  // may move its elements.
  std::optional<std::size_t> pending;  // a menu= item's menu, waiting for its first item
  // The database of the latest unindented menu line, handed on to a code-table menu opened
  // somewhere beneath it.
  std::string pending_database;
  for (const SourceLine& line : source.lines) {
    if (is_comment_or_blank(line.text)) continue;
    Words words;
    if (auto bad = split_words(line.text, words)) return source.error(line, *bad);
    const int indent = indent_of(line.text);
    // An unindented line closes all open menus. After a user line the stack stays empty, so an
    // indented line there is refused.
    if (indent == 0) {
      stack.clear();
      pending.reset();
      if (!words.positional.empty() && words.positional[0] == "user") {
        if (auto bad = unknown_name(words, {"name", "password", "database", "colours"}))
          return source.error(line, "name= password= database= colours=, not " + *bad + "=");
        if (words.positional.size() != 2 || words.positional[1].empty() || words.positional[1].size() > 3)
          return source.error(line, "\"user REP\" with a rep code of up to 3 characters");
        User u;
        u.rep = words.positional[1];
        if (u.rep == "NNN") return source.error(line, "a rep code other than NNN, which stands for no user");
        for (const User& other : users)
          if (other.rep == u.rep) return source.error(line, "a rep code not given before (" + u.rep + " is a repeat)");
        if (const auto* n = words.find("name")) u.name = *n;
        if (const auto* p = words.find("password")) u.password = *p;
        if (const auto* d = words.find("database")) u.database = *d;
        if (u.name.size() > 30) return source.error(line, "a user name of at most 30 characters");
        if (u.password.size() > 4) return source.error(line, "a password of at most 4 characters");
        if (u.database.size() > 10) return source.error(line, "a database name of at most 10 characters");
        if (const auto* c = words.find("colours")) {
          std::size_t start = 0;
          for (int i = 0; i < 5; ++i) {
            std::size_t comma = c->find(',', start);
            // The first four numbers must be followed by a comma and the fifth must not. For
            // "1,2,3,4,5" start runs 0, 2, 4, 6, 8 and no comma is found from 8 on. "1,2,3,4"
            // fails at the fourth number, and a sixth number fails at the fifth.
            if ((i < 4) != (comma != std::string::npos)) return source.error(line, "colours=N,F,H,M,B: five numbers");
            auto n = parse_number(std::string_view(*c).substr(start, comma == std::string::npos ? std::string::npos : comma - start), 0, 255);
            if (!n) return source.error(line, "colours=N,F,H,M,B: five numbers from 0 to 255");
            u.colours[i] = static_cast<int>(*n);
            start = comma + 1;
          }
        }
        // The limit is what the user records can hold together, so menu_records finds a place for
        // each accepted user.
        if (users.size() >= user_rec::kEntries * user_rec::kRecords)
          return source.error(line, "at most 180 users");
        users.push_back(std::move(u));
        continue;
      }
      if (words.positional.size() != 2 || words.positional[0] != "menu")
        return source.error(line, "\"menu NAME\", \"user REP\" or an indented menu item");
      if (auto bad = unknown_name(words, {"database", "password", "level"}))
        return source.error(line, "database= password= level=, not " + *bad + "=");
      Menu m;
      m.name = words.positional[1];
      m.line_number = line.number;
      if (m.name.empty() || m.name.size() > menu_rec::kNameWidth) return source.error(line, "a menu name of 1 to 10 characters");
      if (const auto* d = words.find("database")) m.database = *d;
      // Compares two truths: a code-table menu without database= is refused, and so is any other
      // menu with one.
      if (is_code_menu(m.name) != !m.database.empty())
        return source.error(line, "database= on the code-table menus CODES and MORE CODES, and on no other");
      if (m.database.size() > 10) return source.error(line, "a database name of at most 10 characters");
      if (const auto* p = words.find("password")) m.password = *p;
      if (m.password.size() > 4) return source.error(line, "a menu password of at most 4 characters");
      if (const auto* l = words.find("level")) {
        auto n = parse_number(*l, 0, 96);
        if (!n) return source.error(line, "a menu access level from 0 to 96");
        m.level = static_cast<int>(*n);
      }
      // The key includes the database, so a second CODES block is accepted for another database
      // but not for the same one.
      if (!keys.insert(menu_key(m)).second) return source.error(line, "a menu not given before (" + m.name + " is a repeat)");
      pending_database = m.database;
      menus.push_back(std::move(m));
      stack.push_back(menus.size() - 1);
      continue;
    }
    if (indent % 2 != 0) return source.error(line, "items indented by two blanks a level");
    std::size_t depth = static_cast<std::size_t>(indent / 2);
    // An item one level deeper than the open menus belongs to the pull-down that the line before
    // it named. After "menu MAIN" the stack has one entry; an item at two blanks has depth 1. If
    // it has menu=, a line at four blanks has depth 2, which is one more than the stack, so the
    // new menu is pushed and receives it.
    if (pending && depth == stack.size() + 1) {
      stack.push_back(*pending);
      pending.reset();
    } else if (pending && depth > stack.size()) {
      return source.error(line, "an item indented two blanks more than the item that opens its menu");
    }
    // Only the line straight after a menu= item can open its menu; any other item line gives up
    // the waiting one.
    pending.reset();
    // An empty stack means that no menu line stands above the item. Past this test depth lies
    // between 1 and the stack's size, so the resize below can only close menus and leaves at least
    // one open.
    if (depth > stack.size() || stack.empty()) return source.error(line, "an item indented two blanks more than its menu, at most");
    stack.resize(depth);
    // This pointer holds only until menus grows. The item is therefore added to its menu before
    // the pull-down is appended further down, and the pointer is not used after that.
    Menu* menu = &menus[stack.back()];
    MenuItem item;
    std::string submenu, sub_password;
    int sub_level = 0;
    if (auto bad = parse_item(words, item, submenu, sub_password, sub_level)) return source.error(line, *bad);
    if (static_cast<int>(menu->items.size()) >= menu_rec::kMaxItems)
      return source.error(line, "at most 30 items in menu " + menu->name);
    menu->items.push_back(item);
    if (!submenu.empty()) {
      // The items indented under this one, if any, make the pull-down here.
      Menu sub;
      sub.name = submenu;
      sub.password = sub_password;
      sub.level = sub_level;
      sub.line_number = line.number;
      if (is_code_menu(sub.name)) sub.database = pending_database;
      // A menu that already has a block or was in the list gets no second entry here. As pending
      // stays unset, items indented under this line are then refused. A pull-down's own key is not
      // put into keys, so a block of the same name may still follow later.
      if (keys.count(menu_key(sub))) continue;
      menus.push_back(std::move(sub));
      pending = menus.size() - 1;
    }
  }
  // A pull-down named by an item but given no items here may be a block of its own elsewhere.
  std::vector<Menu> kept;
  for (Menu& m : menus) {
    bool empty_placeholder = m.items.empty() && m.line_number > 0 &&
                             std::count_if(menus.begin(), menus.end(), [&](const Menu& o) { return o.name == m.name; }) > 1;
    if (!empty_placeholder) kept.push_back(std::move(m));
  }
  menus = std::move(kept);
  return std::nullopt;
}

// To be called on the complete list, since an item may open a menu that stands further down. Links
// are matched by name alone, without the database. Answers nothing when all is well, else what was
// expected.
std::optional<std::string> check_menu_links(const std::vector<Menu>& menus) {
  // A menu that an item names but that has no items of its own is no menu.
  std::set<std::string> names;
  for (const Menu& m : menus)
    if (!m.items.empty()) names.insert(m.name);
  for (const Menu& m : menus)
    for (const MenuItem& i : m.items)
      if (!i.action.empty() && i.action[0] == '^' && !names.count(i.action.substr(1)))
        return "a menu " + i.action.substr(1) + " with items (item \"" + i.text + "\" of " + m.name + " opens it)";
  // Reached when the links are good; it catches a menu line without items that no item opens.
  for (const Menu& m : menus)
    if (m.items.empty()) return "items in menu " + m.name;
  return std::nullopt;
}

namespace {

// Entry e of a user record, item n of a menu record: empty when it lies outside the record.
bytes::Bytes part(std::vector<std::uint8_t>& rec, std::size_t at, std::size_t size) {
  // The result is a view into rec, not a copy: writing to it changes the record, and it must not
  // be used after rec has been resized.
  return bytes::fits(rec, at, size) ? bytes::Bytes(rec).subspan(at, size) : bytes::Bytes{};
}
bytes::ConstBytes part(const std::vector<std::uint8_t>& rec, std::size_t at, std::size_t size) {
  return bytes::fits(rec, at, size) ? bytes::ConstBytes(rec).subspan(at, size) : bytes::ConstBytes{};
}
std::size_t user_entry_at(std::size_t e) { return user_rec::kFirstEntry + user_rec::kEntrySize * e; }
// Also gives a record's length: item_at of the item count is the first byte after the last item.
std::size_t item_at(std::size_t n) { return menu_rec::kFirstItem + menu_rec::kItemSize * n; }

// The key stands in the record's bytes as well as beside them. The bytes must have their size
// before this is called, and the key must have been brought to the full key width, as both callers
// do.
void put_key(Record& rec) {
  std::copy(rec.key.begin(), rec.key.end(), rec.bytes.begin() + menu_rec::key.offset);
}

}  // namespace

// Writes the user records first and then one record per menu, in the order of the lists. It checks
// nothing itself: the lengths, levels and counts are those parse_menus has let through.
std::vector<Record> menu_records(const std::vector<Menu>& menus, const std::vector<User>& users) {
  std::vector<Record> records;
  // Users fill one record after another. One user more than kEntries makes a second record with a
  // single entry, and without users no user record is made.
  for (std::size_t r = 0; r < user_rec::kRecords && r * user_rec::kEntries < users.size(); ++r) {
    Record rec;
    // A user record's key is its number in the first byte, followed by NULs. dump_menus tells user
    // records from menus by that small first byte.
    rec.key = std::string(1, static_cast<char>(r));
    rec.key.resize(menu_rec::key.width, '\0');
    // User records have their full size however few users they hold; entries after the last user
    // stay zero.
    rec.bytes.assign(user_rec::kRecordSize, 0);
    for (std::size_t e = 0; e < user_rec::kEntries; ++e) {
      const std::size_t i = r * user_rec::kEntries + e;
      if (i >= users.size()) break;
      const User& u = users[i];
      const bytes::Bytes entry = part(rec.bytes, user_entry_at(e), user_rec::kEntrySize);
      bytes::set_text(entry, user_rec::rep_code, u.rep);
      bytes::set_text(entry, user_rec::spare, "");
      bytes::set_text(entry, user_rec::user_name, u.name);
      bytes::set_text(entry, user_rec::password, u.password);
      bytes::set_text(entry, user_rec::default_database, u.database);
      for (std::size_t c = 0; c < user_rec::kColourWords; ++c)
        bytes::put_u16(entry, user_rec::kColours + 2 * c, static_cast<std::uint16_t>(u.colours[c]));
    }
    put_key(rec);
    finish_record(rec.bytes);
    records.push_back(std::move(rec));
  }
  for (const Menu& m : menus) {
    Record rec;
    rec.key = menu_key(m);
    // A menu record is only as long as its items need: with three items it ends where a fourth
    // would begin.
    rec.bytes.assign(item_at(m.items.size()), 0);
    put_key(rec);
    bytes::set_text(rec.bytes, menu_rec::password, m.password);
    bytes::put_i16(rec.bytes, menu_rec::kAccessLevel, static_cast<std::int16_t>(m.level));
    // decode_menu reads as many items as this count says, so it must agree with the items written
    // below.
    bytes::put_i16(rec.bytes, menu_rec::kItemCount, static_cast<std::int16_t>(m.items.size()));
    for (std::size_t n = 0; n < m.items.size(); ++n) {
      const MenuItem& i = m.items[n];
      const bytes::Bytes item = part(rec.bytes, item_at(n), menu_rec::kItemSize);
      bytes::set_text(item, menu_item_rec::text, i.text);
      bytes::set_text(item, menu_item_rec::help_key, i.help);
      bytes::set_text(item, menu_item_rec::password, i.password);
      bytes::put_i16(item, menu_item_rec::kAccessLevel, static_cast<std::int16_t>(i.level));
      bytes::set_text(item, menu_item_rec::action, i.action);
      bytes::set_text(item, menu_item_rec::needs_database, i.needs_database ? "Y" : "");
    }
    finish_record(rec.bytes);
    records.push_back(std::move(rec));
  }
  return records;
}

// The numbers come from the same layout constants that menu_records builds with, so a change of
// the layout reaches both.
FileShape menu_file_shape() {
  return {static_cast<int>(menu_rec::key.width), static_cast<int>(user_rec::kRecordSize),
          static_cast<int>(menu_rec::kFirstItem), {}};
}

namespace {

// Reads a menu record back without refusing anything, so that a short or damaged one can still be
// printed.
Menu decode_menu(const Record& r) {
  Menu m;
  // Both kinds of padding are taken off because menu_key pads the name and fills an absent
  // database with NULs.
  m.name = bytes::trimmed_blank_or_nul(bytes::raw_text(r.bytes, menu_rec::name));
  m.database = bytes::trimmed_blank_or_nul(bytes::raw_text(r.bytes, menu_rec::database));
  m.password = std::string(bytes::text(r.bytes, menu_rec::password));
  m.level = bytes::get_i16(r.bytes, menu_rec::kAccessLevel);
  // The count comes from the file and is not relied on: -1 reads as 0, and a count beyond
  // kMaxItems as kMaxItems.
  int count = std::clamp<int>(bytes::get_i16(r.bytes, menu_rec::kItemCount), 0, menu_rec::kMaxItems);
  for (int n = 0; n < count; ++n) {
    // An item cut short by the record's end reads as far as it goes.
    const std::size_t at = item_at(static_cast<std::size_t>(n));
    const bytes::ConstBytes item =
        at < r.bytes.size() ? bytes::ConstBytes(r.bytes).subspan(at, std::min(menu_rec::kItemSize, r.bytes.size() - at))
                            : bytes::ConstBytes{};
    MenuItem i;
    i.text = std::string(bytes::text(item, menu_item_rec::text));
    i.help = std::string(bytes::text(item, menu_item_rec::help_key));
    i.password = std::string(bytes::text(item, menu_item_rec::password));
    i.level = bytes::get_i16(item, menu_item_rec::kAccessLevel);
    i.action = std::string(bytes::text(item, menu_item_rec::action));
    // Only a "Y" counts; whatever else the field holds reads as no database needed.
    i.needs_database = bytes::raw_text(item, menu_item_rec::needs_database) == "Y";
    m.items.push_back(std::move(i));
  }
  return m;
}

// Prints the items of m two blanks deeper per level, which is the indentation parse_menus expects.
// all and done run in parallel: done[n] is set once menu n has its place in the output, so its
// items are written once however many items open it.
void dump_items(const Menu& m, const std::vector<Menu>& all, std::vector<bool>& done, int depth, std::string& out) {
  for (const MenuItem& i : m.items) {
    out += std::string(static_cast<std::size_t>(2 * depth), ' ') + quoted(i.text);
    if (!i.help.empty()) out += " help=" + quote(i.help);
    if (!i.password.empty()) out += " password=" + quote(i.password);
    if (i.level != 0) out += " level=" + std::to_string(i.level);
    const Menu* sub = nullptr;
    std::size_t sub_index = 0;
    if (!i.action.empty() && i.action[0] == '^') {
      std::string name = i.action.substr(1);
      // Takes the first menu of that name that suits: one without a database, one of the same
      // database as m, or any when m itself has none.
      for (std::size_t n = 0; n < all.size(); ++n)
        if (all[n].name == name && (all[n].database.empty() || all[n].database == m.database || m.database.empty())) {
          sub = &all[n];
          sub_index = n;
          break;
        }
      // The name is written even when no such menu was found, so the link is not lost from the
      // dump.
      out += " menu=" + quote(name);
      // Password and level belong to the opened menu, not to the item. Once that menu has been
      // printed, further items that open it give its name alone.
      if (sub && !done[sub_index]) {
        if (!sub->password.empty()) out += " menu-password=" + quote(sub->password);
        if (sub->level != 0) out += " menu-level=" + std::to_string(sub->level);
      }
    } else if (!i.action.empty()) {
      out += " action=" + quote(i.action);
    }
    if (i.needs_database) out += " database";
    out += "\n";
    // A pull-down goes under the item that first opens it, except the database's code menus,
    // which stand as blocks of their own.
    if (sub && !done[sub_index] && sub->database.empty()) {
      // Marked before going down, so menus that open each other come to an end: the second meeting
      // prints the link and goes no deeper.
      done[sub_index] = true;
      dump_items(*sub, all, done, depth + 1, out);
    }
  }
}

}  // namespace

// The way back from menu_records. All records are decoded before anything is printed, because a
// menu may open one that comes later in the file.
std::string dump_menus(const std::vector<Record>& records) {
  std::vector<Menu> menus;
  std::vector<User> users;
  for (const Record& r : records) {
    // The casts matter: a first byte of 128 or more would be negative as a signed char, and the
    // menu would be taken for a user record. A record with an empty key is read as a user record
    // too.
    if (r.key.empty() || static_cast<unsigned char>(r.key[0]) < static_cast<unsigned char>(user_rec::kRecords)) {
      for (std::size_t e = 0; e < user_rec::kEntries; ++e) {
        const bytes::ConstBytes entry = part(r.bytes, user_entry_at(e), user_rec::kEntrySize);
        User u;
        u.rep = std::string(bytes::text(entry, user_rec::rep_code));
        // An entry without a rep code is unused. The search goes on behind it, so a gap between
        // users loses nobody.
        if (u.rep.empty()) continue;
        u.name = std::string(bytes::text(entry, user_rec::user_name));
        u.password = std::string(bytes::text(entry, user_rec::password));
        u.database = std::string(bytes::text(entry, user_rec::default_database));
        for (std::size_t c = 0; c < user_rec::kColourWords; ++c)
          u.colours[c] = bytes::get_u16(entry, user_rec::kColours + 2 * c);
        users.push_back(std::move(u));
      }
      continue;
    }
    menus.push_back(decode_menu(r));
  }
  // Greater-than on two truths puts the main menu in front, and the stable sort keeps the others
  // in their order. Coming first, the main menu gathers the pull-downs it reaches beneath its own
  // items. This must happen before done is made, whose indexes follow the sorted list.
  std::stable_sort(menus.begin(), menus.end(), [](const Menu& a, const Menu& b) { return is_main_menu(a.name) > is_main_menu(b.name); });
  std::string out = "# MENU.SYS: menus as indented trees, then the users\n";
  std::vector<bool> done(menus.size(), false);
  for (std::size_t n = 0; n < menus.size(); ++n) {
    // Menus already printed beneath an item are passed over; those left, among them the code-table
    // menus, become blocks of their own.
    if (done[n]) continue;
    done[n] = true;
    out += "\nmenu " + quote(menus[n].name);
    if (!menus[n].database.empty()) out += " database=" + quote(menus[n].database);
    if (!menus[n].password.empty()) out += " password=" + quote(menus[n].password);
    if (menus[n].level != 0) out += " level=" + std::to_string(menus[n].level);
    out += "\n";
    dump_items(menus[n], menus, done, 1, out);
  }
  if (!users.empty()) out += "\n";
  for (const User& u : users) {
    out += "user " + quote(u.rep) + " name=" + quoted(u.name);
    if (!u.password.empty()) out += " password=" + quote(u.password);
    if (!u.database.empty()) out += " database=" + quote(u.database);
    // The five colours are written for each user, in the comma form that parse_menus reads.
    out += " colours=" + std::to_string(u.colours[0]);
    for (int c = 1; c < 5; ++c) out += "," + std::to_string(u.colours[c]);
    out += "\n";
  }
  return out;
}

}  // namespace mkinstall
