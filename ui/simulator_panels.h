#pragma once
/// The simulator's panels: an inputs panel where the user ticks signals and
/// steps, and a paged outputs panel with a coloured indicator per output.
///
/// Each panel has two layouts: a window of its own, shown at construction, or
/// widgets placed at a horizontal offset in a window the caller owns (shown
/// with that window). The panels need an X display.

#include "util/string_type.h"

#include <list>
#include <memory>
#include <vector>

class Fl_Box;
class Fl_Browser;
class Fl_Button;
class Fl_Check_Browser;
class Fl_Widget_Tracker;
class Fl_Window;

/// Inputs panel: a "Signal" and a "Sticky" check browser (signal i from 1 is
/// line i of both) and the buttons "GO", "INIT" and "QUIT".
class OFD_simulator_input {
  public:
    /// A 400 x h window of its own, shown under the mouse, titled "Inputs Pannel".
    explicit OFD_simulator_input(int h);
    /// The same widgets inside `window`, every x shifted by x0; nothing is shown.
    OFD_simulator_input(Fl_Window* window, int x0, int h);
    /// Hides the panel's window (the caller's, in the embedded layout, if it
    /// still exists) and clears the list of names.
    ~OFD_simulator_input();
    OFD_simulator_input(const OFD_simulator_input&) = delete;
    OFD_simulator_input& operator=(const OFD_simulator_input&) = delete;

    /// Appends a signal, unticked and not sticky.
    void add(const String& name);
    /// Polls until "GO", "INIT" or "QUIT" is pressed, or the window is closed.
    /// GO: values[i] = whether signal i + 1 is ticked, then every signal that
    /// is not sticky is unticked. INIT: every signal is unticked, init = 1.
    /// QUIT or a closed window: quit = 1. `values` is first resized to the
    /// number of signals (new entries 0).
    void check(int& init, int& quit, std::vector<int>& values);
    /// One poll: quit = 1 when "QUIT" was pressed or the window is closed;
    /// otherwise each signal is ticked from its entry of `values`, which is
    /// first resized to the number of signals (new entries 0).
    void eval(int& quit, std::vector<int>& values);

    /// Number of signals.
    int nbr_signals() const { return static_cast<int>(names_.size()); }
    /// The signal names as added.
    const std::list<String>& signals() const { return names_; }
    /// The window holding the panel (its own or the caller's).
    Fl_Window* window() const { return window_; }
    /// The browser of signals to tick.
    Fl_Check_Browser* signal_browser() const { return signals_; }
    /// The browser of sticky marks.
    Fl_Check_Browser* sticky_browser() const { return sticky_; }
    /// The "GO" button.
    Fl_Button* go_button() const { return go_; }
    /// The "INIT" button.
    Fl_Button* init_button() const { return init_; }
    /// The "QUIT" button.
    Fl_Button* quit_button() const { return quit_; }

  private:
    void build(int x0, int h);
    bool closed() const;

    Fl_Window* window_ = nullptr;
    bool own_window_ = false;
    /// Tells whether the caller's window still exists.
    std::unique_ptr<Fl_Widget_Tracker> window_alive_;
    Fl_Button* quit_ = nullptr;
    Fl_Button* go_ = nullptr;
    Fl_Button* init_ = nullptr;
    Fl_Check_Browser* signals_ = nullptr;
    Fl_Check_Browser* sticky_ = nullptr;
    std::list<String> names_;
};

/// Outputs panel: a paged browser of output names, each line with an
/// indicator coloured by the output's value: blue (216) true, yellow (95)
/// false, red (88) unknown.
class OFD_simulator_output {
  public:
    /// Most indicators a page holds.
    static constexpr int max_lines_per_page = 32768;

    /// A 240 x h window of its own titled `title`, shown under the mouse.
    OFD_simulator_output(int h, const String& title);
    /// The widgets inside `window`, every x shifted by x0, with `name` as the
    /// panel's label; nothing is shown.
    OFD_simulator_output(Fl_Window* window, int x0, int h, const String& name);
    /// Hides the panel's window (the caller's, in the embedded layout, if it
    /// still exists) and clears the list of names.
    ~OFD_simulator_output();
    OFD_simulator_output(const OFD_simulator_output&) = delete;
    OFD_simulator_output& operator=(const OFD_simulator_output&) = delete;

    /// Appends an output of unknown value (2) and shows the page that follows.
    void add(const String& name);
    /// Takes one value per output (1 true, 0 false, anything else unknown)
    /// and recolours the visible indicators. `values` is first resized to
    /// the number of outputs (new entries 2).
    void eval(std::vector<int>& values);
    /// The next page, unless this is the last.
    void next_page();
    /// The previous page, unless this is the first.
    void previous_page();
    /// The "+" (next page) button.
    Fl_Button* my_plus_button() const { return plus_; }
    /// The "-" (previous page) button.
    Fl_Button* my_moins_button() const { return minus_; }
    /// Does nothing: the panel has no buttons to wait for.
    void check() {}

    /// Number of outputs.
    int nbr_outputs() const { return static_cast<int>(names_.size()); }
    /// The output names as added.
    const std::list<String>& outputs() const { return added_; }
    /// Value of output i (from 0); 2 when there is no such output.
    int value(int i) const;
    /// The page shown, from 0.
    int page() const { return page_; }
    /// Lines per page: (h - 85) / 16, kept between 1 and 32768.
    int lines_per_page() const { return lines_; }
    /// Indicator of line k of the page (from 0); null out of range.
    Fl_Box* indicator(int k) const;
    /// The browser of the names on the page.
    Fl_Browser* names_browser() const { return browser_; }
    /// The window holding the panel (its own or the caller's).
    Fl_Window* window() const { return window_; }

  private:
    void build(int h, const String* name);
    void hide_indicators();
    void show_page();
    void colorise(int k);

    Fl_Window* window_ = nullptr;
    bool own_window_ = false;
    /// Whether the caller's window and the page buttons still exist: the
    /// buttons' callbacks point at the panel and are cut when it goes.
    std::unique_ptr<Fl_Widget_Tracker> window_alive_, plus_alive_, minus_alive_;
    int x0_ = 0;
    std::vector<String> names_;
    std::vector<int> values_;
    int page_ = 0;
    int lines_ = 1;
    std::vector<Fl_Box*> indicators_;
    Fl_Browser* browser_ = nullptr;
    Fl_Button* plus_ = nullptr;
    Fl_Button* minus_ = nullptr;
    std::list<String> added_;
};
