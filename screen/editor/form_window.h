// A window that edits over a form: the notes and repeating-field windows. It saves what it covers
// and takes the function-key line over while it runs, and puts both back when it goes.
//
// Lifecycle:
//  1. Constructing a FormWindow saves the ten labels and help identifiers of the form buffer and
//     clears them (so Shift with a function key finds no help page the window does not offer); the
//     window then labels the keys it answers with set_label.
//  2. open() saves the cells a line_window of that inside covers (a title longer than the width
//     widens it) and draws the window; without memory for the copy it shows message 30 and answers
//     false, and the caller leaves without editing.
//  3. show_keys() saves rows 22 and 23 and draws the key line from the form buffer.
//  4. close() puts rows 22 and 23 back, then the cells under the window (in that order, so a
//     window that reaches the key line leaves nothing of itself there). The destructor closes the
//     window if the caller has not and restores the labels and help identifiers, so the form
//     buffer holds the form's own keys again however the window is left.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "screen/editor/form_record.h"
#include "screen/output/regions.h"

namespace screen {

class FormWindow {
 public:
  FormWindow();
  ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  // Labels function key n (1 to 10) in the form buffer.
  void set_label(int key, std::string_view label);
  // Saves what the window covers and draws it around inside; false when memory is short.
  bool open(const terminal::Rect& inside, std::string_view title);
  void show_keys();
  void close();

 private:
  std::array<std::string, form_rec::kFunctionKeys> labels_;
  std::array<std::string, form_rec::kFunctionKeys> help_ids_;
  SavedRegion area_;
  SavedRegion key_rows_;
};

}  // namespace screen
