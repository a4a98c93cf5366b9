// The parser object and the trace line writer.

#include "reader/detail/vorn_parser.h"

#include <algorithm>
#include <charconv>
#include <ostream>

class_vorn_parser* pvorn_parser = nullptr;

class_vorn_parser::class_vorn_parser() {
    pvorn_parser = this;
}

class_vorn_parser::~class_vorn_parser() {
    if (pvorn_parser == this)
        pvorn_parser = nullptr;
}

int class_vorn_parser::parse(std::ostream* trace_stream, int flag) {
    trace = trace_stream;
    trace_flag = flag;
    return vornparse();
}

void vorn_debuger_law(int group, int alternative, std::string_view text, int flag,
                      std::ostream* stream) {
    if (flag == 0 || stream == nullptr)
        return;
    // A large model gives millions of lines: format by hand, in one piece when
    // the line is short, and leave flushing to the stream's buffer (the loader
    // closes the stream on every way out).
    char line[256];
    char* end = std::to_chars(line, line + 12, group).ptr;
    if (alternative != 1) {
        *end++ = ',';
        end = std::to_chars(end, end + 12, alternative).ptr;
    }
    for (char c : std::string_view(" --> "))
        *end++ = c;
    std::streambuf* out = stream->rdbuf();
    if (text.size() < static_cast<std::size_t>(line + sizeof line - end)) {
        end = std::copy(text.begin(), text.end(), end);
        *end++ = '\n';
        out->sputn(line, end - line);
        return;
    }
    out->sputn(line, end - line);
    out->sputn(text.data(), static_cast<std::streamsize>(text.size()));
    out->sputc('\n');
}
