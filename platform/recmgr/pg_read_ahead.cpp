// Read-ahead of the PostgreSQL engine (pg_engine.h): Get Next and Get Previous answered from a
// batch of the entries that follow, read with their records in one statement.
//
// Every step on PostgreSQL is a round trip to the server; a keyed seek that joins a key entry to
// its record is the dearest statement a step can make. A batch takes the next entries with their
// records and the file's change stamp in one statement (one snapshot, so the stamp is the one of
// the state the batch shows). A later step is answered from the batch when the stamp the server
// holds now is still the batch's: one look at one row by its primary key, which is all that is
// left of the step's work on the server. The look is made in every step, never skipped, because
// the state lives on the server: a step never misses a commit that finished before it began.
//
// The stamp is the transaction id that last wrote the file's row (its xmin). Every write takes
// its file's row by updating it (lock_file_row), in the transaction that changes the records, so
// the row's version, and with it the stamp, changes exactly when such a transaction commits; a
// transaction that rolls back leaves the row's old version and stamp. Transaction ids are not
// given twice (they wrap only after 2^32 transactions). Inside a bulk transaction nothing is read
// ahead or answered from a batch: the transaction's own writes are not committed, and a
// rollback would give the row's old stamp back to a batch that showed them. Locking reads never
// use a batch.
#include <algorithm>
#include <compare>
#include <limits>

#include "platform/recmgr/pg_engine.h"

