// Modal dialogs: FLTK message boxes, or the terminal without a display.

#include "ui/detail/formspp_text.h"
#include "util/output_file.h"
#include "util/string_convert.h"
#include "util/string_edit.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Multi_Browser.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/forms.H>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace formspp_detail {

String literal_label(const String& text) {
    String label;
    label.reserve(text.size());
    for (char c : text) {
        label += c;
        if (c == '@')
            label += '@';
    }
    return label;
}

String literal_browser_line(const String& line) {
    return !line.empty() && line.front() == '@' ? "@." + line : line;
}

} // namespace formspp_detail

using namespace formspp_detail;

namespace {

// FLTK copies what it is handed; the array goes once it has.
std::unique_ptr<char[]> to_array(const String& text) {
    return std::unique_ptr<char[]>(Stoa(text));
}

// The dialog text as FLTK must be handed it to show it as it is.
std::unique_ptr<char[]> to_label(const String& text) {
    return to_array(literal_label(text));
}

void save_text(const String& text) {
    const char* name = fl_show_file_selector("save message", "", "*.txt", "");
    if (!name || !*name)
        return;
    // Saved by the rules of every output: a link followed, a device written in place.
    walkforge::output_file::write(name, [&text](std::ostream& out) { out << text; });
}

} // namespace

void fl_show_Smessages(const String& text, formspp_stream where) {
    if (!formspp_has_display())
        return write_text(where, text);
    auto array = to_label(text);
    fl_message("%s", array.get());
}

void fl_show_Smessage3(const String& line1, const String& line2, const String& line3) {
    if (!formspp_has_display())
        return write_text(formspp_stream::err, line1 + "\n" + line2 + "\n" + line3 + "\n");
    auto a1 = to_label(line1), a2 = to_label(line2), a3 = to_label(line3);
    fl_show_message(a1.get(), a2.get(), a3.get());
}

void fl_show_Salert(const String& text) {
    if (!formspp_has_display())
        return write_text(formspp_stream::err, text);
    auto array = to_label(text);
    fl_alert("%s", array.get());
}

int fl_show_Squestion(const String& text, int) {
    if (!formspp_has_display()) {
        auto answer = ask_line(text, String("[") + fl_yes + "/" + fl_no + "]");
        return answer && !answer->empty() && (answer->front() == 'y' || answer->front() == 'Y') ? 1
                                                                                                : 0;
    }
    auto array = to_label(text);
    return fl_choice("%s", fl_no, fl_yes, nullptr, array.get());
}

String fl_show_Sinput(const String& prompt, const String& initial) {
    if (!formspp_has_display()) {
        auto answer = ask_line(prompt, "[" + initial + "]");
        if (!answer)
            return "";
        return answer->empty() ? initial : *answer;
    }
    auto prompt_array = to_label(prompt), initial_array = to_array(initial);
    const char* answer = fl_input("%s", initial_array.get(), prompt_array.get());
    return answer ? String(answer) : String();
}

namespace {

// The typed text of a number box, or nothing on cancel.
std::optional<String> typed_text(const char* prompt, const String& shown) {
    const String prompt_text = prompt ? prompt : "";
    if (!formspp_has_display()) {
        auto answer = ask_line(prompt_text, "[" + shown + "]");
        if (answer && answer->empty())
            return shown;
        return answer;
    }
    auto prompt_array = to_label(prompt_text);
    const char* answer = fl_input("%s", shown.c_str(), prompt_array.get());
    if (!answer)
        return std::nullopt;
    return String(answer);
}

// The number typed in a box that offers `value`; `value` itself on cancel or
// when the text does not begin with a number in range.
template <typename Number>
Number ask_number(const char* prompt, Number value, String (*write)(Number),
                  std::optional<Number> (*read)(const String&)) {
    auto typed = typed_text(prompt, write(value));
    return typed ? read(*typed).value_or(value) : value;
}

} // namespace

int fl_show_int(const char* prompt, int value) {
    return ask_number(prompt, value, int_text, int_prefix);
}

double fl_show_double(const char* prompt, double value) {
    return ask_number(prompt, value, double_text, double_prefix);
}

double fl_show_double(const String& prompt, double value) {
    return fl_show_double(prompt.c_str(), value);
}

void fl_show_Sbigmessages(const String& text, int width, formspp_stream where) {
    if (!formspp_has_display())
        return write_text(where, text);

    // Keeps the window inside X's 16-bit coordinates.
    width = std::clamp(width, 0, 5000);
    auto* window = new Fl_Window(6 * width + 10, 570, "Messages");
    auto* browser = new Fl_Multi_Browser(5, 10, 6 * width, 500);
    auto* quit = new Fl_Button(250, 530, 50, 30, "Quit");
    auto* save = new Fl_Button(80, 530, 50, 30, "save");
    window->end();
    window->set_modal();
    // Closing through the frame queues the window itself, read below as "Quit".
    window->callback(Fl_Widget::default_callback);

    String rest;
    browser->add(to_array(literal_browser_line(next_record(text, '\n', rest))).get());
    while (!rest.empty())
        browser->add(to_array(literal_browser_line(next_record(rest, '\n', rest))).get());

    window->show();
    for (;;) {
        Fl::check();
        Fl_Widget* widget = Fl::readqueue();
        if (widget == save)
            save_text(text);
        usleep(1000);
        if (widget == quit || widget == window || !window->shown())
            break;
    }
    window->hide();
    delete window;
}

void fl_show_ms() {
    fl_show_Smessages("walkforge, written by the walkforge authors\n\nthe walkforge project");
}
