// The simulator's inputs and outputs panels.

#include "ui/simulator_panels.h"

#include "ui/detail/formspp_text.h"
#include "ui/formspp.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Window.H>
#include <FL/forms.H>

#include <unistd.h>

#include <algorithm>

namespace {

constexpr Fl_Font panel_font = 8;
constexpr Fl_Color black = 56, white = 255, blue = 216, yellow = 95, red = 88;

// The button goes into whatever group is current, so callers build inside fl_bgn_form or
// building_in.
Fl_Button* add_button(int x, int y, int w, int h, const char* label) {
    auto* button = new Fl_Button(x, y, w, h, label);
    button->labelfont(panel_font);
    button->labelsize(12);
    return button;
}

// Widgets are added to `window` without disturbing a group the caller may be
// building at the time.
class building_in {
  public:
    // Saves the current group, then makes `window` current so that widgets created with new land
    // in it. The destructor puts the saved group back.
    explicit building_in(Fl_Window* window) : previous_(Fl_Group::current()) { window->begin(); }
    ~building_in() { Fl_Group::current(previous_); }
    building_in(const building_in&) = delete;
    building_in& operator=(const building_in&) = delete;

  private:
    Fl_Group* previous_;
};

// A zero or negative size would make the X server refuse the window, which
// ends the process.
int window_height(int h) {
    return std::max(h, 1);
}

} // namespace

// ---- Inputs ----

OFD_simulator_input::OFD_simulator_input(int h) : own_window_(true) {
    // The flat box is created first, so it fills the whole window beneath the panel's widgets.
    window_ = fl_bgn_form(FL_NO_BOX, 400, window_height(h));
    new Fl_Box(FL_FLAT_BOX, 0, 0, 400, window_height(h), "");
    build(0, h);
    // Not fl_end_form: it would turn y upside down, forms style.
    window_->end();
    fl_show_form(window_, FL_PLACE_MOUSE, FL_TRANSIENT, "Inputs Pannel");
}

// The tracker lets closed() and the destructor see whether the caller has deleted the window
// since.
OFD_simulator_input::OFD_simulator_input(Fl_Window* window, int x0, int h)
    : window_(window), window_alive_(std::make_unique<Fl_Widget_Tracker>(window)) {
    building_in scope(window);
    build(x0, h);
}

void OFD_simulator_input::build(int x0, int h) {
    fl_add_Stext(FL_NO_BOX, x0 + 80, 10, 40, 20, "Signal")->labelfont(panel_font);
    fl_add_Stext(FL_NO_BOX, x0 + 280, 10, 40, 20, "Sticky")->labelfont(panel_font);
    // Small heights give empty lists rather than negative sizes. The buttons still sit at h - 30.
    const int list_h = std::max(h - 70, 0);
    signals_ = new Fl_Check_Browser(x0 + 10, 30, 180, list_h);
    sticky_ = new Fl_Check_Browser(x0 + 210, 30, 180, list_h);
    go_ = add_button(x0 + 180, h - 30, 60, 20, "GO");
    init_ = add_button(x0 + 10, h - 30, 60, 20, "INIT");
    quit_ = add_button(x0 + 330, h - 30, 60, 20, "QUIT");
}

// Deleting its own window also deletes every widget built in it. In the embedded layout the
// widgets stay in the caller's window, which is only hidden, and only while it exists.
OFD_simulator_input::~OFD_simulator_input() {
    names_.clear();
    if (own_window_) {
        window_->hide();
        delete window_;
    } else if (window_alive_->widget()) {
        window_->hide();
    }
}

// A deleted caller's window counts as closed, and it is tested first so that shown() is never
// called on it.
bool OFD_simulator_input::closed() const {
    if (!own_window_ && !window_alive_->widget())
        return true;
    return !window_->shown();
}

// The name goes into both browsers, so line i of each stands for signal i.
void OFD_simulator_input::add(const String& name) {
    names_.push_back(name);
    signals_->add(name.c_str());
    sticky_->add(name.c_str());
}

