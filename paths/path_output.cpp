/*
 * Buffers bytes in memory and passes them to write(2) in large blocks. write_slow flushes, then
 * either buffers what is left or writes oversized data directly. write_all loops over partial
 * writes and keeps the first errno.
 */
#include "paths/path_output.h"

#include <cerrno>
#include <unistd.h>

namespace walkforge {

path_output::path_output(int fd, std::size_t capacity)
    : fd_(fd), buffer_(capacity == 0 ? 1 : capacity) {}

path_output::~path_output() {
    flush();
}

bool path_output::flush() {
    if (used_ > 0) {
        write_all(buffer_.data(), used_);
        // used_ is reset even after a failure, so the unwritten bytes are dropped.
        used_ = 0;
    }
    return !failed();
}

void path_output::write_slow(std::string_view bytes) {
    flush();
    if (bytes.size() >= buffer_.size()) {
        write_all(bytes.data(), bytes.size());
        return;
    }
    bytes.copy(buffer_.data(), bytes.size());
    used_ = bytes.size();
}

void path_output::write_all(const char* data, std::size_t size) {
    if (failed())
        return;
    while (size > 0) {
        ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error_ = errno;
            return;
        }
        // A write that returns 0 is recorded as EIO so that the loop cannot spin forever.
        if (n == 0) {
            error_ = EIO;
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

} // namespace walkforge
