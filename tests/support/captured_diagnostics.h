#pragma once
// Tests read the libraries' diagnostics through the stream they are written to.

#include <sstream>

#include "util/diagnostics.h"
#include "util/string_type.h"

namespace test_support {

/// Collects the diagnostics written during its lifetime instead of standard error.
class captured_diagnostics {
  public:
    captured_diagnostics() : redirect_(text_) {}

    /// What was written since construction or the last call, which empties it.
    String take() {
        String text = text_.str();
        text_.str("");
        return text;
    }

  private:
    std::ostringstream text_;
    walkforge::diagnostics_redirect redirect_;
};

} // namespace test_support
