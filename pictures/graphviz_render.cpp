// Pictures laid out and drawn by the Graphviz library, rendered to memory.

#include "pictures/graphviz_render.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <mutex>
#include <sstream>
#include <string>

#include "model/container.h"
#include "util/output_file.h"

namespace walkforge {

namespace {

// What Graphviz says while one picture is made; its error hook is global and
// takes no context, hence a static.
std::string* said = nullptr;

int collect(char* message) {
    if (said && message)
        *said += message;
    return 0;
}

// Graphviz's messages for one picture are caught and kept from standard error.
class message_capture {
  public:
    explicit message_capture(std::string& into) : previous_(agseterrf(collect)) {
        said = &into;
        agseterr(AGWARN);
        agreseterrors();
    }
    ~message_capture() {
        said = nullptr;
        agseterrf(previous_);
    }
    message_capture(const message_capture&) = delete;
    message_capture& operator=(const message_capture&) = delete;

  private:
    agusererrf previous_;
};

// The messages as one line each, "Warning: " and "Error: " kept.
std::string tidy(const std::string& text) {
    std::string lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(" \t") != std::string::npos)
            lines += line + "\n";
    return lines;
}

const char* graphviz_name(picture_format format) {
    switch (format) {
    case picture_format::png:
        return "png";
    case picture_format::svg:
        return "svg";
    case picture_format::pdf:
        return "pdf";
    }
    return "svg";
}

// The engine the graph names (write_dot chooses it by size), dot otherwise.
const char* layout_engine(Agraph_t* graph) {
    const char* named = agget(graph, const_cast<char*>("layout"));
    if (named)
        for (const char* engine : {"dot", "neato", "fdp", "sfdp", "circo", "twopi"})
            if (std::string(named) == engine)
                return engine;
    return "dot";
}

// Brings a laid out graph's PNG within the limits by lowering its resolution;
// the factor it is drawn at, 0 when the memory to draw it cannot be had.
// Graphviz draws the layout's box, grown by a pad of 4 points a side, at 96
// pixels an inch unless the graph names a resolution.
double fit_png(Agraph_t* graph) {
    const boxf box = GD_bb(graph);
    const double dpi = GD_drawing(graph)->dpi > 0 ? GD_drawing(graph)->dpi : 96.0;
    const double pad = 8.0;
    const double width = (box.UR.x - box.LL.x + pad) * dpi / 72.0;
    const double height = (box.UR.y - box.LL.y + pad) * dpi / 72.0;
    double scale = std::min({1.0, png_side_limit / width, png_side_limit / height});
    if (width * height * scale * scale > png_pixel_limit)
        scale = std::sqrt(png_pixel_limit / (width * height));
    if (scale < 1.0) {
        scale *= 0.999; // room for Graphviz's rounding of each side
        GD_drawing(graph)->dpi = dpi * scale;
    }
    // The cairo renderer goes on drawing, and crashes, when it cannot have
    // its image: the memory is asked for first.
    const double pixels = (width * scale + 2) * (height * scale + 2);
    // (volatile, or the compiler may drop an allocation nothing uses)
    void* volatile image = std::malloc(static_cast<std::size_t>(pixels) * 4);
    if (image == nullptr)
        return 0.0;
    std::free(image);
    return scale;
}

// What a renderer gave is the picture asked for: Graphviz's cairo renderer
// says nothing to its caller when it cannot draw.
bool is_picture(const char* data, unsigned int length, picture_format format) {
    static constexpr char png_signature[] = "\x89PNG\r\n\x1a\n";
    if (data == nullptr || length == 0)
        return false;
    if (format == picture_format::png)
        return length > 8 && std::memcmp(data, png_signature, 8) == 0;
    return true;
}

// One Graphviz context for the whole process. Its text layout plugin keeps,
// from one picture to the next, a pointer to a font name that the context
// owns: a second context, made after the first was freed, would read freed
// memory. Graphviz is not thread-safe either, hence the lock.
GVC_t* shared_context() {
    static GVC_t* const gvc = gvContext();
    return gvc;
}
std::mutex render_lock;

} // namespace

