// Drawing geometry: bounding boxes of transitions and components, the
// drawing's extent, point editing and the spreading of self-loops.

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "model/container.h"
#include "model/detail/diagnostics.h"

namespace {

// Characters of receptivity per drawing unit of label width, and the height
// of a label: the drawing's fixed metrics.
constexpr double characters_per_unit = 3.4;
constexpr double label_height = 0.5;
// Start of a minimum search: larger than any drawing.
constexpr double far_away = 1e12;
// A full turn, as the drawings were made with it.
constexpr double full_turn = 6.283;
// Room left around a state and a transition in a component's box.
constexpr double margin = 0.5;

// The best of start and the x (first 0) or y (first 1) values of the
// point list, `better` deciding.
template <class Better>
double extreme_coordinate(const std::vector<double>& points, std::size_t first, double start,
                          Better better) {
    double best = start;
    for (std::size_t i = first; i < points.size(); i += 2)
        if (better(points[i], best))
            best = points[i];
    return best;
}

} // namespace

// ---- Transition bounding box ----------------------------------------------------------------

double vorn_tpen_transition::posxmax() const {
    const double x = extreme_coordinate(points_, 0, 0.0, std::greater<double>());
    return std::max(x, posx_ + static_cast<double>(receptivite_.size()) / characters_per_unit);
}

double vorn_tpen_transition::posymax() const {
    const double y = extreme_coordinate(points_, 1, 0.0, std::greater<double>());
    return std::max(y, posy_ + label_height);
}

double vorn_tpen_transition::posxmin() const {
    return std::min(extreme_coordinate(points_, 0, far_away, std::less<double>()), posx_);
}

double vorn_tpen_transition::posymin() const {
    return std::min(extreme_coordinate(points_, 1, far_away, std::less<double>()), posy_);
}

// ---- Point editing --------------------------------------------------------------------------

void vorn_tpen_transition::modif_coords_point(int i, double x, double y) {
    if (i < 0 || static_cast<std::size_t>(i) >= points_.size() / 2) {
        walkforge::diagnostics() << "probleme dans vorn_tpen_transition:: modif_coords_point();\n"
                        << "point " << i << " non trouve ...\n";
        return;
    }
    points_[2 * i] = x;
    points_[2 * i + 1] = y;
}

void vorn_tpen_transition::modif_coords_premier_point(double dx, double dy) {
    if (points_.size() < 2)
        return;
    points_[0] += dx;
    points_[1] += dy;
}

void vorn_tpen_transition::modif_coords_dernier_point(double dx, double dy) {
    if (points_.size() < 2)
        return;
    const std::size_t last = points_.size() / 2 - 1;
    points_[2 * last] += dx;
    points_[2 * last + 1] += dy;
}

void vorn_tpen_transition::modif_coords_condition(double x, double y) {
    posx_ = x;
    posy_ = y;
}

void vorn_tpen_transition::translation_points(double dx, double dy) {
    for (std::size_t i = 0; i + 1 < points_.size(); i += 2) {
        points_[i] += dx;
        points_[i + 1] += dy;
    }
    posx_ += dx;
    posy_ += dy;
}

void vorn_tpen_transition::aligne_points(const vorn_tpen_etat* etats) {
    if (!etats || amont_ == -1 || aval_ == -1)
        return;
    const double x1 = etats[amont_].ma_posx();
    const double y1 = etats[amont_].ma_posy();
    const double x2 = etats[aval_].ma_posx();
    const double y2 = etats[aval_].ma_posy();
    const std::size_t k = points_.size() / 2;
    for (std::size_t e = 1; e <= k; ++e) {
        const double f = static_cast<double>(e) / static_cast<double>(k + 1);
        points_[2 * (e - 1)] = x1 + (x2 - x1) * f;
        points_[2 * (e - 1) + 1] = y1 + (y2 - y1) * f;
    }
    // Beside the line rather than on it: shifted across the longer direction.
    const double mx = (x1 + x2) / 2;
    const double my = (y1 + y2) / 2;
    if (std::fabs(y2 - y1) > std::fabs(x2 - x1))
        modif_coords_condition(mx + 0.2, my);
    else
        modif_coords_condition(mx, my + 0.2);
}

void vorn_tpen_transition::add_point(double x, double y) {
    if (points_.size() / 2 > 1)
        return;
    points_.push_back(x);
    points_.push_back(y);
}

// ---- Extent of the drawing ------------------------------------------------------------------

double vorn_tpen_fichier::largueur_max() const {
    double x = 0.0;
    for (const auto& etat : states_)
        x = std::max(x, etat.ma_posx());
    return x + 10.0;
}

double vorn_tpen_fichier::hauteur_max() const {
    double y = 0.0;
    for (const auto& etat : states_)
        y = std::max(y, etat.ma_posy());
    return y;
}

// ---- Component bounding boxes ---------------------------------------------------------------

