// The terminal side of the dialogs and the display probe.

#include "ui/detail/formspp_text.h"

#include <FL/x.H>
#include <X11/Xlib.h>

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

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

namespace {

// Where a number would start: after blanks and a '+' sign, which
// std::from_chars does not accept (a '-' it does).
const char* number_start(const String& text) {
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    if (*p == '+' && p[1] != '-' && p[1] != '+')
        ++p;
    return p;
}

} // namespace

std::optional<int> int_prefix(const String& text) {
    const char* first = number_start(text);
    int value = 0;
    auto [end, ec] = std::from_chars(first, text.c_str() + text.size(), value);
    if (ec != std::errc() || end == first)
        return std::nullopt;
    return value;
}

std::optional<double> double_prefix(const String& text) {
    const char* first = number_start(text);
    double value = 0;
    auto [end, ec] = std::from_chars(first, text.c_str() + text.size(), value);
    if (ec != std::errc() || end == first || !std::isfinite(value))
        return std::nullopt;
    return value;
}

String int_text(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

String double_text(double value) {
    char buffer[400]; // the largest double takes 309 digits before the point
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

} // namespace formspp_detail
