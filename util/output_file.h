#pragma once
/// Writing an output file without harming what stands at its name.
///
/// - A regular file, or a name where nothing stands yet, is written to a
///   temporary file beside it and renamed into place once complete: a failed
///   write leaves an existing file as it was. The new file keeps the mode of
///   the one it replaces, or gets the one a plain new file would get (umask).
/// - A symbolic link is followed (chains, relative or absolute): the file it
///   finally names is replaced that way, and the link stays.
/// - A device, FIFO or socket is written directly, never replaced
///   (`/dev/stdout` and `/dev/null` work as expected).
/// - An output that is one of the protected inputs (the same file, however
///   named) is refused and left alone.
/// - SIGINT, SIGTERM, SIGHUP and SIGXFSZ during a write remove the temporary
///   file before the signal takes its course.

#include <functional>
#include <ostream>
#include <streambuf>
#include <vector>

#include "util/string_type.h"

namespace walkforge::output_file {

/// How a write ended.
struct outcome {
    bool written = false; ///< every byte reached the output
    int error = 0;        ///< errno of the step that failed; 0 when written or refused as an input
    String input;         ///< the protected input that the output is, when refused for that

    /// Why it was not written, for a message: the system's text, or "it is the
    /// input file NAME". Empty when written.
    String reason() const;
};

/// Writes `path` through `write`; the stream's state after `write` tells
/// whether everything was written. `inputs` are files the output must not be
/// (checked beside those given to `protect_input`). Not reentrant: one write
/// at a time per process.
outcome write(const String& path, const std::function<void(std::ostream&)>& write,
              const std::vector<String>& inputs = {});

/// Puts the complete file `complete` at `path` by the rules of `write` (its
/// bytes are copied), then removes `complete`; on failure `complete` stays.
outcome install(const String& complete, const String& path, const std::vector<String>& inputs = {});

/// Whether `write` could put a file at `path`, found without writing it: the
/// same refusals, the same reasons. For a regular file or a free name, the
/// temporary file that `write` would create beside it is created and removed.
outcome check(const String& path, const std::vector<String>& inputs = {});

/// Makes every later write of this process refuse the file `path` names now
/// (a model it read). A name that names nothing is ignored.
void protect_input(const String& path);

/// Whether `output` names the same file as `input`, links followed; false when
/// either names nothing.
bool same_file(const String& output, const String& input);

/// The protected input (given to `protect_input` or in `inputs`) that `path`
/// names; empty when none.
String protected_input_at(const String& path, const std::vector<String>& inputs = {});

/// A stream buffer writing straight to an open descriptor, in pieces of its
/// own buffer; the first failed write is remembered and later output dropped.
class descriptor_buffer final : public std::streambuf {
  public:
    explicit descriptor_buffer(int fd);
    descriptor_buffer(const descriptor_buffer&) = delete;
    descriptor_buffer& operator=(const descriptor_buffer&) = delete;
    ~descriptor_buffer() override;

    /// errno of the first failed write; 0 while none has.
    int error() const { return error_; }

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize n) override;
    int sync() override;

  private:
    bool put(const char* text, std::size_t n);
    bool drain();

    int fd_;
    int error_ = 0;
    char room_[1 << 14];
};

} // namespace walkforge::output_file
