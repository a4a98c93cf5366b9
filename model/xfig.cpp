// XFig 3.2 drawing of a model: circles for states, arrows for transitions,
// texts for names, programs, actions and receptivities.

#include "model/xfig.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <ostream>
#include <utility>
#include <vector>

#include "model/container.h"
#include "model/detail/translation.h"

using vorn_detail::in_range;
using vorn_detail::report_skipped;

namespace {

// Names the format in every skipped-element report this file makes.
constexpr const char* format_name = "XFig";

// A drawing value in XFig units: truncated toward zero and held in the int
// range the format reads (a value that is not a number counts as 0).
int fig(double v) {
    // Checked before the range tests, since a NaN compares false with both bounds and would reach
    // the cast. Example: 2.7 gives 2 and -2.7 gives -2.
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

// A text as XFig reads it back: backslashes doubled, control bytes and bytes
// from 0x7F up in three-digit octal, so no byte can end the text or the line.
String fig_text(const String& text) {
    static const char digits[] = "01234567";
    String escaped;
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Doubling backslashes keeps a text from forming the \001 that closes every text object
        // written here.
        if (c == '\\') {
            escaped += "\\\\";
        } else if (byte < 0x20 || byte >= 0x7F) {
            // Example: a newline (0x0A) becomes \012 and 0xE9 becomes \351, the digits taking the
            // top two bits, then two groups of three.
            escaped += '\\';
            escaped += digits[byte >> 6];
            escaped += digits[(byte >> 3) & 7];
            escaped += digits[byte & 7];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// Writes an ellipse object of the circle-by-radius kind: centre, both radii equal, then a start
// point at the centre and an end point on the same row at end_x. The line is ended here.
void circle(std::ostream& out, int cx, int cy, int radius, int end_x) {
    out << " 1 3 0 1 0 7 50 -1 -1 0.000 1 0.0000 " << cx << " " << cy << " " << radius << " "
        << radius << " " << cx << " " << cy << " " << end_x << " " << cy << "\n";
}

// Writes a centre-justified text object at (x, y) closed by \001; the line is left open, so
// callers write the newline.
void centred_text(std::ostream& out, int x, int y, const String& text) {
    out << "4 1 0 50 -1 0 24 0.0000 4 135 780 " << x << " " << y << " " << fig_text(text)
        << "\\001";
}

// Same text object as centred_text but left-justified, so x is where the text starts.
void left_text(std::ostream& out, int x, int y, const String& text) {
    out << "4 0 0 50 -1 0 24 0.0000 4 135 780 " << x << " " << y << " " << fig_text(text)
        << "\\001";
}

// A path point in model units, before the scaling by 1000.
struct point {
    double x;
    double y;
};

} // namespace

// Trace: a = (0, 0), r = 1 and P = (3, 4) give theta = atan(4/3), cos 0.6, sin 0.8 and sign -1, so
// P becomes (2.4, 3.2), one unit closer to a. The snap threshold t is r / 20, here 0.05.
void frontieres_corrections(double ax, double ay, double r, double* px, double* py) {
    double X = *px;
    double Y = *py;
    const double t = r / 20;
    if (std::fabs(X - ax) < t) {
        X = ax;
        // On equal y the point goes to ay + r.
        Y = Y > ay ? Y - r : Y + r;
    } else {
        // Two coincident points give atan(0/0): no direction, taken as angle 0.
        double theta = std::atan((Y - ay) / (X - ax));
        if (std::isnan(theta))
            theta = 0;
        // atan returns angles strictly between -pi/2 and pi/2, so cos is positive; the sign picks
        // the side of a that P lies on, and sin then moves y toward ay on either side.
        const double sign = X > ax ? -1 : 1;
        if (std::fabs(Y - ay) < t) {
            X += sign * r;
            Y = ay;
        } else {
            X += sign * r * std::cos(theta);
            Y += sign * r * std::sin(theta);
        }
    }
    *px = X;
    *py = Y;
}

void vorn_tpen_etat::put_xfig(std::ostream& out, std::span<const vorn_declaration_progs> progs,
                              std::span<const String> actions) const {
    // Model units are scaled by 1000 into drawing units; the radius is half the diameter, hence
    // 500.
    const double x = posx_ * 1000;
    const double y = posy_ * 1000;
    const double radius = diametre_ * 500;
    circle(out, fig(x), fig(y), fig(radius), fig(radius + x));
    // Type 2 states get a second circle 100 units inside the first.
    if (type_ == 2)
        circle(out, fig(x), fig(y), fig(radius - 100), fig(radius + x));
    // The name sits 80 units above the top of the circle.
    centred_text(out, fig(x), fig(y - radius - 80), nom_);
    out << "\n";
    const int run = run_.ident();
    // -1 means no program; any other index outside progs is reported and skipped.
    if (run != -1) {
        if (in_range(run, progs.size())) {
            centred_text(out, fig(x), fig((posy_ + 0.1) * 1000), progs[run].nom_module());
            out << "\n";
        } else {
            report_skipped(format_name, vorn_detail::state_subject(un_nom()), "external program",
                           run);
        }
    }
    for (std::size_t k = 0; k < actions_.size(); ++k) {
        const int a = actions_[k];
        if (!in_range(a, actions.size())) {
            report_skipped(format_name, vorn_detail::state_subject(un_nom()), "action", a);
            continue;
        }
        // Actions are listed right of the state, one per row, 0.3 apart: the third (k = 2) goes at
        // y = (posy + 0.7) * 1000.
        left_text(out, fig((posx_ + 0.9) * 1000), fig((posy_ + 0.1 + 0.3 * k) * 1000), actions[a]);
        out << "\n";
    }
}

void vorn_tpen_transition::put_xfig(std::ostream& out, std::span<const vorn_tpen_etat> etats,
                                    std::span<const String> actions) const {
    const String subject = vorn_detail::transition_subject(amont_, aval_);
    // points_ holds x, y pairs back to back; an odd last value is not used.
    const std::size_t pairs = points_.size() / 2;
    // Without source, target or points there is nothing to place, so not even the label is
    // written.
    if (amont_ == -1 && pairs == 0 && aval_ == -1)
        return;

    const bool source_known = amont_ == -1 || in_range(amont_, etats.size());
    const bool target_known = aval_ == -1 || in_range(aval_, etats.size());
    if (!source_known)
        report_skipped(format_name, subject, "source state", amont_);
    if (!target_known)
        report_skipped(format_name, subject, "target state", aval_);
    // An unknown end skips the arrow only; the label below is still written.
    if (source_known && target_known) {
        // From the source's border (or the first point, or the target's centre
        // for an initial transition), through the points, to the target's border.
        std::vector<point> path;
        std::size_t next = 0;
        if (amont_ != -1) {
            path.push_back({etats[amont_].ma_posx(), etats[amont_].ma_posy()});
        } else if (pairs > 0) {
            // The first pair starts the path, so the loop below resumes at the second pair.
            path.push_back({points_[0], points_[1]});
            next = 1;
        } else {
            path.push_back({etats[aval_].ma_posx(), etats[aval_].ma_posy()});
        }
        for (std::size_t k = next; k < pairs; ++k)
            path.push_back({points_[2 * k], points_[2 * k + 1]});
        if (amont_ != -1 && amont_ == aval_ && pairs == 0) {
            // A loop without points would be drawn as a single point: it goes
            // round above its state instead.
            const double d = etats[amont_].mon_diametre();
            path.push_back({path[0].x - 0.6 * d, path[0].y - 1.2 * d});
            path.push_back({path[0].x + 0.6 * d, path[0].y - 1.2 * d});
        }
        if (aval_ != -1)
            path.push_back({etats[aval_].ma_posx(), etats[aval_].ma_posy()});
        else if (path.size() == 1)
            path.push_back({posx_, posy_}); // nowhere to go: the arrow points at the label
        // The ends are pulled in to the circle borders only once the whole path is built, since
        // each correction aims at the neighbouring point; for a loop those are the two points
        // above the state.
        if (amont_ != -1)
            frontieres_corrections(path[1].x, path[1].y, etats[amont_].mon_diametre() / 2,
                                   &path[0].x, &path[0].y);
        if (aval_ != -1) {
            point& end = path.back();
            const point& before = path[path.size() - 2];
            frontieres_corrections(before.x, before.y, etats[aval_].mon_diametre() / 2, &end.x,
                                   &end.y);
        }
        // Converted before the coincidence check, so points closer than one drawing unit count as
        // equal.
        std::vector<std::pair<int, int>> written;
        for (const point& p : path)
            written.emplace_back(fig(p.x * 1000), fig(p.y * 1000));
        // An arrow needs two distinct points; coincident ones get a neighbour.
        if (std::all_of(written.begin(), written.end(),
                        [&](const auto& p) { return p == written.front(); })) {
            const auto [x, y] = written.front();
            // The neighbour is one unit to the right, or to the left at INT_MAX, where x + 1 would
            // overflow.
            written = {{x, y}, {x == INT_MAX ? x - 1 : x + 1, y}};
        }
        // A polyline with a forward arrow and no backward arrow, then its point count; the next
        // line gives the arrow's type, style, thickness, width and height.
        out << "2 1 0 1 0 7 50 -1 -1 0.000 0 0 -1 1 0 " << written.size() << "\n"
            << "        1 1 1.00 120.00 240.00\n"
            << "         ";
        for (const auto& [x, y] : written)
            out << x << " " << y << " ";
        out << "\n";
    }

    String label;
    // Example: priority 2, receptivity x and actions a then b give "<2> x/a,b"; priority 0 adds no
    // prefix.
    if (priorite_ == -1)
        label = "<other> ";
    else if (priorite_ != 0)
        label = "<" + std::to_string(priorite_) + "> ";
    label += receptivite_;
    bool first = true;
    for (int a : actions_) {
        if (!in_range(a, actions.size())) {
            report_skipped(format_name, subject, "action", a);
            continue;
        }
        label += (first ? "/" : ",") + actions[a];
        first = false;
    }
    // The label goes half a unit below the transition's own position and ends without a newline,
    // which the caller adds.
    left_text(out, fig(posx_ * 1000), fig((posy_ + 0.5) * 1000), label);
}

// The second argument is not read. Binary mode writes each newline as is; if the file cannot be
// opened, nothing is written and nothing is reported.
void vorn_tpen_fichier::put_xfig(const String& fichier, const String&) const {
    std::ofstream out(fichier, std::ios::out | std::ios::trunc | std::ios::binary);
    if (out)
        put_xfig(out);
}

void vorn_tpen_fichier::put_xfig(std::ostream& out) const {
    // XFig 3.2 header: orientation, justification, units, paper size, magnification, single page,
    // transparent colour -2, and 1200 units per inch with the origin at the top left.
    out << "#FIG 3.2\n"
        << "Landscape\n"
        << "Center\n"
        << "Inches\n"
        << "Letter\n"
        << "100.00\n"
        << "Single\n"
        << "-2\n"
        << "1200 2\n";
    const std::span<const vorn_declaration_progs> progs(progs_);
    const std::span<const String> actions(actions_);
    // States are written before transitions, and a newline follows each object, which closes the
    // open text line of a transition label.
    for (const vorn_tpen_etat& state : states_) {
        state.put_xfig(out, progs, actions);
        out << "\n";
    }
    // Only the first nbr_transitions_ entries of transitions_ are drawn.
    for (int t = 0; t < nbr_transitions_; ++t) {
        transitions_[t].put_xfig(out, states_, actions);
        out << "\n";
    }
}
