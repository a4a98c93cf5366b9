#include "tool/vorn/picture_output.h"

#include <iomanip>
#include <iostream>
#include <sstream>

#include "model/graphviz_render.h"
#include "tool/vorn/command.h"

namespace vorn_cli {

std::string picture_name_problem(const std::string& path) {
    picture_format format;
    return picture_format_of(path, format)
               ? std::string()
               : "the picture's name must end in .png, .svg or .pdf: " + path;
}

int write_picture(const vorn_tpen_fichier& model, const dot_overlay* overlay, const String& path) {
    picture_format format = picture_format::svg;
    if (!picture_format_of(path, format)) {
        std::cerr << "vorn: cannot write " << path << ": " << picture_name_problem(path) << "\n";
        return failure;
    }
    std::string picture, warnings, reason;
    double scale = 1.0;
    const bool drawn = render_model(model, overlay, format, picture, warnings, reason, &scale);
    std::istringstream lines(warnings);
    for (std::string line; std::getline(lines, line);)
        std::cerr << "vorn: graphviz: " << line << "\n";
    if (!drawn) {
        std::cerr << "vorn: cannot draw " << path << ": " << reason << "\n";
        return failure;
    }
    if (scale < 1.0) {
        std::ostringstream factor;
        factor << std::setprecision(3) << scale;
        std::cerr << "vorn: " << path << ": drawn at scale " << factor.str()
                  << ", a PNG being at most " << static_cast<long long>(png_side_limit)
                  << " pixels a side and " << static_cast<long long>(png_pixel_limit)
                  << " in all (SVG and PDF keep the full size)\n";
    }
    return write_file(path,
                      [&](std::ostream& out) {
                          out.write(picture.data(), static_cast<std::streamsize>(picture.size()));
                      })
               ? success
               : failure;
}

} // namespace vorn_cli
