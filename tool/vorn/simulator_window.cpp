/*
 * Runs vorn simulate's window, made of an inputs panel, an outputs panel and automaton_view. The
 * view draws the model's states and transitions on a sheet and highlights the current state and
 * the last transition. run_simulator_window builds the three parts, then loops on the inputs
 * panel's check, which fills the input values and raises INIT or QUIT flags. Any other return is
 * one step through the simulator, after which the outputs, the view and standard error are
 * updated. emitted turns a step's actions into one on/off value per outputs entry, in the order
 * output_entries gave.
 */
#include "tool/vorn/simulator_window.h"

#include "checks/simulation.h"
#include "model/vorn_norm.h"
#include "tool/vorn/simulation_text.h"
#include "ui/formspp.h"
#include "ui/simulator_panels.h"
#include "ui/vision_sheet.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <set>

namespace walkforge::vorn_cli {

namespace {

// Fixed layout: inputs at the left, outputs from x 400, and the view from x 650 to 10 pixels short
// of the right edge.
constexpr int window_w = 1140, window_h = 420;
constexpr int input_x = 0, output_x = 400, view_x = 650;
constexpr Fl_Color black = 56, white = 255, grey = 45, red = 88, green = 63;

// A position as drawn: finite, and far from the ends of the int range.
int pixel(double v) {
    // Non-finite values draw at 0, and the rest are clamped to ±1e6 before the cast so the
    // conversion to int cannot overflow.
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::clamp(v, -1e6, 1e6));
}

// A position read from the model may be NaN or infinite; it counts as 0 so that the bounds in
// place_states stay finite.
double finite_or_zero(double v) {
    return std::isfinite(v) ? v : 0.0;
}

// The automaton on a sheet: states as circles at their positions scaled to
// fit, transitions as grey lines, the current state filled and the last
// transition as a red arrow.
class automaton_view : public Fl_Widget {
  public:
    // The view keeps a reference to the model, which must outlive the window.
    automaton_view(int x, int y, int w, int h, const vorn_tpen_fichier& model)
        : Fl_Widget(x, y, w, h), model_(model) {}

    // Either argument may be -1: no state is filled, and no transition is drawn red.
    void show_step(int state, int transition) {
        state_ = state;
        transition_ = transition;
        redraw();
    }

    // Positions are recomputed on every draw, so a resized view refits the states. Grey
    // transitions come first, the red one above them, and the states last, over the lines.
    void draw() override {
        sheet_.define(x(), y(), w(), h(), black);
        sheet_.ofl_rectf(x(), y(), w(), h(), white);
        sheet_.ofl_rect(x(), y(), w(), h(), black);
        place_states();
        const vorn_tpen_transition* transitions = model_.ma_table_transitions();
        for (int t = 0; t < model_.nbr_transitions(); ++t)
            if (t != transition_)
                draw_transition(transitions[t], grey);
        if (transition_ >= 0) {
            // Width 2 is used for the highlighted transition only; the style is reset so the
            // states are not drawn thick.
            fl_line_style(FL_SOLID, 2);
            draw_transition(transitions[transition_], red);
            fl_line_style(FL_SOLID);
        }
        const vorn_tpen_etat* etats = model_.ma_table_etats();
        for (int s = 0; s < model_.nbr_etats(); ++s) {
            const auto [cx, cy] = centres_[static_cast<std::size_t>(s)];
            if (s == state_)
                sheet_.ofl_circbound(cx - radius, cy - radius, 2 * radius, green);
            else
                sheet_.ofl_circ(cx - radius, cy - radius, 2 * radius, black);
            sheet_.ofl_drw_String(FL_ALIGN_CENTER, cx - 70, cy + radius, 140, 16, black,
                                  FL_HELVETICA, 12, etats[s].mon_nom());
        }
        String status = "state: ";
        // With state -1, as before the first show_step, the status shows "?".
        status += state_ >= 0 ? etats[state_].mon_nom() : String("?");
        if (transition_ >= 0)
            status += "   last transition: " + std::to_string(transition_) + " \"" +
                      transitions[transition_].ma_receptivite() + "\"";
        sheet_.ofl_drw_String(FL_ALIGN_LEFT | FL_ALIGN_INSIDE, x() + 6, y() + h() - 22, w() - 12,
                              18, black, FL_HELVETICA, 12, status);
    }

  private:
    static constexpr int radius = 16, margin = 40, status_height = 24;

