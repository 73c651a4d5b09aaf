// The engine in use, its choice and the decoding of operation codes both engines share.
#include "platform/recmgr/engine_choice.h"

#include <atomic>
#include <cctype>
#include <mutex>

#include "platform/recmgr/engine.h"
#include "platform/recmgr/pg_engine.h"
#include "platform/recmgr/record_engine.h"

namespace recmgr {

namespace {

std::mutex g_choice_mu;
EngineChoice g_choice;
// The kind in use, not a pointer to its engine: after fork the child gets fresh engine objects
// (engine() and pg_engine() answer them), and must never use the parent's.
std::atomic<bool> g_on_postgresql{false};

std::string_view skip_blanks(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  return s;
}

std::string_view word(std::string_view& s) {
  s = skip_blanks(s);
  std::size_t n = 0;
  while (n < s.size() && !std::isspace(static_cast<unsigned char>(s[n]))) ++n;
  std::string_view w = s.substr(0, n);
  s.remove_prefix(n);
  return w;
}

bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::optional<EngineChoice> parse_records_setting(std::string_view line) {
  std::string_view rest = line;
  if (!same_word(word(rest), "records")) return std::nullopt;
  const std::string_view kind = word(rest);
  if (same_word(kind, "sqlite")) {
    if (!skip_blanks(rest).empty()) return std::nullopt;
    return EngineChoice{};
  }
  if (!same_word(kind, "postgresql")) return std::nullopt;
  rest = skip_blanks(rest);
  // The connection string is quoted as a whole; libpq's own quoting (single quotes) may stand inside.
  if (rest.size() < 2 || rest.front() != '"') return std::nullopt;
  const std::size_t close = rest.find('"', 1);
  if (close == std::string_view::npos || !skip_blanks(rest.substr(close + 1)).empty()) return std::nullopt;
  EngineChoice choice;
  choice.kind = EngineChoice::Kind::kPostgresql;
  choice.conninfo = std::string(rest.substr(1, close - 1));
  return choice;
}

Status choose_engine(const EngineChoice& choice) {
  std::lock_guard<std::mutex> guard(g_choice_mu);
  PositionBlock pos{};
  std::uint16_t len = 0;
  static_cast<void>(detail::current_engine().call(kReset, pos, {}, len, {}, 0));
  g_choice = choice;
  const bool pg = choice.kind == EngineChoice::Kind::kPostgresql;
  if (pg) detail::pg_engine().configure(choice.conninfo);
  g_on_postgresql = pg;
  return kOk;
}

const EngineChoice& chosen_engine() { return g_choice; }

namespace detail {

bool is_get(int op) { return (op >= kGetEqual && op <= kGetLast) || op == kGetDirect; }

std::int16_t decode_op(std::int16_t op, DecodedOp& out) {
  out = DecodedOp{};
  int base = op;
  if (base >= kSingleNoWaitLockBias && base < kSingleNoWaitLockBias + 100) {
    out.lock = true;
    base -= kSingleNoWaitLockBias;
  } else if (base >= 100 || base < 0) {
    return kInvalidOperation;  // waiting and multiple locks are not offered
  }
  if (base >= kKeyOnlyBias && base < 100) {
    out.key_only = true;
    base -= kKeyOnlyBias;
  }
  out.base = base;
  if ((out.lock || out.key_only) && !is_get(base)) return kInvalidOperation;
  if (out.key_only && (out.lock || base == kGetDirect)) return kInvalidOperation;
  return kOk;
}

RecordEngine& current_engine() {
  // Read without the choice's mutex: the engine is chosen before the record files are used, as an
  // installation starts, and a reset of the old engine is part of choosing.
  if (g_on_postgresql) return pg_engine();
  return engine();
}

}  // namespace detail

}  // namespace recmgr
