# The field editor and entry forms: form record, drawing, text entry, field and form editors, the
# entry routines for dates, times, phones and numbers, and the multi-line editor with the notes and
# repeating-field windows.
target_sources(vendalo_screen PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/code_lookup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/date_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/field_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/field_value.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form_drawing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form_navigation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form_record.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_block.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_label.cpp
  ${CMAKE_CURRENT_LIST_DIR}/multi_line_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/notes_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/notice_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/phone_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/repeat_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/time_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/today.cpp
  ${CMAKE_CURRENT_LIST_DIR}/value_parts.cpp
)
# The editor looks codes up in record files and draws on the terminal layer's screen.
target_link_libraries(vendalo_screen PUBLIC vendalo_store vendalo_terminal)