void OFD_simulator_input::check(int& init, int& quit, std::vector<int>& values) {
    const int count = nbr_signals();
    values.resize(static_cast<std::size_t>(count), 0);
    for (;;) {
        // Fl::check runs pending events. Fl::readqueue then returns a widget that fired with the
        // default callback, which covers the three buttons because build sets no callback on them.
        Fl::check();
        if (closed()) {
            init = 0;
            quit = 1;
            return;
        }
        Fl_Widget* pressed = Fl::readqueue();
        // Reset on every poll, so a return reports only the button that ended the wait.
        init = quit = 0;
        if (pressed == quit_) {
            quit = 1;
        } else if (pressed == init_) {
            signals_->check_none();
            init = 1;
        } else if (pressed == go_) {
            // Inputs last one step unless marked sticky.
            for (int i = 1; i <= count; ++i) {
                // Browser lines count from 1 and `values` from 0.
                values[static_cast<std::size_t>(i - 1)] = signals_->checked(i) ? 1 : 0;
                if (!sticky_->checked(i))
                    signals_->checked(i, 0);
            }
        }
        usleep(1000);
        // Anything else read from the queue is dropped and polling goes on, once every
        // millisecond.
        if (pressed && (pressed == quit_ || pressed == init_ || pressed == go_))
            return;
    }
}

// Never waits. Unless QUIT was pressed or the window is closed, the ticks are overwritten from
// `values`, so the caller's values drive what is shown.
void OFD_simulator_input::eval(int& quit, std::vector<int>& values) {
    const int count = nbr_signals();
    values.resize(static_cast<std::size_t>(count), 0);
    Fl::check();
    if (closed()) {
        quit = 1;
        return;
    }
    Fl_Widget* pressed = Fl::readqueue();
    if (pressed && pressed == quit_) {
        quit = 1;
    } else {
        quit = 0;
        for (int i = 1; i <= count; ++i)
            signals_->checked(i, values[static_cast<std::size_t>(i - 1)] != 0 ? 1 : 0);
    }
    usleep(1000);
}

// ---- Outputs ----

OFD_simulator_output::OFD_simulator_output(int h, const String& title) : own_window_(true) {
    window_ = fl_bgn_form(FL_NO_BOX, 240, window_height(h));
    new Fl_Box(FL_FLAT_BOX, 0, 0, 240, window_height(h), "");
    build(h, nullptr);
    window_->end();
    fl_show_form(window_, FL_PLACE_MOUSE, FL_TRANSIENT, "");
    // copy_label keeps its own copy, so `title` need not outlive the window.
    window_->copy_label(title.c_str());
}

OFD_simulator_output::OFD_simulator_output(Fl_Window* window, int x0, int h, const String& name)
    : window_(window), window_alive_(std::make_unique<Fl_Widget_Tracker>(window)), x0_(x0) {
    building_in scope(window);
    build(h, &name);
    // Made after build because build creates the buttons they watch.
    plus_alive_ = std::make_unique<Fl_Widget_Tracker>(plus_);
    minus_alive_ = std::make_unique<Fl_Widget_Tracker>(minus_);
}

void OFD_simulator_output::build(int h, const String* name) {
    const bool embedded = name != nullptr;
    if (embedded)
        fl_add_Stext(FL_NO_BOX, x0_ + 80, 10, 40, 20, *name);
    plus_ = add_button(x0_ + (embedded ? 150 : 70), h - 30, 20, 20, "+");
    // The callback receives the panel as its data. The destructor resets it while the button still
    // exists.
    plus_->callback([](Fl_Widget*, void* panel) { static_cast<OFD_simulator_output*>(panel)->next_page(); },
                    this);
    minus_ = add_button(x0_ + (embedded ? 70 : 30), h - 30, 20, 20, "-");
    minus_->callback(
        [](Fl_Widget*, void* panel) { static_cast<OFD_simulator_output*>(panel)->previous_page(); },
        this);
    browser_ = new Fl_Browser(x0_ + 20, 30, 198, std::max(h - 68, 0));

    // Paging divides by the page length: at least one line, whatever the height.
    const long long lines = (static_cast<long long>(h) - 85) / 16;
    lines_ = static_cast<int>(std::clamp<long long>(lines, 1, max_lines_per_page));
    indicators_.reserve(static_cast<std::size_t>(lines_));
    for (int k = 0; k < lines_; ++k) {
        // Indicator k sits 16 points lower than indicator k - 1, starting at y 34.
        auto* box = new Fl_Box(FL_FLAT_BOX, x0_ + 7, 34 + 16 * k, 10, 12, "");
        box->labelfont(panel_font);
        box->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
        box->selection_color(embedded ? red : white);
        box->hide();
        indicators_.push_back(box);
    }
}

