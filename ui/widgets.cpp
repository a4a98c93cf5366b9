// Widget and drawing shorthands, segment hit test and the wait window.

#include "ui/detail/formspp_text.h"
#include "ui/wait_form.h"
#include "ui/widgets.h"
#include "util/string_convert.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Input_.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/forms.H>

#include <unistd.h>

#include <cmath>

void fl_set_object_Slabel(Fl_Widget* widget, const String& text, int max_length) {
    // A negative max_length means no limit; "abcdef" with 3 gives "abc". copy_label keeps its own
    // copy, so the temporary substring may go.
    if (max_length >= 0 && static_cast<std::size_t>(max_length) < text.size())
        widget->copy_label(text.substr(0, static_cast<std::size_t>(max_length)).c_str());
    else
        widget->copy_label(text.c_str());
}

void fl_set_Sinput(Fl_Input_* input, const String& text) {
    // The length is passed, so a text holding a NUL byte is kept whole instead of being cut there.
    input->value(text.data(), static_cast<int>(text.size()));
}

Fl_FormsText* fl_add_Stext(Fl_Boxtype box, int x, int y, int w, int h, const String& text) {
    auto* widget = new Fl_FormsText(box, x, y, w, h);
    widget->copy_label(text.c_str()); // freed with the widget
    widget->align(FL_ALIGN_LEFT);
    return widget;
}

void fl_add_browser_Sline(Fl_Browser* browser, const String& text) {
    browser->add(text.c_str());
}

void fl_replace_browser_Sline(Fl_Browser* browser, int line, const String& text) {
    // Browser lines count from 1; a line outside 1..size() is ignored instead of being handed to
    // the browser.
    if (line < 1 || line > browser->size())
        return;
    browser->text(line, text.c_str());
}

bool fl_add_browser_Sline_if_new(Fl_Browser* browser, const String& text) {
    for (int line = 1; line <= browser->size(); ++line) {
        const char* shown = browser->text(line);
        // A line with no text compares as empty, so an empty String counts as already present
        // there; the scan reads every line, so each add costs one pass over the browser.
        if (text == (shown ? shown : ""))
            return false;
    }
    browser->add(text.c_str());
    return true;
}

void fl_drw_String(Fl_Align align, int x, int y, int w, int h, Fl_Color colour, int size,
                   Fl_Font font, const String& text) {
    fl_font(font, size);
    fl_color(colour);
    // Same drawing as OFL_vision_sheet::ofl_drw_String, but with no clipping and with the size
    // before the font.
    fl_draw(text.c_str(), x, y, w, h, align, nullptr, 1);
}

void fl_ovalf(int x, int y, int w, int h, Fl_Color colour) {
    fl_color(colour);
    fl_pie(x, y, w, h, 0, 360);
}

void fl_ovalf(int x, int y, int w, int h, int colour) {
    fl_ovalf(x, y, w, h, static_cast<Fl_Color>(colour));
}

void fl_circf(int x, int y, int d, Fl_Color colour) {
    fl_ovalf(x, y, d, d, colour);
}

void fl_circf(int x, int y, int d, int colour) {
    fl_ovalf(x, y, d, d, static_cast<Fl_Color>(colour));
}

void fl_rectbound(int x, int y, int w, int h, Fl_Color colour) {
    fl_color(colour);
    // The fill comes first so that the black outline (colour 56) is drawn on top of it.
    fl_rectf(x, y, w, h);
    fl_color(static_cast<Fl_Color>(56));
    fl_rect(x, y, w, h);
}

void fl_rectbound(const int& x, const int& y, const int& w, const int& h, const int& colour) {
    fl_rectbound(x, y, w, h, static_cast<Fl_Color>(colour));
}

void fl_line(int x1, int y1, int x2, int y2, Fl_Color colour) {
    fl_color(colour);
    fl_line(x1, y1, x2, y2);
}

void fl_line(int x1, int y1, int x2, int y2, const int& colour) {
    fl_line(x1, y1, x2, y2, static_cast<Fl_Color>(colour));
}

bool point_dans_segment(double px, double py, double x1, double y1, double x2, double y2,
                        double tolerance) {
    const double e = 1e-10;
    auto between = [](double v, double a, double b) {
        return (a <= v && v <= b) || (b <= v && v <= a);
    };
    // Segments within 1e-10 of vertical or horizontal use a range test plus the distance along one
    // axis, which also avoids dividing by a near-zero length.
    if (std::fabs(x1 - x2) <= e)
        return between(py, y1, y2) && std::fabs(px - x1) < tolerance;
    if (std::fabs(y1 - y2) <= e)
        return between(px, x1, x2) && std::fabs(py - y1) < tolerance;
    // Other segments require the point inside their bounding box before the distance test.
    if (!between(px, x1, x2) || !between(py, y1, y2))
        return false;
    const double dx = x1 - x2, dy = y1 - y2;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Perpendicular distance is the cross product over the length; for (0,0)-(4,4) and point
    // (2,3), the cross product is 4, the length about 5.657, the distance about 0.707, inside a
    // tolerance of 1. The comparison is strict.
    return length > e && std::fabs((px - x1) * dy - (py - y1) * dx) / length < tolerance;
}

OFD_wait_form::OFD_wait_form(const String& text) {
    if (!formspp_has_display()) {
        // Without a display no widget is made, so window_ stays null and the destructor has
        // nothing to hide.
        formspp_detail::write_text(formspp_stream::err, text);
        return;
    }
    window_ = fl_bgn_form(FL_NO_BOX, 600, 60);
    fl_add_box(FL_UP_BOX, 0, 0, 600, 60, "");
    // The widget keeps this array as its label for its whole life.
    text_ = fl_add_text(FL_NORMAL_TEXT, 10, 10, 580, 40, Stoa(formspp_detail::literal_label(text)));
    text_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    text_->labelsize(FL_NORMAL_SIZE);
    fl_end_form();
    fl_show_form(window_, FL_PLACE_MOUSE, FL_TRANSIENT, "travail en cours ...");
    // A window just shown is not mapped yet: one check alone can leave it blank
    // while the caller computes.
    window_->wait_for_expose();
    // Processes the pending events, so the text is drawn before the caller starts its work.
    Fl::check();
    usleep(1000);
}

OFD_wait_form::~OFD_wait_form() {
    // window_ is null when there was no display.
    if (window_)
        window_->hide();
}
