# The windows over an entry screen: help pages and pick lists, with the read-only file they share.
target_sources(vendalo_screen PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/help_pages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pick_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/read_only_file.cpp
)
