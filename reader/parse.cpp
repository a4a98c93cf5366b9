// The loader: model file in, model out, with its trace file beside it.

#include "reader/parse.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <streambuf>
#include <fstream>
#include <iostream>
#include <memory>

#include "model/vorn_norm.h"
#include "reader/detail/vorn_parser.h"
#include "util/diagnostics.h"

namespace {

// Large models run to tens of megabytes, their traces to hundreds.
constexpr std::size_t model_buffer_size = 1 << 16;
constexpr std::streamsize trace_buffer_size = 1 << 18;

// errno after a failed call of the C++ library, which does not always set it.
int reason_or_io_error() {
    return errno != 0 ? errno : EIO;
}

// The trace's buffer, in front of the unbuffered trace file: a trace runs to millions
// of short lines, and the file's own buffer costs more per line than a plain copy.
// Full buffers go to the file in one piece; the first failed write is remembered
// and what follows is dropped.
class trace_buffer final : public std::streambuf {
  public:
    explicit trace_buffer(std::streambuf* file) : file_(file), room_(new char[trace_buffer_size]) {
        setp(room_.get(), room_.get() + trace_buffer_size);
    }

    // Hands what is held to the file; false once a write has failed.
    bool drain() {
        const std::streamsize held = pptr() - pbase();
        setp(room_.get(), room_.get() + trace_buffer_size);
        return put(pbase(), held);
    }

    // Why a write failed, 0 while none has.
    int error() const { return error_; }

  protected:
    int_type overflow(int_type c) override {
        if (!drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* text, std::streamsize n) override {
        if (n <= epptr() - pptr()) {
            std::memcpy(pptr(), text, static_cast<std::size_t>(n));
            pbump(static_cast<int>(n));
            return n;
        }
        if (!drain())
            return 0;
        if (n >= trace_buffer_size)
            return put(text, n) ? n : 0;
        std::memcpy(pptr(), text, static_cast<std::size_t>(n));
        pbump(static_cast<int>(n));
        return n;
    }

    int sync() override { return drain() && file_->pubsync() == 0 ? 0 : -1; }

  private:
    bool put(const char* text, std::streamsize n) {
        if (error_ != 0)
            return false;
        errno = 0;
        if (n > 0 && file_->sputn(text, n) != n)
            error_ = reason_or_io_error();
        return error_ == 0;
    }

    std::streambuf* file_;
    std::unique_ptr<char[]> room_;
    int error_ = 0;
};

} // namespace

vorn_tpen_fichier* parse(String file_name) {
    return parse(std::move(file_name), std::cout);
}

namespace {

// The one loader; without the trace, nothing is created beside the model: the
// scanner's skipped characters go to a stream without a buffer, which drops
// them, and the grammar writes no trace lines with its flag at 0.
vorn_tpen_fichier* load(String file_name, std::ostream& progress, bool with_trace) {
    const String trace_name = file_name + ".log";
    progress << "reading " << file_name << '\n';

    std::unique_ptr<char[]> model_buffer(new char[model_buffer_size]);
    std::ifstream model_file;
    model_file.rdbuf()->pubsetbuf(model_buffer.get(), model_buffer_size);
    errno = 0;
    model_file.open(file_name, std::ios::in | std::ios::binary);
    if (!model_file.is_open()) {
        // A plain missing file says no more; any other reason is worth knowing.
        const int reason = reason_or_io_error();
        diagnostics() << "FILE NOT FOUND !" << '\n';
        if (reason != ENOENT)
            diagnostics() << std::strerror(reason) << '\n';
        return nullptr;
    }

    // Created only once the model is open: a failed load leaves an existing trace alone.
    std::ofstream trace;
    int trace_error = 0;
    if (with_trace) {
        trace.rdbuf()->pubsetbuf(nullptr, 0);
        errno = 0;
        trace.open(trace_name, std::ios::out | std::ios::trunc | std::ios::binary);
        trace_error = trace.is_open() ? 0 : reason_or_io_error();
    }
    trace_buffer buffered(trace.rdbuf());
    // Without a buffer the stream drops what it is given.
    std::ostream trace_stream(with_trace ? &buffered : nullptr);

    vornFlexLexer lexer(&model_file, &trace_stream);
    class_vorn_parser parser;
    parser.lexer = &lexer;
    parser.text = &model_file;
    std::error_code size_error;
    const std::uintmax_t text_size = std::filesystem::file_size(file_name.c_str(), size_error);
    if (!size_error && text_size <= SIZE_MAX)
        parser.text_size = static_cast<std::size_t>(text_size);
    const int status = parser.parse(&trace_stream, with_trace ? 1 : 0);

    vorn_tpen_fichier* model = parser.model;
    parser.model = nullptr;
    if (status != 0) {
        diagnostics() << "ERROR about loading file : " << file_name << '\n';
        delete model;
        model = nullptr;
    }
    if (trace.is_open()) {
        if (!buffered.drain())
            trace_error = buffered.error();
        errno = 0;
        trace.close();
        if (trace.fail() && trace_error == 0)
            trace_error = reason_or_io_error();
    }
    if (trace_error != 0)
        diagnostics() << "warning: the trace file " << trace_name
                      << " could not be written: " << std::strerror(trace_error) << '\n';
    return model;
}

} // namespace

vorn_tpen_fichier* parse(String file_name, std::ostream& progress, bool with_trace) {
    return load(std::move(file_name), progress, with_trace);
}

vorn_tpen_fichier* parse_without_trace(String file_name) {
    return load(std::move(file_name), std::cout, false);
}