bool picture_format_of(const std::string& path, picture_format& format) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (extension == "png")
        format = picture_format::png;
    else if (extension == "svg")
        format = picture_format::svg;
    else if (extension == "pdf")
        format = picture_format::pdf;
    else
        return false;
    return true;
}

bool render_dot(const std::string& dot, picture_format format, std::string& picture,
                std::string& warnings, std::string& reason, double* scale) {
    std::string messages;
    bool done = false;
    double drawn_at = 1.0;
    {
        const std::lock_guard<std::mutex> hold(render_lock);
        const message_capture capture(messages);
        GVC_t* const gvc = shared_context();
        Agraph_t* graph = gvc ? agmemread(dot.c_str()) : nullptr;
        if (!gvc) {
            reason = "the Graphviz library cannot start";
        } else if (!graph) {
            reason = "Graphviz cannot read the graph";
        } else if (gvLayout(gvc, graph, layout_engine(graph)) != 0) {
            reason = "Graphviz cannot lay the graph out";
        } else {
            if (format == picture_format::png)
                drawn_at = fit_png(graph);
            char* data = nullptr;
            unsigned int length = 0;
            if (drawn_at <= 0.0) {
                reason = "not enough memory to draw the PNG";
            } else if (gvRenderData(gvc, graph, graphviz_name(format), &data, &length) != 0 ||
                       !is_picture(data, length, format)) {
                reason = std::string("Graphviz cannot render ") + graphviz_name(format);
            } else {
                picture.assign(data, length);
                done = true;
            }
            if (data)
                gvFreeRenderData(data);
            gvFreeLayout(gvc, graph);
        }
        if (graph)
            agclose(graph);
    }
    warnings = tidy(messages);
    if (scale)
        *scale = drawn_at;
    if (!done && !warnings.empty()) {
        // The first of Graphviz's own lines says more than our summary.
        reason += ": " + warnings.substr(0, warnings.find('\n'));
    }
    return done;
}

bool render_model(const vorn_tpen_fichier& model, const dot_overlay* overlay, picture_format format,
                  std::string& picture, std::string& warnings, std::string& reason, double* scale) {
    std::ostringstream dot;
    write_dot(model, dot, overlay);
    return render_dot(dot.str(), format, picture, warnings, reason, scale);
}

bool write_picture_file(const vorn_tpen_fichier& model, const dot_overlay* overlay,
                        const std::string& path, std::vector<std::string>& messages) {
    picture_format format = picture_format::svg;
    if (!picture_format_of(path, format)) {
        messages.push_back("cannot write " + path +
                           ": the picture's name must end in .png, .svg or .pdf: " + path);
        return false;
    }
    std::string picture, warnings, reason;
    double scale = 1.0;
    const bool drawn = render_model(model, overlay, format, picture, warnings, reason, &scale);
    std::istringstream lines(warnings);
    for (std::string line; std::getline(lines, line);)
        messages.push_back("graphviz: " + line);
    if (!drawn) {
        messages.push_back("cannot draw " + path + ": " + reason);
        return false;
    }
    if (scale < 1.0) {
        std::ostringstream factor;
        factor << std::setprecision(3) << scale;
        messages.push_back(path + ": drawn at scale " + factor.str() + ", a PNG being at most " +
                           std::to_string(static_cast<long long>(png_side_limit)) +
                           " pixels a side and " +
                           std::to_string(static_cast<long long>(png_pixel_limit)) +
                           " in all (SVG and PDF keep the full size)");
    }
    const output_file::outcome written = output_file::write(path, [&](std::ostream& out) {
        out.write(picture.data(), static_cast<std::streamsize>(picture.size()));
    });
    if (!written.written)
        messages.push_back("cannot write " + path + ": " + written.reason());
    return written.written;
}

} // namespace walkforge