    // The states' drawn positions; states that all sit at one place, as in
    // generated models, go round a circle instead.
    std::vector<std::pair<double, double>> positions() const {
        const vorn_tpen_etat* etats = model_.ma_table_etats();
        const int n = model_.nbr_etats();
        std::vector<std::pair<double, double>> at;
        bool one_place = true;
        for (int s = 0; s < n; ++s) {
            at.emplace_back(finite_or_zero(etats[s].ma_posx()), finite_or_zero(etats[s].ma_posy()));
            one_place = one_place && at[static_cast<std::size_t>(s)] == at.front();
        }
        // With n states at one point, state s goes to angle 2πs/n on the unit circle; 4 states
        // land at about (1,0), (0,1), (-1,0) and (0,-1). A single state keeps its own place.
        if (one_place && n > 1)
            for (int s = 0; s < n; ++s)
                at[static_cast<std::size_t>(s)] = {std::cos(2 * M_PI * s / n),
                                                   std::sin(2 * M_PI * s / n)};
        return at;
    }

    // Scales the positions to fit inside the margins and above the status line, using one scale
    // for both axes so that the layout is not stretched.
    void place_states() {
        const std::vector<std::pair<double, double>> at = positions();
        const int n = static_cast<int>(at.size());
        // The bounds start from the first state; with no states they stay 0.
        double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
        for (int s = 0; s < n; ++s) {
            const auto [px, py] = at[static_cast<std::size_t>(s)];
            min_x = s == 0 ? px : std::min(min_x, px);
            max_x = s == 0 ? px : std::max(max_x, px);
            min_y = s == 0 ? py : std::min(min_y, py);
            max_y = s == 0 ? py : std::max(max_y, py);
        }
        // At least 1, so a widget smaller than its margins still gives a positive scale.
        const double usable_w = std::max(w() - 2 * margin, 1);
        const double usable_h = std::max(h() - 2 * margin - status_height, 1);
        const double range_x = max_x - min_x, range_y = max_y - min_y;
        double scale = 1;
        // If only one axis has a spread, it alone sets the scale; with none, every state sits at
        // one point and the scale stays 1. A spread of 200 by 100 in a usable 400 by 300 gives
        // min(2, 3) = 2.
        if (range_x > 0 && range_y > 0)
            scale = std::min(usable_w / range_x, usable_h / range_y);
        else if (range_x > 0)
            scale = usable_w / range_x;
        else if (range_y > 0)
            scale = usable_h / range_y;
        // Centred in the sheet above the status line.
        const double left = x() + margin + (usable_w - range_x * scale) / 2;
        // left and top add back half of the unused room on each axis, which centres the drawing.
        const double top = y() + margin + (usable_h - range_y * scale) / 2;
        centres_.clear();
        for (const auto& [px, py] : at)
            centres_.emplace_back(pixel(left + (px - min_x) * scale),
                                  pixel(top + (py - min_y) * scale));
    }

    // A transition with a negative target is not drawn; a negative source marks the initial
    // transition.
    void draw_transition(const vorn_tpen_transition& t, Fl_Color colour) const {
        const int source = t.mon_ident_etat_amont(), target = t.mon_ident_etat_aval();
        if (target < 0)
            return;
        // centres_ is filled by place_states, which draw calls before any transition, and it is
        // indexed by the state numbers stored in the transition.
        const auto [tx, ty] = centres_[static_cast<std::size_t>(target)];
        if (source < 0) { // the initial transition: a short arrow from the upper left
            sheet_.ofl_drw_arrow_line(tx - 3 * radius, ty - 3 * radius, tx - radius * 7 / 10,
                                      ty - radius * 7 / 10, 8, 0.4, colour);
            return;
        }
        const auto [sx, sy] = centres_[static_cast<std::size_t>(source)];
        if (source == target) { // a loop: a small circle above the state
            const int d = radius * 3 / 2;
            sheet_.ofl_circ(sx - d / 2, sy - radius - d + 4, d, colour);
            sheet_.ofl_drw_arrow_line(sx + d / 2, sy - radius - d / 2, sx + 4, sy - radius + 1, 7,
                                      0.4, colour);
            return;
        }
        // From border to border, moved a little to the right of its direction
        // so that the transitions of a pair of states in both ways stay apart.
        const double dx = tx - sx, dy = ty - sy;
        // The length is at least 1 so that two states at the same centre give no division by zero.
        const double length = std::max(std::sqrt(dx * dx + dy * dy), 1.0);
        const double ux = dx / length, uy = dy / length;
        // The offset is the unit direction turned a quarter turn and made 4 pixels long. For A to
        // B and B to A the direction flips, so their offsets fall on opposite sides.
        const double ox = -uy * 4, oy = ux * 4;
        sheet_.ofl_drw_arrow_line(pixel(sx + ux * radius + ox), pixel(sy + uy * radius + oy),
                                  pixel(tx - ux * radius + ox), pixel(ty - uy * radius + oy), 10,
                                  0.4, colour);
    }

