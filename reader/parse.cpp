// The loader: model file in, model out, with its trace file beside it.

#include "reader/parse.h"

#include <fstream>
#include <iostream>
#include <memory>

#include "model/vorn_norm.h"
#include "reader/vorn_parser.h"

namespace {

// Large models run to tens of megabytes, their traces to hundreds.
constexpr std::size_t model_buffer_size = 1 << 16;
constexpr std::size_t trace_buffer_size = 1 << 16;

} // namespace

vorn_tpen_fichier* parse(String file_name) {
    const String trace_name = file_name + ".log";
    std::cout << "reading " << file_name << '\n';

    std::unique_ptr<char[]> model_buffer(new char[model_buffer_size]);
    std::ifstream model_file;
    model_file.rdbuf()->pubsetbuf(model_buffer.get(), model_buffer_size);
    model_file.open(file_name, std::ios::in | std::ios::binary);
    std::unique_ptr<char[]> trace_buffer(new char[trace_buffer_size]);
    std::ofstream trace;
    trace.rdbuf()->pubsetbuf(trace_buffer.get(), trace_buffer_size);
    trace.open(trace_name, std::ios::out | std::ios::trunc | std::ios::binary);

    if (!model_file.is_open()) {
        std::cerr << "FILE NOT FOUND !" << '\n';
        return nullptr;
    }

    vornFlexLexer lexer(&model_file, &trace);
    class_vorn_parser parser;
    parser.lexer = &lexer;
    const int status = parser.parse(&trace, 1);

    vorn_tpen_fichier* model = parser.model;
    parser.model = nullptr;
    if (status != 0) {
        std::cerr << "ERROR about loading file : " << file_name << '\n';
        delete model;
        model = nullptr;
    }
    return model;
}

vorn_tpen_fichier* parse_without_trace(String file_name) {
    std::cout << "reading " << file_name << '\n';
    std::unique_ptr<char[]> model_buffer(new char[model_buffer_size]);
    std::ifstream model_file;
    model_file.rdbuf()->pubsetbuf(model_buffer.get(), model_buffer_size);
    model_file.open(file_name, std::ios::in | std::ios::binary);
    if (!model_file.is_open()) {
        std::cerr << "FILE NOT FOUND !" << '\n';
        return nullptr;
    }

    // Without a buffer the stream takes what the scanner skips and drops it;
    // the grammar writes no trace lines with its flag at 0.
    std::ostream no_trace(nullptr);
    vornFlexLexer lexer(&model_file, &no_trace);
    class_vorn_parser parser;
    parser.lexer = &lexer;
    const int status = parser.parse(&no_trace, 0);

    std::unique_ptr<vorn_tpen_fichier> model(parser.model);
    parser.model = nullptr;
    if (status != 0) {
        std::cerr << "ERROR about loading file : " << file_name << '\n';
        return nullptr;
    }
    return model.release();
}
