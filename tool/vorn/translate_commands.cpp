// vorn esterel, vorn le, vorn xfig, vorn picture: a model translated to the
// synchronous languages, and drawn.

#include <CLI/CLI.hpp>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <numbers>
#include <vector>

#include "model/esterel.h"
#include "model/vorn_norm.h"
#include "tool/vorn/command.h"
#include "tool/vorn/commands.h"
#include "tool/vorn/picture_output.h"

extern char** environ;

namespace vorn_cli {

namespace {

// From the shell a warning is a line on standard error, never a box.
void warn_on_stderr(const String& text) {
    std::cerr << text;
    if (text.empty() || text.back() != '\n')
        std::cerr << "\n";
    std::cerr.flush();
}

struct translation {
    std::string model;
    std::string output;
    std::string module;
    CLI::Option* module_option = nullptr;
};

using writer = void (*)(const vorn_tpen_fichier& model, std::ostream& out, const String& module);

int translate(const translation& args, writer write) {
    const std::unique_ptr<vorn_tpen_fichier> model = load_model(args.model);
    if (!model)
        return failure;
    set_translation_warning_handler(warn_on_stderr);
    const String module = args.module_option && args.module_option->count() > 0
                              ? args.module
                              : model->mon_nom_module();
    return write_file(args.output, [&](std::ostream& out) { write(*model, out, module); })
               ? success
               : failure;
}

void add_translation(CLI::App& app, const std::string& name, const std::string& description,
                     const std::string& output_help, bool with_module, writer write) {
    auto args = std::make_shared<translation>();
    CLI::App* sub =
        add_command(app, name, description, [args, write] { return translate(*args, write); });
    sub->add_option("model", args->model, "the model file (.vorn)")->required();
    sub->add_option("output", args->output, output_help)->required();
    if (with_module)
        args->module_option = sub->add_option("--module", args->module,
                                              "module name (default: the one stored in the model)");
}

// ---- Pictures -------------------------------------------------------------------------------

constexpr double picture_spacing = 4.0; // state diameters between the two closest states

double largest_diameter(const vorn_tpen_fichier& m) {
    double d = 1.0;
    for (int s = 0; s < m.nbr_etats(); ++s)
        if (std::isfinite(m.ma_table_etats()[s].mon_diametre()))
            d = std::max(d, m.ma_table_etats()[s].mon_diametre());
    return d;
}

// A transition rebuilt with new points and label position, all else kept.
vorn_tpen_transition redrawn(const vorn_tpen_transition& t, const std::list<double>& points,
                             double label_x, double label_y) {
    vorn_tpen_transition copy(t.mon_ident_etat_amont(), t.mon_ident_etat_aval(), t.mon_type_trans(),
                              points, label_x, label_y);
    copy.modif_priorite(t.ma_priorite());
    copy.modif_receptivite(t.ma_receptivite());
    copy.modif_actions(t.mes_actions());
    return copy;
}

// States all at (0, 0), as generated files leave them: up to twelve go on a
// circle, more on a square grid, and every transition is drawn straight
// (initial ones get their entry point afterwards).
void lay_out(vorn_tpen_fichier& m) {
    const int n = m.nbr_etats();
    const double step = picture_spacing * largest_diameter(m);
    vorn_tpen_etat* states = m.ma_table_etats();
    if (n <= 12) {
        const double radius = n == 1 ? 0.0 : step / (2 * std::sin(std::numbers::pi / n));
        for (int s = 0; s < n; ++s) {
            const double angle = 2 * std::numbers::pi * s / n - std::numbers::pi / 2;
            states[s].change_ma_posx(radius + radius * std::cos(angle));
            states[s].change_ma_posy(radius + radius * std::sin(angle));
        }
    } else {
        const int columns = static_cast<int>(std::ceil(std::sqrt(n)));
        for (int s = 0; s < n; ++s) {
            states[s].change_ma_posx(step * (s % columns));
            states[s].change_ma_posy(step * (s / columns));
        }
    }
    vorn_tpen_transition* transitions = m.ma_table_transitions();
    for (int t = 0; t < m.nbr_transitions(); ++t) {
        const int from = transitions[t].mon_ident_etat_amont();
        const int to = transitions[t].mon_ident_etat_aval();
        const bool from_known = from >= 0 && from < n;
        const bool to_known = to >= 0 && to < n;
        std::list<double> points;
        double lx = 0, ly = 0;
        if (from_known && to_known && from != to) {
            lx = (states[from].ma_posx() + states[to].ma_posx()) / 2;
            ly = (states[from].ma_posy() + states[to].ma_posy()) / 2;
        } else if (from_known && to_known) { // a loop, drawn above its state
            const double d = states[from].mon_diametre();
            lx = states[from].ma_posx() - 0.3 * d;
            ly = states[from].ma_posy() - 2.0 * d;
        } else if (from_known) { // a transition to nowhere points to its label
            lx = states[from].ma_posx() + 1.5 * step / picture_spacing;
            ly = states[from].ma_posy() + 0.5 * step / picture_spacing;
        }
        transitions[t] = redrawn(transitions[t], points, lx, ly);
    }
}

// Brings states drawn far apart closer, so that the two closest states sit
// `picture_spacing` diameters apart and names stay readable next to circles.
void fit_scale(vorn_tpen_fichier& m) {
    const int n = m.nbr_etats();
    vorn_tpen_etat* states = m.ma_table_etats();
    // Closest pair among near neighbours in x order: exact enough for a scale,
    // and linear in the number of states.
    std::vector<std::pair<double, double>> centres;
    for (int s = 0; s < n; ++s)
        if (std::isfinite(states[s].ma_posx()) && std::isfinite(states[s].ma_posy()))
            centres.emplace_back(states[s].ma_posx(), states[s].ma_posy());
    std::sort(centres.begin(), centres.end());
    double closest = INFINITY;
    for (std::size_t a = 0; a < centres.size(); ++a)
        for (std::size_t b = a + 1; b < centres.size() && b <= a + 32; ++b) {
            const double d = std::hypot(centres[a].first - centres[b].first,
                                        centres[a].second - centres[b].second);
            if (d > 0)
                closest = std::min(closest, d);
        }
    const double wanted = picture_spacing * largest_diameter(m);
    if (!std::isfinite(closest) || closest <= wanted)
        return;
    const double f = wanted / closest;
    for (int s = 0; s < n; ++s) {
        states[s].change_ma_posx(states[s].ma_posx() * f);
        states[s].change_ma_posy(states[s].ma_posy() * f);
    }
    vorn_tpen_transition* transitions = m.ma_table_transitions();
    for (int t = 0; t < m.nbr_transitions(); ++t) {
        std::list<double> points = transitions[t].liste_positions();
        for (double& v : points)
            v *= f;
        transitions[t] = redrawn(transitions[t], points, transitions[t].posx_receptivite() * f,
                                 transitions[t].posy_receptivite() * f);
    }
}

// An initial transition without points is drawn inside its target; in a
// picture it comes in from the left instead.
void give_entry_points(vorn_tpen_fichier& m) {
    vorn_tpen_transition* transitions = m.ma_table_transitions();
    for (int t = 0; t < m.nbr_transitions(); ++t) {
        const int to = transitions[t].mon_ident_etat_aval();
        if (!transitions[t].est_initiale() || !transitions[t].liste_positions().empty() || to < 0 ||
            to >= m.nbr_etats())
            continue;
        const vorn_tpen_etat& state = m.ma_table_etats()[to];
        const double x = state.ma_posx() - 1.5 * state.mon_diametre();
        transitions[t] = redrawn(transitions[t], {x, state.ma_posy()}, x,
                                 state.ma_posy() - 0.6 * state.mon_diametre());
    }
}

bool all_at_origin(const vorn_tpen_fichier& m) {
    for (int s = 0; s < m.nbr_etats(); ++s)
        if (m.ma_table_etats()[s].ma_posx() != 0 || m.ma_table_etats()[s].ma_posy() != 0)
            return false;
    return m.nbr_etats() > 0;
}

String lower_extension(const String& path) {
    const String name = extract_filename_name(path);
    const auto dot = name.rfind('.');
    return dot == String::npos ? String() : downcase(name.substr(dot + 1));
}

// A temporary file beside `path`, created empty; "" when that is impossible.
String temporary_beside(const String& path) {
    String name = path + ".XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return "";
    close(fd);
    return name;
}

// The temporary file's mode becomes that of a newly created file (the umask's).
bool readable_by_all(const String& path) {
    const mode_t mask = umask(0);
    umask(mask);
    return chmod(path.c_str(), 0666 & ~mask) == 0;
}

// Runs the program with these arguments (no shell) and waits: its exit status,
// or -1 with errno set when it could not be started or did not exit normally.
int run_program(const std::vector<String>& args) {
    std::vector<char*> argv;
    for (const String& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    const int started = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (started != 0) {
        errno = started;
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    if (!WIFEXITED(status)) {
        errno = EINTR;
        return -1;
    }
    return WEXITSTATUS(status);
}

// The magnification that keeps the picture within 40 inches on its long side
// (XFig units are 1/1200 inch; the drawing holds its values in the int range).
String magnification(const vorn_tpen_fichier& m) {
    double low_x = INFINITY, high_x = -INFINITY, low_y = INFINITY, high_y = -INFINITY;
    auto take = [&](double x, double y) {
        if (std::isnan(x) || std::isnan(y))
            return;
        x = std::clamp(x * 1000, -2147483648.0, 2147483647.0);
        y = std::clamp(y * 1000, -2147483648.0, 2147483647.0);
        low_x = std::min(low_x, x);
        high_x = std::max(high_x, x);
        low_y = std::min(low_y, y);
        high_y = std::max(high_y, y);
    };
    for (int s = 0; s < m.nbr_etats(); ++s)
        take(m.ma_table_etats()[s].ma_posx(), m.ma_table_etats()[s].ma_posy());
    for (int t = 0; t < m.nbr_transitions(); ++t) {
        const vorn_tpen_transition& tr = m.ma_table_transitions()[t];
        take(tr.posx_receptivite(), tr.posy_receptivite());
        const std::list<double> points = tr.liste_positions();
        for (auto it = points.begin(); it != points.end() && std::next(it) != points.end();
             std::advance(it, 2))
            take(*it, *std::next(it));
    }
    const double side = std::max(high_x - low_x, high_y - low_y) / 1200;
    const double mag = std::isfinite(side) && side > 40 ? 40 / side : 1.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", std::max(mag, 1e-6));
    return text;
}

int draw(const std::string& model_path, const std::string& output) {
    const std::unique_ptr<vorn_tpen_fichier> loaded = load_model(model_path);
    if (!loaded)
        return failure;
    vorn_tpen_fichier model(*loaded);
    if (all_at_origin(model))
        lay_out(model);
    else
        fit_scale(model);
    give_entry_points(model);

    const String drawing = temporary_beside(output);
    const String picture = drawing.empty() ? String() : temporary_beside(output);
    if (picture.empty()) {
        std::cerr << "vorn: cannot write " << output << ": " << std::strerror(errno) << "\n";
        if (!drawing.empty())
            std::remove(drawing.c_str());
        return failure;
    }
    bool written;
    {
        std::ofstream out(drawing, std::ios::out | std::ios::trunc | std::ios::binary);
        model.put_xfig(out);
        out.flush();
        written = static_cast<bool>(out);
    }
    int status = failure;
    if (!written) {
        std::cerr << "vorn: cannot write " << output << ": " << std::strerror(EIO) << "\n";
    } else {
        const String format = lower_extension(output);
        std::vector<String> args = {"fig2dev", "-L", format, "-m", magnification(model)};
        if (format == "png")
            args.insert(args.end(), {"-S", "4", "-b", "20"});
        args.insert(args.end(), {drawing, picture});
        const int ran = run_program(args);
        if (ran < 0)
            std::cerr << "vorn: cannot run fig2dev: " << std::strerror(errno) << "\n";
        else if (ran != 0)
            std::cerr << "vorn: fig2dev could not draw " << output << "\n";
        else if (!readable_by_all(picture) || std::rename(picture.c_str(), output.c_str()) != 0)
            std::cerr << "vorn: cannot write " << output << ": " << std::strerror(errno) << "\n";
        else
            status = success;
    }
    std::remove(drawing.c_str());
    if (status != success)
        std::remove(picture.c_str());
    return status;
}

} // namespace

void add_translate_commands(CLI::App& app) {
    add_translation(app, "esterel",
                    "Translate a model to an Esterel module.\n"
                    "Example: vorn esterel lift.vorn lift.strl --module lift",
                    "the Esterel file to write", true,
                    [](const vorn_tpen_fichier& m, std::ostream& out, const String& module) {
                        m.put_strl5(out, module);
                    });
    add_translation(app, "le",
                    "Translate a model to a light Esterel program.\n"
                    "Example: vorn le lift.vorn lift.le --module lift",
                    "the light Esterel file to write", true,
                    [](const vorn_tpen_fichier& m, std::ostream& out, const String& module) {
                        m.put_le(out, module);
                    });
    add_translation(
        app, "xfig",
        "Draw a model as an XFig 3.2 file.\n"
        "Example: vorn xfig lift.vorn lift.fig",
        "the XFig file to write", false,
        [](const vorn_tpen_fichier& m, std::ostream& out, const String&) { m.put_xfig(out); });

    auto model = std::make_shared<std::string>();
    auto output = std::make_shared<std::string>();
    auto layout = std::make_shared<std::string>("graphviz");
    CLI::App* picture = add_command(
        app, "picture",
        "Draw a model as a PNG, SVG or PDF picture. --layout graphviz (the default) lays it "
        "out with Graphviz; --layout model keeps the model's own positions and draws its XFig "
        "drawing through fig2dev (states all at (0, 0) are put on a circle or a grid first).\n"
        "Example: vorn picture lift.vorn lift.png",
        [model, output, layout] {
            if (*layout == "model")
                return draw(*model, *output);
            const std::unique_ptr<vorn_tpen_fichier> loaded = load_model(*model);
            return loaded ? write_picture(*loaded, nullptr, *output) : failure;
        });
    picture->add_option("--layout", *layout, "graphviz (default) or model")
        ->check(CLI::IsMember({"graphviz", "model"}));
    picture->add_option("model", *model, "the model file (.vorn)")->required();
    picture
        ->add_option("output", *output,
                     "the picture to write: its extension .png, .svg or .pdf "
                     "chooses the format")
        ->required()
        ->check(CLI::Validator(
            [](std::string& path) -> std::string {
                const String format = lower_extension(path);
                if (format == "png" || format == "svg" || format == "pdf")
                    return "";
                return "the picture's name must end in .png, .svg or .pdf: " + path;
            },
            "PICTURE"));
}

} // namespace vorn_cli
