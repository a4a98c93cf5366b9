#pragma once
/// Pictures of a model laid out by the Graphviz library (dot layout), in
/// memory: the caller decides where the bytes go.

#include <string>
#include <vector>

#include "model/dot.h"

class vorn_tpen_fichier;

namespace walkforge {

/// The picture formats Graphviz renders for us.
enum class picture_format { png, svg, pdf };

/// The format named by a file's extension (.png, .svg, .pdf, any case);
/// false when it names none.
bool picture_format_of(const std::string& path, picture_format& format);

/// The largest PNG drawn: one that would be wider or taller than
/// `png_side_limit` pixels, or hold more than `png_pixel_limit`, is drawn
/// smaller to fit. The picture is held in memory whole while it is drawn,
/// four bytes a pixel, and past 32767 pixels a side Graphviz cannot draw it.
constexpr double png_side_limit = 16384;
constexpr double png_pixel_limit = 16777216;

/// Lays out DOT text and renders it. On success `picture` holds the file's
/// bytes, `warnings` what Graphviz said along the way (usually nothing) and
/// `scale`, when given, the size a PNG was drawn at within the limits above
/// (1: its full size); on failure false and `reason` says why, in one line.
bool render_dot(const std::string& dot, picture_format format, std::string& picture,
                std::string& warnings, std::string& reason, double* scale = nullptr);

/// write_dot, then render_dot.
bool render_model(const vorn_tpen_fichier& model, const dot_overlay* overlay, picture_format format,
                  std::string& picture, std::string& warnings, std::string& reason,
                  double* scale = nullptr);

/// Lays the model out, draws the overlay when there is one and writes the
/// picture to `path` in the format its extension names (util/output_file.h:
/// a failure leaves what stood there). Each thing to tell the user is one line
/// in `messages`: Graphviz's warnings ("graphviz: ..."), a PNG drawn smaller
/// than its size to stay within the limits, why nothing was written. False
/// when the picture was not written.
bool write_picture_file(const vorn_tpen_fichier& model, const dot_overlay* overlay,
                        const std::string& path, std::vector<std::string>& messages);

} // namespace walkforge
