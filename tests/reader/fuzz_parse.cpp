// libFuzzer target: arbitrary bytes as a model file, through the loader.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/vorn_norm.h"
#include "reader/parse.h"
#include "util/diagnostics.h"
#include "util/discard_stream.h"

namespace {

// The loader's progress and error lines would drown the fuzzer's own output.
walkforge::discard_stream null_stream;

// A folder of our own (mode 0700, unpredictable name): nobody else can plant a
// link where the model or its trace is written.
std::string folder;

void remove_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

bool write_model(const std::string& path, const uint8_t* data, size_t size) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool written = true;
    while (size > 0 && written) {
        const ssize_t n = ::write(fd, data, size);
        written = n > 0;
        if (written) {
            data += n;
            size -= static_cast<size_t>(n);
        }
    }
    return ::close(fd) == 0 && written;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    walkforge::set_diagnostics(&null_stream);
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/wf_reader_fuzz.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    folder = pattern;
    std::atexit(remove_folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = folder + "/m.vorn";
    if (write_model(path, data, size))
        delete parse(path, null_stream);
    return 0;
}
