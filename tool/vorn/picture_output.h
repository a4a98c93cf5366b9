#pragma once
/// Pictures laid out by Graphviz, written as every vorn output is: shared by
/// the subcommands that draw (picture, coverage --picture).

#include <string>

#include "util/string_type.h"

class vorn_tpen_fichier;
namespace walkforge {
struct dot_overlay;
}

namespace walkforge::vorn_cli {

/// CLI11 check of a picture's name: "" when it ends in .png, .svg or .pdf
/// (any case), else the message.
std::string picture_name_problem(const std::string& path);

/// Lays the model out with Graphviz, draws the overlay when there is one and
/// writes the picture to `path` in the format its extension names. Graphviz's
/// warnings become "vorn: graphviz: ..." lines on standard error, and a PNG
/// drawn smaller than its size to stay within the limits says so there. The status:
/// `success`, or `failure` after a line naming the file.
int write_picture(const vorn_tpen_fichier& model, const dot_overlay* overlay, const String& path);

} // namespace walkforge::vorn_cli