    // Besides the model, the view holds the sheet it draws on, the centres from the last draw, and
    // the state and transition to highlight.
    const vorn_tpen_fichier& model_;
    OFL_vision_sheet sheet_;
    std::vector<std::pair<int, int>> centres_;
    int state_ = -1;
    int transition_ = -1;
};

// The outputs panel's entries: the outputs, then the action texts that are
// not also an output's name.
std::vector<String> output_entries(const vorn_tpen_fichier& model) {
    // seen drops duplicates across both lists, so an action text equal to an output name appears
    // once, at the output's place.
    std::vector<String> entries;
    std::set<String> seen;
    for (int i = 0; i < model.nbr_outputs(); ++i)
        if (seen.insert(model.nom_output(i)).second)
            entries.push_back(model.nom_output(i));
    for (int a = 0; a < model.nbr_actions(); ++a)
        if (seen.insert(model.action(a)).second)
            entries.push_back(model.action(a));
    return entries;
}

// Gives 1 for an entry when some action of the step has that text, else 0. A null step gives all
// zeros, as at the start and after INIT.
std::vector<int> emitted(const vorn_tpen_fichier& model, const std::vector<String>& entries,
                         const simulation_step* step) {
    std::set<String> texts;
    if (step)
        for (int a : step->actions)
            texts.insert(model.action(a));
    std::vector<int> values;
    for (const String& entry : entries)
        values.push_back(texts.count(entry) ? 1 : 0);
    return values;
}

} // namespace

void run_simulator_window(const vorn_tpen_fichier& model, const vorn_simulator& simulator,
                          const String& title) {
    // end() right away closes the window to automatic child adding; the view is added inside an
    // explicit begin/end pair below.
    auto window = std::make_unique<Fl_Double_Window>(window_w, window_h);
    window->end();
    window->copy_label(("vorn simulate " + title).c_str());

    OFD_simulator_input inputs(window.get(), input_x, window_h);
    for (const String& name : simulator.variables())
        inputs.add(name);
    OFD_simulator_output outputs(window.get(), output_x, window_h, "Outputs");
    const std::vector<String> entries = output_entries(model);
    for (const String& entry : entries)
        outputs.add(entry);
    window->begin();
    // The view is created with new and left to the window, which as an FLTK group deletes its
    // children when it is destroyed.
    auto* view = new automaton_view(view_x, 10, window_w - view_x - 10, window_h - 20, model);
    window->end();

    const int initial = simulator.initial_state();
    int state = initial;
    long k = 0;
    // Before any step no action has been emitted, so every output shows 0.
    std::vector<int> shown = emitted(model, entries, nullptr);
    outputs.eval(shown);
    view->show_step(state, -1);
    window->show();
    std::cerr << initial_line(model, state) << std::endl;

    // values is filled by the inputs panel on each check; its entries were added in the order of
    // simulator.variables().
    std::vector<int> values;
    for (;;) {
        int init = 0, quit = 0;
        // Any return from check with neither flag set is taken as one step.
        inputs.check(init, quit, values);
        if (quit)
            break;
        // INIT goes back to the initial state and resets the count, so the next step is numbered 1
        // again.
        if (init) {
            state = initial;
            k = 0;
            shown = emitted(model, entries, nullptr);
            outputs.eval(shown);
            view->show_step(state, -1);
            std::cerr << initial_line(model, state) << std::endl;
            continue;
        }
        const simulation_step step = simulator.step(state, values);
        ++k;
        std::cerr << step_line(model, k, state, step) << std::endl;
        // The remarks are computed before state advances, because they name the state the step
        // started from.
        const std::vector<String> remarks = step_remarks(model, k, state, step);
        state = step.state;
        shown = emitted(model, entries, &step);
        outputs.eval(shown);
        view->show_step(state, step.transition);
        // Each remark goes both to standard error and to a message in the window.
        for (const String& remark : remarks) {
            std::cerr << "vorn: " << remark << std::endl;
            fl_show_Smessages(remark);
        }
    }
    // The window, and with it the view, is destroyed by its unique_ptr when the function returns.
    window->hide();
}

} // namespace walkforge::vorn_cli
