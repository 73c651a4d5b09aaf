// The advisory lock keys of the PostgreSQL engine: a key space of its own inside the database.
//
// Advisory locks belong to the whole database: any program connected to it may take any key, and
// the server cannot keep one program's keys apart from another's. The engine takes every lock in
// the two-integer form (which never meets the single 64-bit form that most programs use, often
// with a hash of a name) and with a first number in a band of its own: the class byte 0x56 in
// the top byte, the file's id in the low 24 bits. The second number is the record's position
// (its 32 bits taken as a signed integer), or 0 for the file itself (positions start at 1):
//
//   (0x56000000 | file id, position)   record lock, exclusive, session level
//   (0x56000000 | file id, 0)          the file is open (shared) or being replaced (exclusive)
//   (0x56000000, 0)                    the engine's tables are being made (transaction level)
//
// Another program meets these only by taking two-integer locks whose first number falls in
// 1,442,840,576 ... 1,459,617,791: far from the small class numbers and object ids that such
// programs use. File ids are given by Create from 1; past 2^24 - 1 Create answers kDiskFull, as
// Insert does when a file has used every position. Internal to platform/recmgr/.
#pragma once

#include <cstdint>

namespace recmgr::detail {

inline constexpr std::int64_t kPgLockClass = std::int64_t{0x56} << 24;
inline constexpr std::int64_t kPgMaxFileId = (std::int64_t{1} << 24) - 1;
// The schema lock as it stands in the SQL text that makes the tables.
#define VR_PG_SCHEMA_LOCK "pg_advisory_xact_lock(1442840576, 0)"
static_assert(kPgLockClass == 1442840576);

// The first number of every lock on a file (ids 1 ... kPgMaxFileId).
inline std::int64_t pg_file_lock_key(std::int64_t file_id) { return kPgLockClass | file_id; }
// The second number of a record's lock.
inline std::int64_t pg_record_lock_key(std::uint32_t pos) { return static_cast<std::int32_t>(pos); }

}  // namespace recmgr::detail
