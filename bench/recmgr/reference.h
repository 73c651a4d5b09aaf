// The references of the record engine benchmark: raw SQLite and raw libpq doing the engine's work.
//
// Each is one table holding a record with its three mapped key values (k0 unique, k1 and k2 with
// duplicates, ordered by insertion through the position) and an index per key, driven by
// prepared statements. SQLite's runs with the engine's settings (journal_mode=DELETE,
// synchronous=FULL); libpq's on the server the engine uses, with binary parameters and results.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace recmgr_bench {

using Buffer = std::vector<std::uint8_t>;

class Reference {
 public:
  virtual ~Reference() = default;
  virtual void begin() = 0;
  virtual void commit() = 0;
  virtual void insert(const Buffer& rec) = 0;
  // The record whose key 0 maps to k0, into out.
  virtual bool get_equal(const Buffer& k0, Buffer& out) = 0;
  // Every record in the order of key 0 or key 1 through one statement: the least the database
  // can do for a scan. Answers how many.
  virtual int stream(int key, Buffer& out) = 0;
  // The same with one keyed seek a step ("the next entry after this one"), as an engine that
  // keeps no statement open between calls must do. Answers how many.
  virtual int seek_each(int key, Buffer& out) = 0;
};

std::unique_ptr<Reference> raw_sqlite(const std::string& path);
std::unique_ptr<Reference> raw_libpq(const std::string& conninfo);

// Leaves the benchmark with a message when ok is false.
void check(bool ok, const char* what);

// The three key values of a record, mapped as the engine maps them (upper case).
Buffer mapped_key(const Buffer& rec, int key);

}  // namespace recmgr_bench
