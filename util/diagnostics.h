#pragma once
/// The one stream that receives the libraries' diagnostics (misuse reports,
/// warnings, traces): standard error unless a caller redirects it.
///
/// Results meant for standard output stay there; only diagnostics
/// go through this stream, so tests and tools capture them in one place.

#include <iosfwd>

namespace walkforge {

/// The current diagnostics stream (standard error by default).
std::ostream& diagnostics();

/// Makes `stream` the diagnostics stream; null restores standard error.
/// Returns the previous stream (null when it was standard error).
std::ostream* set_diagnostics(std::ostream* stream);

/// Redirects the diagnostics for the lifetime of the object, then restores
/// what was there before.
class diagnostics_redirect {
  public:
    /// Sends the diagnostics to `stream` until destruction.
    explicit diagnostics_redirect(std::ostream& stream) : previous_(set_diagnostics(&stream)) {}
    ~diagnostics_redirect() { set_diagnostics(previous_); }
    diagnostics_redirect(const diagnostics_redirect&) = delete;
    diagnostics_redirect& operator=(const diagnostics_redirect&) = delete;

  private:
    std::ostream* previous_;
};

} // namespace walkforge