OFD_simulator_output::~OFD_simulator_output() {
    names_.clear();
    values_.clear();
    added_.clear();
    if (own_window_) {
        window_->hide();
        delete window_;
        return;
    }
    // The buttons may outlive the panel in the caller's window.
    if (plus_alive_->widget())
        plus_->callback(Fl_Widget::default_callback, nullptr);
    if (minus_alive_->widget())
        minus_->callback(Fl_Widget::default_callback, nullptr);
    if (window_alive_->widget())
        window_->hide();
}

// The 2 returned here is the same value an output has while unknown.
int OFD_simulator_output::value(int i) const {
    if (i < 0 || i >= nbr_outputs())
        return 2;
    return values_[static_cast<std::size_t>(i)];
}

Fl_Box* OFD_simulator_output::indicator(int k) const {
    if (k < 0 || k >= lines_)
        return nullptr;
    return indicators_[static_cast<std::size_t>(k)];
}

void OFD_simulator_output::hide_indicators() {
    for (Fl_Box* box : indicators_)
        box->hide();
}

void OFD_simulator_output::colorise(int k) {
    // The output shown on line k of the page: with page 2, 19 lines and k = 3 it is output 41.
    const std::size_t i = static_cast<std::size_t>(page_) * lines_ + k;
    if (i >= values_.size()) // an indicator shown by the caller past the last output
        return;
    const int v = values_[i];
    // Only 1 and 0 have their own colours; every other value is shown red.
    const Fl_Color colour = v == 1 ? blue : v == 0 ? yellow : red;
    Fl_Box* box = indicators_[static_cast<std::size_t>(k)];
    // Skips the redraw when the colour is unchanged. The black selection colour is set on the
    // first change.
    if (box->color() == colour)
        return;
    box->color(colour);
    box->selection_color(black);
    box->redraw();
}

// Rebuilds the browser from the page's first output. Boxes past the last output stay hidden, so a
// short last page shows fewer lines.
void OFD_simulator_output::show_page() {
    browser_->clear();
    // long long keeps page_ * lines_ from overflowing before the comparison.
    const long long first = static_cast<long long>(page_) * lines_;
    for (int k = 0; k < lines_; ++k) {
        Fl_Box* box = indicators_[static_cast<std::size_t>(k)];
        if (first + k >= nbr_outputs()) {
            box->hide();
            continue;
        }
        browser_->add(
            formspp_detail::literal_browser_line(names_[static_cast<std::size_t>(first + k)])
                .c_str());
        colorise(k);
        box->show();
    }
}

void OFD_simulator_output::add(const String& name) {
    const int before = nbr_outputs();
    names_.push_back(name);
    values_.push_back(2);
    added_.push_back(name);
    hide_indicators();
    // Moves forward at most one page per add. With 19 lines, 19 outputs already present and page
    // 0, 0 < 1, so page 1 shows the new output alone. With 5 outputs, the page stays 0.
    if (page_ < before / lines_)
        ++page_;
    show_page();
}

void OFD_simulator_output::eval(std::vector<int>& values) {
    // The caller's vector is trimmed or padded with 2 to the output count before copying, so extra
    // entries are dropped.
    values.resize(names_.size(), 2);
    std::copy(values.begin(), values.end(), values_.begin());
    for (int k = 0; k < lines_; ++k)
        if (indicators_[static_cast<std::size_t>(k)]->visible())
            colorise(k);
}

void OFD_simulator_output::next_page() {
    hide_indicators();
    // The last page is (n - 1) / lines_: 40 outputs on 19 lines give page 2. With no outputs, -1 /
    // lines_ truncates to 0, so the page stays 0.
    if (page_ < (nbr_outputs() - 1) / lines_)
        ++page_;
    show_page();
}

void OFD_simulator_output::previous_page() {
    hide_indicators();
    // Every page change hides all indicators first; show_page then shows only those with an
    // output.
    if (page_ > 0)
        --page_;
    show_page();
}
