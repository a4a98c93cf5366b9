/*
 * Builds run messages of each kind and renders one as terminal text, joining a model error's title
 * and detail with an empty line.
 */
#include "tool/messages.h"

#include <utility>

run_message plain_message(String text) {
    return {message_kind::plain, std::move(text), ""};
}

run_message model_fault(String title, String detail) {
    return {message_kind::model, std::move(title), std::move(detail)};
}

String message_text(const run_message& message) {
    if (message.kind == message_kind::model)
        return message.text + "\n\n" + message.detail;
    return message.text;
}
