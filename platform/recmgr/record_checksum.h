// The checksum kept with every record.
//
// Every row of the record table holds, beside the record, a 64-bit checksum of the record and its
// position. Every read compares it, so a record damaged on the disk (a flipped bit, a page of
// another file written over it, a row whose position was damaged and now claims another record's
// place) is answered as an I/O error instead of being handed on, and no write ever replaces a
// damaged record. It is a checksum against accidents, not a seal against anyone who can write
// the file.
//
// The function works a word at a time over eight independent lanes (so that a record of a few
// hundred bytes costs a few dozen nanoseconds), with a final mix that lets every input bit reach
// every output bit. Every step is a bijection of the running value, so damage confined to one
// 8-byte word of a record (a flipped bit, a changed byte) always changes the checksum. The value is part of the file format: never change it for existing files.
#pragma once

#include <cstdint>

#include "platform/bytes/record_bytes.h"

namespace recmgr::detail {

// The checksum of the record data at position pos, as stored (a SQLite integer).
std::int64_t record_checksum(std::uint32_t pos, bytes::ConstBytes data);

}  // namespace recmgr::detail
