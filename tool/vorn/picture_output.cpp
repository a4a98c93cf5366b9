/*
 * Adapts the Graphviz picture writer to vorn's command line: extension checks become CLI11
 * validator messages, and each message from `write_picture_file` is printed on standard error with
 * a "vorn: " prefix before the result is mapped to an exit status.
 */
#include "tool/vorn/picture_output.h"

#include <iostream>

#include "pictures/graphviz_render.h"
#include "tool/vorn/command.h"

namespace walkforge::vorn_cli {

std::string picture_name_problem(const std::string& path) {
    picture_format format;
    return picture_format_of(path, format)
               ? std::string()
               : "the picture's name must end in .png, .svg or .pdf: " + path;
}

int write_picture(const vorn_tpen_fichier& model, const dot_overlay* overlay, const String& path) {
    std::vector<std::string> messages;
    const bool written = write_picture_file(model, overlay, path, messages);
    for (const std::string& line : messages)
        std::cerr << "vorn: " << line << "\n";
    return written ? success : failure;
}

} // namespace walkforge::vorn_cli
