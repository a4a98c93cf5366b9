#pragma once
/// A small window that says work is in progress.

#include "util/string_type.h"

class Fl_Window;
class Fl_FormsText;

/// Small "travail en cours ..." window shown from construction to destruction.
/// Without a display the text is written once to standard error.
class OFD_wait_form {
  public:
    /// Shows the window with the text (or writes the text when there is no display).
    explicit OFD_wait_form(const String& text);
    /// Hides the window; the widgets stay allocated (the toolkit may still refer to them).
    ~OFD_wait_form();
    OFD_wait_form(const OFD_wait_form&) = delete;
    OFD_wait_form& operator=(const OFD_wait_form&) = delete;

  private:
    Fl_Window* window_ = nullptr;
    Fl_FormsText* text_ = nullptr;
};