namespace recmgr::detail {

namespace {

// A walk's first batch is short, so that reads that jump about (a step or two after each Get
// Equal) do not pay for long batches; each batch that takes up where the last one ended is twice
// as long, up to kLongest entries and about kBytes of records.
constexpr std::size_t kFirst = 8;
constexpr std::size_t kLongest = 128;
constexpr std::size_t kBytes = 256 * 1024;

constexpr PgStatement kStamp{"vr_stamp", "SELECT xmin::text::int8 FROM vendalo_record_files WHERE id = $1"};

// $1 file, $2 key, $3 and $4 the entry to continue from, $5 how many. The file's row comes once,
// with no entry when there is none to follow. The entries come in the order of the inner query
// (a nested loop over the one row of the file); an ORDER BY outside would sort them again, so the
// order is checked as they are taken instead (fill_batch).
#define VR_FILL(CMP, ORDER)                                                                               \
  "SELECT f.stamp, b.k, b.seq, b.pos, b.data, b.sum"                                                            \
  " FROM (SELECT xmin::text::int8 AS stamp FROM vendalo_record_files WHERE id = $1) f"                  \
  " LEFT JOIN LATERAL (SELECT e.k, e.seq, e.pos, r.data, r.sum FROM vendalo_record_keys e JOIN vendalo_records r" \
  " ON r.file = e.file AND r.pos = e.pos WHERE e.file = $1 AND e.key = $2 AND (e.k, e.seq) " CMP          \
  " ($3, $4) ORDER BY " ORDER " LIMIT $5) b ON true"
constexpr PgStatement kFillAfter{"vr_fill_after", VR_FILL(">", "k, seq")};
constexpr PgStatement kFillBefore{"vr_fill_before", VR_FILL("<", "k DESC, seq DESC")};
#undef VR_FILL

// True when b comes after a in key order (forward) or before it (backward).
bool beyond(const KeyEntry& a, const KeyEntry& b, bool forward) {
  const auto ka = a.k.view(), kb = b.k.view();
  const auto c = std::lexicographical_compare_three_way(kb.begin(), kb.end(), ka.begin(), ka.end());
  const auto order = c != 0 ? c : b.seq <=> a.seq;
  return forward ? order > 0 : order < 0;
}

}  // namespace

bool PgEngine::batch_current(PgHandle& h, std::int16_t& st) {
  PgResult r;
  st = session_.run(kStamp, PgParams().add(h.file->id), r);
  if (st != kOk) {
    h.ahead.valid = false;
    return false;
  }
  if (r.rows() != 1 || r.is_null(0, 0) || r.int8(0, 0) != h.ahead.stamp) h.ahead.valid = false;
  return h.ahead.valid;
}

bool PgEngine::step_ahead(PgHandle& h, int key, bool forward, KeyEntry& out, std::int16_t& st) {
  if (txn_active_) return false;
  PgBatch& b = h.ahead;
  const KeyEntry& at = h.at;
  if (b.valid && b.key == key && b.forward == forward) {
    // Where the cursor stands in the batch: its start, or one of its entries (most often the
    // one last answered).
    std::size_t next = b.size + 1;
    if (b.from.k == at.k && b.from.seq == at.seq) {
      next = 0;
    } else {
      for (std::size_t n = 0; n < b.size; ++n) {
        const std::size_t i = (b.last + n) % b.size;
        if (b.entries[i].k == at.k && b.entries[i].seq == at.seq) {
          next = i + 1;
          break;
        }
      }
    }
    // A batch used up is followed by the next one at once: its statement brings its own stamp.
    const bool inside = next < b.size || (next == b.size && b.complete);
    if (inside) {
      if (!batch_current(h, st)) return st != kOk;
      if (next == b.size) {
        st = kEndOfFile;
        return true;
      }
      out = b.entries[next];
      row_.assign(b.rows[next].begin(), b.rows[next].end());
      b.last = next;
      st = kOk;
      return true;
    }
  }
  return fill_batch(h, key, forward, at, out, st);
}

bool PgEngine::fill_batch(PgHandle& h, int key, bool forward, const KeyEntry& from, KeyEntry& out,
                          std::int16_t& st) {
  PgBatch& b = h.ahead;
  const PgFile& f = *h.file;
  const bool continues = b.valid && b.size > 0 && b.key == key && b.forward == forward &&
                         b.entries[b.size - 1].k == from.k && b.entries[b.size - 1].seq == from.seq;
  std::size_t wanted = continues ? std::min(kLongest, 2 * b.wanted) : kFirst;
  wanted = std::max<std::size_t>(1, std::min<std::size_t>(wanted, kBytes / std::max<std::size_t>(1, f.spec.record_length)));
  b.valid = false;
  b.size = 0;

  PgResult r;
  st = session_.run(forward ? kFillAfter : kFillBefore,
                    PgParams()
                        .add(f.id)
                        .add(std::int64_t{key})
                        .add(from.k.view())
                        .add(from.seq)
                        .add(static_cast<std::int64_t>(wanted)),
                    r);
  if (st != kOk) return true;
  if (r.rows() == 0 || r.is_null(0, 0)) return false;  // the file's row is gone: let the seek answer
  if (b.entries.size() < wanted) {
    b.entries.resize(wanted);
    b.rows.resize(wanted);
  }
  bool cut = false;  // the batch ends before an entry it may not answer
  std::size_t n = 0;
  for (int i = 0; i < r.rows() && n < wanted; ++i) {
    if (r.is_null(i, 1)) break;  // no entry follows
    const bytes::ConstBytes mk = r.bytes(i, 1);
    const bytes::ConstBytes row = r.bytes(i, 4);
    const std::int64_t pos = r.int8(i, 3);
    // A damaged entry ends the batch before it: the step onto it reads it as usual, and answers.
    if (mk.size() != f.keys[key].length || check_row(f, pos, row, r, i, 5) != kOk) {
      cut = true;
      break;
    }
    KeyEntry& e = b.entries[n];
    std::copy(mk.begin(), mk.end(), e.k.bytes.begin());
    e.k.size = static_cast<std::uint16_t>(mk.size());
    e.seq = r.int8(i, 2);
    e.pos = static_cast<std::uint32_t>(pos);
    // Each entry must lie beyond the one before in the walk's direction; the batch ends before
    // one that does not, and the step there seeks as usual.
    if (!beyond(n == 0 ? from : b.entries[n - 1], e, forward)) {
      cut = true;
      break;
    }
    b.rows[n].assign(row.begin(), row.end());
    ++n;
  }
  if (n == 0 && cut) return false;
  b.valid = true;
  b.key = key;
  b.forward = forward;
  b.stamp = r.int8(0, 0);
  b.from = from;
  b.size = n;
  b.complete = !cut && n < wanted;
  b.wanted = wanted;
  if (n == 0) {
    st = kEndOfFile;
    return true;
  }
  b.last = 0;
  out = b.entries[0];
  row_.assign(b.rows[0].begin(), b.rows[0].end());
  st = kOk;
  return true;
}

bool PgEngine::direct_ahead(PgHandle& h, std::uint32_t pos, int key, KeyEntry& out, std::int16_t& st) {
  PgBatch& b = h.ahead;
  if (txn_active_ || !b.valid || b.key != key) return false;
  for (std::size_t n = 0; n < b.size; ++n) {
    const std::size_t i = (b.last + n) % b.size;
    if (b.entries[i].pos != pos) continue;
    if (!batch_current(h, st)) return st != kOk;
    out = b.entries[i];
    row_.assign(b.rows[i].begin(), b.rows[i].end());
    b.last = i;
    st = kOk;
    return true;
  }
  return false;
}

}  // namespace recmgr::detail
