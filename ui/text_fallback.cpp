// The terminal side of the dialogs and the display probe.

#include "ui/detail/formspp_text.h"
#include "util/string_convert.h"

#include <FL/x.H>
#include <X11/Xlib.h>

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

bool formspp_has_display() {
    static const bool has_display = [] {
        if (fl_display)
            return true;
        // FLTK's own opening exits when it fails, so open here and hand the
        // connection over.
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return false;
        fl_open_display(display);
        return true;
    }();
    return has_display;
}

namespace formspp_detail {

void write_text(formspp_stream where, const String& text) {
    std::FILE* stream = where == formspp_stream::out ? stdout : stderr;
    std::fwrite(text.data(), 1, text.size(), stream);
    if (text.empty() || text.back() != '\n')
        std::fputc('\n', stream);
    std::fflush(stream);
}

std::optional<String> ask_line(const String& prompt, const String& hint) {
    if (!isatty(STDIN_FILENO)) {
        write_text(formspp_stream::err, prompt);
        return std::nullopt;
    }
    const String question = prompt + " " + hint + " ";
    std::fwrite(question.data(), 1, question.size(), stderr);
    std::fflush(stderr);
    String line;
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        line.push_back(static_cast<char>(c));
    if (c == EOF && line.empty()) {
        std::fputc('\n', stderr);
        return std::nullopt;
    }
    return line;
}

// As "%d" reads it: leading white space, a sign, digits; strtod reads exactly what "%lf"
// reads. Unlike the scanf family, both say when a value is out of range.

std::optional<int> int_prefix(const String& text) {
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    const int_reading reading = read_int(std::string_view(text).substr(start), true);
    if (reading.length == 0 || reading.out_of_range)
        return std::nullopt;
    return reading.value;
}

std::optional<double> double_prefix(const String& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

String int_text(int value) {
    return long2S(value);
}

String double_text(double value) {
    char buffer[400]; // the largest double takes 309 digits before the point
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

} // namespace formspp_detail
