// Pictures of models: layout of generated models, scale of drawn ones.

#include "model/layout.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <numbers>
#include <utility>
#include <vector>

#include "model/container.h"

namespace walkforge {

namespace {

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

} // namespace

void lay_out_for_picture(vorn_tpen_fichier& model) {
    if (all_at_origin(model))
        lay_out(model);
    else
        fit_scale(model);
    give_entry_points(model);
}

// XFig units are 1/1200 inch; the drawing holds its values in the int range.
double xfig_magnification(const vorn_tpen_fichier& m) {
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
    return std::max(mag, 1e-6);
}

} // namespace walkforge
