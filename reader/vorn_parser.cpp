// The parser object and the trace line writer.

#include "reader/detail/vorn_parser.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <ostream>
#include <streambuf>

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

namespace {

// The put area of any stream buffer. Pointers to its protected members, formed
// through a derived class, apply to every stream buffer.
struct put_area : std::streambuf {
    static char* next(std::streambuf* out) { return (out->*&put_area::pptr)(); }
    static char* end(std::streambuf* out) { return (out->*&put_area::epptr)(); }
    static void advance(std::streambuf* out, int n) { (out->*&put_area::pbump)(n); }
};

} // namespace

void vorn_trace_line(std::string_view prefix, std::string_view text, int flag,
                     std::ostream* stream) {
    if (flag == 0 || stream == nullptr)
        return;
    std::streambuf* out = stream->rdbuf();
    if (out == nullptr)
        return;
    // A line that fits in the put area goes straight into it, as characters put one
    // by one would, without a call of the buffer per line; flushing is left to the
    // stream's buffer (the loader closes the stream on every way out).
    const std::size_t size = prefix.size() + text.size() + 1;
    char* at = put_area::next(out);
    if (at != nullptr && size <= static_cast<std::size_t>(put_area::end(out) - at) &&
        size <= static_cast<std::size_t>(INT_MAX)) {
        std::memcpy(at, prefix.data(), prefix.size());
        at += prefix.size();
        if (!text.empty())
            std::memcpy(at, text.data(), text.size());
        at[text.size()] = '\n';
        put_area::advance(out, static_cast<int>(size));
        return;
    }
    out->sputn(prefix.data(), static_cast<std::streamsize>(prefix.size()));
    out->sputn(text.data(), static_cast<std::streamsize>(text.size()));
    out->sputc('\n');
}

void vorn_debuger_law(int group, int alternative, std::string_view text, int flag,
                      std::ostream* stream) {
    if (flag == 0)
        return;
    char prefix[32];
    char* end = std::to_chars(prefix, prefix + 12, group).ptr;
    if (alternative != 1) {
        *end++ = ',';
        end = std::to_chars(end, end + 12, alternative).ptr;
    }
    for (char c : std::string_view(" --> "))
        *end++ = c;
    vorn_trace_line({prefix, static_cast<std::size_t>(end - prefix)}, text, flag, stream);
}
