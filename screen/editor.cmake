# The field editor and entry forms: form record, drawing, text entry, field and form editors, the
# entry routines for dates, times, phones and numbers, and the interim entry windows.
target_sources(vendalo_screen PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/form_record.cpp
)
