#pragma once
/// Buffered writing of the path report to a file descriptor.

#include <cstddef>
#include <string_view>
#include <vector>

namespace walkforge {

/// Collects bytes in a large buffer and hands them to write(2) in big blocks;
/// remembers the first failure instead of losing it.
class path_output {
  public:
    /// Writes to the open descriptor fd, which stays owned by the caller.
    explicit path_output(int fd, std::size_t capacity = std::size_t{1} << 20);
    path_output(const path_output&) = delete;
    path_output& operator=(const path_output&) = delete;
    /// Flushes what is left; a failure there is only visible through failed() before destruction.
    ~path_output();

    /// Appends bytes; after a failure everything is discarded.
    void write(std::string_view bytes) {
        if (bytes.size() <= buffer_.size() - used_) {
            bytes.copy(buffer_.data() + used_, bytes.size());
            used_ += bytes.size();
        } else {
            write_slow(bytes);
        }
    }

    /// Hands every buffered byte to the descriptor; false once any write has failed.
    bool flush();
    /// Whether a write has failed.
    bool failed() const { return error_ != 0; }
    /// The errno of the first failed write, 0 when none failed.
    int error() const { return error_; }

  private:
    void write_slow(std::string_view bytes);
    void write_all(const char* data, std::size_t size);

    int fd_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    int error_ = 0;
};

} // namespace walkforge