namespace {

// One side of a component's box: where the search starts, which value wins,
// and the reach of a state (centre, diameter) and of a transition.
struct box_side {
    double start;
    bool (*better)(double candidate, double best);
    double (*state_reach)(const vorn_tpen_etat& etat);
    double (*transition_reach)(const vorn_tpen_transition& transition);
};

bool larger(double candidate, double best) {
    return candidate > best;
}
bool smaller(double candidate, double best) {
    return candidate < best;
}

// For each component, in order, the best of its side's start, the reach of
// its states and that of every transition touching one of them.
std::list<double> component_sides(const std::vector<std::vector<int>>& composantes,
                                  const std::vector<vorn_tpen_etat>& etats,
                                  const vorn_tpen_transition* transitions, int nbr_transitions,
                                  const box_side& side) {
    const int n = static_cast<int>(etats.size());
    std::vector<double> best(composantes.size(), side.start);
    // The components each state belongs to (one, unless a caller changed the
    // tables without refreshing them); identifiers outside the table count
    // for nothing.
    std::vector<std::vector<int>> owners(n);
    auto keep = [&](std::size_t k, double v) {
        if (side.better(v, best[k]))
            best[k] = v;
    };
    for (std::size_t k = 0; k < composantes.size(); ++k)
        for (int s : composantes[k])
            if (s >= 0 && s < n) {
                owners[s].push_back(static_cast<int>(k));
                keep(k, side.state_reach(etats[s]));
            }
    for (int j = 0; j < nbr_transitions; ++j) {
        const int amont = transitions[j].mon_ident_etat_amont();
        const int aval = transitions[j].mon_ident_etat_aval();
        std::vector<int> touched;
        for (int s : {amont, aval})
            if (s >= 0 && s < n)
                touched.insert(touched.end(), owners[s].begin(), owners[s].end());
        if (touched.empty())
            continue;
        const double reach = side.transition_reach(transitions[j]);
        for (int k : touched)
            keep(static_cast<std::size_t>(k), reach);
    }
    return std::list<double>(best.begin(), best.end());
}

} // namespace

std::list<double> vorn_tpen_fichier::SC_xmax() const {
    return component_sides(
        components_, states_, transitions_.data(), nbr_transitions_,
        {0.0, larger,
         [](const vorn_tpen_etat& e) { return e.ma_posx() + e.mon_diametre() / 2 + margin; },
         [](const vorn_tpen_transition& t) { return t.posxmax() + margin; }});
}

std::list<double> vorn_tpen_fichier::SC_ymax() const {
    return component_sides(
        components_, states_, transitions_.data(), nbr_transitions_,
        {0.0, larger,
         [](const vorn_tpen_etat& e) { return e.ma_posy() + e.mon_diametre() / 2 + margin; },
         [](const vorn_tpen_transition& t) { return t.posymax() + margin; }});
}

std::list<double> vorn_tpen_fichier::SC_xmin() const {
    return component_sides(
        components_, states_, transitions_.data(), nbr_transitions_,
        {far_away, smaller,
         [](const vorn_tpen_etat& e) { return e.ma_posx() - e.mon_diametre() / 2 - margin; },
         [](const vorn_tpen_transition& t) { return t.posxmin() - margin; }});
}

std::list<double> vorn_tpen_fichier::SC_ymin() const {
    return component_sides(
        components_, states_, transitions_.data(), nbr_transitions_,
        {far_away, smaller,
         [](const vorn_tpen_etat& e) { return e.ma_posy() - e.mon_diametre() / 2 - margin; },
         [](const vorn_tpen_transition& t) { return t.posymin() - margin; }});
}

// ---- Self-loops -----------------------------------------------------------------------------

void vorn_tpen_fichier::homogenise_boucles_etat(int s) {
    if (s < 0 || s >= nbr_etats())
        return;
    std::vector<vorn_tpen_transition*> boucles;
    for (int j = 0; j < nbr_transitions_; ++j)
        if (transitions_[j].mon_ident_etat_amont() == s &&
            transitions_[j].mon_ident_etat_aval() == s)
            boucles.push_back(&transitions_[j]);
    const double x0 = states_[s].ma_posx();
    const double y0 = states_[s].ma_posy();
    const double r = states_[s].mon_diametre();
    auto at = [&](double angle, double rho, auto set) {
        set(x0 + rho * std::cos(angle), y0 + rho * std::sin(angle));
    };
    const double n = static_cast<double>(boucles.size());
    for (std::size_t p = 0; p < boucles.size(); ++p) {
        vorn_tpen_transition& boucle = *boucles[p];
        // Both points are set below: a loop drawn with fewer gets them first.
        while (boucle.liste_positions().size() / 2 < 2)
            boucle.add_point(x0, y0);
        auto point = [&](int i) {
            return [&boucle, i](double x, double y) { boucle.modif_coords_point(i, x, y); };
        };
        auto label = [&boucle](double x, double y) { boucle.modif_coords_condition(x, y); };
        if (boucles.size() == 1) {
            at(full_turn / 8, r, point(0));
            at(-full_turn / 8, r, point(1));
            boucle.modif_coords_condition(x0 + 1.2 * r, y0);
        } else {
            const double q = static_cast<double>(p);
            at(full_turn / n * (q - 0.2), r, point(0));
            at(full_turn / n * (q + 0.2), r, point(1));
            at(full_turn / n * q, 1.2 * r, label);
        }
    }
}
