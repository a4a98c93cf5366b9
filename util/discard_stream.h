#pragma once
/// An output stream that keeps nothing: for output that must go nowhere
/// (a scanner's skipped characters without a trace, silenced diagnostics).

#include <ostream>
#include <streambuf>

namespace walkforge {

/// Accepts every character and keeps none, so its stream never fails.
class discard_buffer final : public std::streambuf {
  protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

/// A stream over its own discard_buffer. Unlike a stream without a buffer, it
/// is in a good state, so code that replaces a bad stream by standard output
/// (flex's C++ scanner does) keeps it.
class discard_stream final : public std::ostream {
  public:
    discard_stream() : std::ostream(&buffer_) {}

  private:
    discard_buffer buffer_;
};

} // namespace walkforge
