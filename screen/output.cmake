# Messages and screen output: the message file, saved regions, framed windows, the clock and key
# wait, the function-key line, the data dictionary, and the store's error output on the screen.
target_sources(vendalo_screen PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dictionary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/field_listing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/function_key_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/regions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wait_key.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows.cpp
)
# Messages and dictionaries are records of the store; the screen draws on the terminal's cells.
target_link_libraries(vendalo_screen PUBLIC vendalo_store vendalo_terminal)
