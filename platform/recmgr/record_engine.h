// The seam between recmgr::call and the engine that answers it.
//
// An installation keeps its record files either in SQLite databases beside it (the default: one
// database file per record file) or in a PostgreSQL database that workstations on several machines
// share. Both engines answer every operation of recmgr.h with the same statuses; recmgr::call hands
// each call to the engine in use. Internal to platform/recmgr/ (callers choose an engine through
// engine_choice.h).
#pragma once

#include <cstdint>
#include <span>

#include "platform/recmgr/recmgr.h"

namespace recmgr::detail {

class RecordEngine {
 public:
  virtual ~RecordEngine() = default;
  virtual std::int16_t call(std::int16_t op, PositionBlock& pos, std::span<std::uint8_t> data,
                            std::uint16_t& data_len, std::span<std::uint8_t> key, std::int16_t key_number) = 0;
};

// An operation code taken apart: the base operation and its biases. Answers kInvalidOperation for a
// code no engine offers (waiting and multiple locks, a bias on an operation that is not a Get).
struct DecodedOp {
  int base = 0;
  bool lock = false;
  bool key_only = false;
};
std::int16_t decode_op(std::int16_t op, DecodedOp& out);
bool is_get(int op);

// The engine that recmgr::call uses now.
RecordEngine& current_engine();

}  // namespace recmgr::detail
