// Records described field by field: the source form of PARM.SYS, VOLUME.SYS, CODES.SYS, P3.DAT and
// the coded-field records of the dictionary, and their dump.
//
// Source, one block a record:
//
//   record settings DEMO              a layout name, then the parts of the key it needs
//     company_name "Demo Sales Office"
//     default_country US
//     udf_name.0 INDUSTRY             element 0 of a repeated field (counted from 0)
//
// Each following line that begins with a blank names one field of the layout and gives its value
// (quoted when it has blanks; \xNN escapes give any byte). Fields not given are blank (texts) or
// zero. A database form of VOLUME.SYS is written as a form block (form_source.h) with volume= and
// database=; such blocks may stand between the record blocks.
//
// A file's layouts say how each key begins (the record code or prefix), the key's further parts
// and their widths, the record's length and its named fields. The dump takes each record's layout
// from its key; a record that matches none is written as "record raw" with its key and bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes/record_bytes.h"
#include "tools/mkinstall/form_source.h"
#include "tools/mkinstall/record_files.h"
#include "tools/mkinstall/source_text.h"

namespace mkinstall {

enum class FieldKind {
  text,     // blank-padded
  cstring,  // NUL-padded (control strings with escape bytes)
  byte,     // one byte as a number
  u16,
  i16,
  u32,
  f64,
};

struct FieldLayout {
  // A field named in layouts/ (the usual case), or, for a record kind whose layout is not
  // there yet, its offset and width.
  constexpr FieldLayout(std::string_view name, bytes::Field field, FieldKind kind = FieldKind::text, int count = 1,
                        std::size_t stride = 0)
      : name(name), offset(field.offset), width(field.width), kind(kind), count(count), stride(stride) {}
  constexpr FieldLayout(std::string_view name, std::size_t offset, std::size_t width, FieldKind kind = FieldKind::text,
                        int count = 1, std::size_t stride = 0)
      : name(name), offset(offset), width(width), kind(kind), count(count), stride(stride) {}

  std::string_view name;
  std::size_t offset;
  std::size_t width;  // bytes of one element (texts); numbers have their own
  FieldKind kind = FieldKind::text;
  int count = 1;           // elements of a repeated field
  std::size_t stride = 0;  // bytes from one element to the next
};

struct KeyPart {
  std::string_view name;
  std::size_t width;  // blank-padded to it
};

struct RecordLayout {
  std::string_view name;
  std::string_view prefix;  // the key's fixed beginning
  std::vector<KeyPart> key_parts;
  std::size_t length;       // record length; a form record's is its own
  std::vector<FieldLayout> fields;
  bool form = false;        // a database entry form kept from offset 14 (VOLUME.SYS)
};

struct FileLayouts {
  std::string_view file;
  FileShape shape;
  std::vector<RecordLayout> layouts;
};

// The layouts of the files kept in this form.
const FileLayouts& parameter_layouts();  // PARM.SYS
const FileLayouts& volume_layouts();     // VOLUME.SYS
const FileLayouts& code_layouts();       // P3.DAT and CODES.SYS
const FileLayouts& email_layouts();      // EMAIL.SYS
// The layouts for a file name (DOS style, directory ignored), or nullptr.
const FileLayouts* layouts_for(std::string_view file_name);

// Parses a source of record blocks (and, where the layouts have forms, form blocks).
std::optional<SourceError> parse_field_records(const Source& source, const FileLayouts& layouts, std::vector<Record>& out);
std::string dump_field_records(const std::vector<Record>& records, const FileLayouts& layouts);

// One record of a layout with given fields, as parse_field_records builds it; for builders that make
// records in code (the demo data). values are (field name, value text) pairs as the source has them.
std::optional<std::string> build_field_record(const RecordLayout& layout, const std::vector<std::string>& key_parts,
                                              const std::vector<std::pair<std::string, std::string>>& values, Record& out);
const RecordLayout* find_layout(const FileLayouts& layouts, std::string_view name);

}  // namespace mkinstall
