// libFuzzer target: arbitrary bytes as a model file, through the loader.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>

#include "model/vorn_norm.h"
#include "reader/parse.h"

namespace {

// The loader's progress and error lines would drown the fuzzer's own output.
class NullBuffer : public std::streambuf {
  protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

NullBuffer null_buffer;

const std::string& model_path() {
    static const std::string path = "/tmp/wf_reader_fuzz_" + std::to_string(getpid()) + ".vorn";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::cout.rdbuf(&null_buffer);
    std::cerr.rdbuf(&null_buffer);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = model_path();
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    } else {
        return 0;
    }
    delete parse(path);
    std::remove(path.c_str());
    std::remove((path + ".log").c_str());
    return 0;
}
