// make_copy_target FROM TO: creates TO as an empty record file with the key length and record
// lengths of FROM, registered in the BTPARMS.SYS of its directory, as an office makes an empty
// file to copy records into. Run in the installation directory (UPPER.ALT is read from there).
// Used by the terminal test of the record-file browser.
#include <cstdio>

#include "store/create_file.h"
#include "store/record_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: make_copy_target FROM TO\n", stderr);
    return 2;
  }
  store::init_file_table().ignore();
  int from = 0;
  std::int16_t status = store::open_file(from, argv[1], recmgr::kOpenReadOnly);
  if (status != 0) {
    std::fprintf(stderr, "make_copy_target: open %s: status %d\n", argv[1], status);
    return 1;
  }
  const store::OpenFileBlock figures = *store::file_block(from);
  store::close_all_files().ignore();
  status = store::create_file(argv[2], figures.key_length, figures.record_length, figures.minimum_length);
  if (status != 0) {
    std::fprintf(stderr, "make_copy_target: create %s: status %d\n", argv[2], status);
    return 1;
  }
  return 0;
}
