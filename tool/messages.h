#pragma once
/// The messages of the walkforge command, apart from how they are shown: the command
/// shows them in message boxes, `vorn` on standard error.

#include "util/string_type.h"

/// How a message reaches the user.
enum class message_kind {
    plain,   ///< a message box with the text
    help,    ///< the help text: an empty line on standard output, then its box
    version, ///< the version text, in a box
    model,   ///< a model error: box of three lines (text, empty line, detail)
};

/// One message of the command, shown in order.
struct run_message {
    message_kind kind = message_kind::plain; ///< how it is shown
    String text;                             ///< the text, or the title of a model error
    String detail;                           ///< third line of a model error
};

/// A plain message.
run_message plain_message(String text);

/// A model error: title, then detail (shown as title, empty line, detail).
run_message model_fault(String title, String detail);

/// The message's lines as a terminal shows them: the text, or title, empty line, detail.
String message_text(const run_message& message);
