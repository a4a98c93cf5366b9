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
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/vorn_norm.h"
#include "reader/detail/vorn_parser.h"
#include "util/diagnostics.h"
#include "util/discard_stream.h"
#include "util/output_file.h"

using walkforge::diagnostics;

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

// The trace file of a load: its descriptor (-1 when none is written) and why
// none is, a system error or a refusal.
struct trace_file {
    int fd = -1;
    int error = 0;
    String refusal;
};

// Opens the trace only once the model is known readable, so that a name that
// is no model (a folder, a file that cannot be read) leaves an existing trace
// alone. Never through a symbolic link, which would empty the file it names,
// nor over the model itself; a FIFO without reader is not waited for; a device
// or FIFO is written in place, a regular file emptied.
trace_file open_trace(const String& trace_name, const String& model_name, std::istream& model) {
    trace_file trace;
    model.peek();
    const bool unreadable = model.bad();
    model.clear(); // the scanner meets the failure again and reports it
    if (unreadable)
        return trace;
    const int fd =
        ::open(trace_name.c_str(),
               O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        struct stat link {};
        if (errno == ELOOP && ::lstat(trace_name.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            trace.refusal = "is a symbolic link";
        else
            trace.error = errno;
        return trace;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        trace.error = errno;
        ::close(fd);
        return trace;
    }
    struct stat model_info {};
    if (::stat(model_name.c_str(), &model_info) == 0 && model_info.st_dev == opened.st_dev &&
        model_info.st_ino == opened.st_ino) {
        trace.refusal = "is the model file";
        ::close(fd);
        return trace;
    }
    if (S_ISREG(opened.st_mode) && ::ftruncate(fd, 0) != 0) {
        trace.error = errno;
        ::close(fd);
        return trace;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    trace.fd = fd;
    return trace;
}

} // namespace

vorn_tpen_fichier* parse(String file_name) {
    return parse(std::move(file_name), std::cout);
}

namespace {

// The one loader; without the trace, nothing is created beside the model: the
// scanner's skipped characters are dropped, and the grammar writes no trace
// lines with its flag at 0.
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

    trace_file trace;
    if (with_trace)
        trace = open_trace(trace_name, file_name, model_file);
    std::optional<walkforge::output_file::descriptor_buffer> trace_out;
    if (trace.fd >= 0)
        trace_out.emplace(trace.fd);
    int trace_error = trace.error;
    trace_buffer buffered(trace_out ? &*trace_out : nullptr);
    // Without a buffer the stream drops what it is given.
    std::ostream trace_stream(trace_out ? &buffered : nullptr);
    // Not so for the scanner, which takes a stream without a buffer for
    // standard output and would copy its skipped characters there.
    walkforge::discard_stream skipped_characters;

    vornFlexLexer lexer(&model_file, trace_out ? &trace_stream : &skipped_characters);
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
    if (trace.fd >= 0) {
        if (!buffered.drain())
            trace_error = buffered.error();
        else if (trace_out->pubsync() != 0)
            trace_error = trace_out->error();
        trace_out.reset();
        if (::close(trace.fd) != 0 && trace_error == 0 && errno != EINTR)
            trace_error = errno;
    }
    if (!trace.refusal.empty())
        diagnostics() << "warning: the trace file " << trace_name << " " << trace.refusal
                      << ": no trace written" << '\n';
    else if (trace_error != 0)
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
