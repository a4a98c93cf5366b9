// The loader: model file in, model out, with its trace file beside it.

#include "reader/parse.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

#include "model/vorn_norm.h"
#include "reader/detail/vorn_parser.h"
#include "util/diagnostics.h"

namespace {

// Large models run to tens of megabytes, their traces to hundreds.
constexpr std::size_t model_buffer_size = 1 << 16;
constexpr std::size_t trace_buffer_size = 1 << 16;

// errno after a failed call of the C++ library, which does not always set it.
int reason_or_io_error() {
    return errno != 0 ? errno : EIO;
}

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
    std::unique_ptr<char[]> trace_buffer;
    std::ofstream trace;
    int trace_error = 0;
    if (with_trace) {
        trace_buffer.reset(new char[trace_buffer_size]);
        trace.rdbuf()->pubsetbuf(trace_buffer.get(), trace_buffer_size);
        errno = 0;
        trace.open(trace_name, std::ios::out | std::ios::trunc | std::ios::binary);
        trace_error = trace.is_open() ? 0 : reason_or_io_error();
    }
    std::ostream no_trace(nullptr);
    std::ostream& trace_stream = with_trace ? static_cast<std::ostream&>(trace) : no_trace;

    vornFlexLexer lexer(&model_file, &trace_stream);
    class_vorn_parser parser;
    parser.lexer = &lexer;
    const int status = parser.parse(&trace_stream, with_trace ? 1 : 0);

    vorn_tpen_fichier* model = parser.model;
    parser.model = nullptr;
    if (status != 0) {
        diagnostics() << "ERROR about loading file : " << file_name << '\n';
        delete model;
        model = nullptr;
    }
    if (trace.is_open()) {
        errno = 0;
        trace.close();
        if (trace.fail())
            trace_error = reason_or_io_error();
    }
    if (trace_error != 0)
        diagnostics() << "warning: the trace file " << trace_name
                      << " could not be written: " << std::strerror(trace_error) << '\n';
    return model;
}

} // namespace

vorn_tpen_fichier* parse(String file_name, std::ostream& progress) {
    return load(std::move(file_name), progress, true);
}

vorn_tpen_fichier* parse_without_trace(String file_name) {
    return load(std::move(file_name), std::cout, false);
}
