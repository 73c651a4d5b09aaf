// Entry forms (CONTROL.SYS, and the database forms kept in VOLUME.SYS) from their source, and back.
//
// Source, one block a form:
//
//   form UCFM10                       the 6-character form name (a database form kept in VOLUME.SYS
//                                     adds volume=CODE database=NAME: "form MAIN volume=02 database=DEMO")
//   key 1 "Help" FK-001               function key, its label (12) and help identifier (6)
//   picture 4                         the screen row of the first picture line (4 when left out)
//   |  Code: @a   Description: @b     the screen as the form draws it; '|' stands in column 0
//   end
//   field a title="Code" help=FL-101 type=coded-upper length=3 offset=1 check=lookup file=P3.DAT prefix=0
//
// A mark in the picture, '@' and one letter or digit, gives the row and column of the field of
// that name; both characters stand for blanks in the stored text. A field may instead say at=ROW,COL.
// Field lines are kept in the order written, which is the order of entry. Named values of a field:
//   title help type record length width check lines mode offset default
//   file prefix desc=OFFSET,LENGTH,ROW,COL (lookups), values="/A/B/" (lists), least greatest (ranges)
// type is a number or a name (alpha upper coded coded-upper logical zoned integer numeric dollar
// percent date phone intl-phone time tiny lines lines-window upper20); check is none lookup list
// range, each with "+return" for the returning kinds, or lookup+open for a lookup that never refuses.
// width defaults to the length, lines to 1, mode to 1 (entered).
//
// The record is the form record of screen/form_record.h, made by its FormWriter and checked by
// Form::load before it is stored, so a form that the screens would refuse never reaches a file.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/mkinstall/record_files.h"
#include "tools/mkinstall/source_text.h"

namespace mkinstall {

struct FormDef {
  std::string name;
  std::vector<std::uint8_t> record;  // the form record, length word first
  std::string volume_code;           // "02", "03" ... for a database form; empty for CONTROL.SYS
  std::string database;              // the database of a VOLUME.SYS form
  int line_number = 0;
};

std::optional<SourceError> parse_forms(const Source& source, std::vector<FormDef>& out);
std::vector<Record> control_records(const std::vector<FormDef>& forms);
FileShape control_file_shape();
// The source text of one form record (from its length word); volume_code is written when not empty.
std::string dump_form(std::span<const std::uint8_t> form_record, std::string_view volume_code = {},
                      std::string_view database = {});
std::string dump_control(const std::vector<Record>& records);

}  // namespace mkinstall
