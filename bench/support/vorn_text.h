#pragma once
// The one generator of benchmark models: the text of a basic model, laid out as
// model files are, with states and transitions produced one at a time so that a
// model of millions of transitions is never held in memory.
//
// Written here rather than by the model writer, which needs the whole model in
// memory: a benchmark's peak memory would then be the generator's, and a
// benchmark including this header would have to link the model library. The
// reader benchmark checks that the model writer gives these bytes back.

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace bench_support {

/// One state entry.
struct vorn_state {
    std::string name;
    double x = 0;
    double y = 0;
    std::vector<int> actions;
};

/// One transition entry (type 0).
struct vorn_transition {
    int source = -1;
    int target = 0;
    std::vector<double> points; ///< x, y pairs of the drawn line
    double label_x = 0;
    double label_y = 0;
    int priority = 0;
    std::string receptivity;
    std::vector<int> actions;
};

/// The model's name, boolean inputs and actions, and how to produce its entries.
struct vorn_model {
    std::string name;
    std::vector<std::string> inputs;
    std::vector<std::string> actions;
    int states = 0;
    std::function<vorn_state(int)> state;
    int transitions = 0;
    std::function<vorn_transition(int)> transition;
};

/// Writes the model's text: header, then the states and transitions in index order.
inline void write_vorn(std::ostream& out, const vorn_model& model) {
    auto list = [&out](const std::vector<std::string>& items, const char* quote,
                       const char* suffix) {
        for (std::size_t i = 0; i < items.size(); ++i)
            out << quote << items[i] << quote << suffix << (i + 1 < items.size() ? ",\n" : "\n");
    };
    out << "Name: " << model.name << " : basic_model:;\n\nType:\n;\n\nInput:\n";
    list(model.inputs, "", ": bool");
    out << ";\n\n";
    for (const char* section :
         {"Sensor:", "Output:", "Local:", "Variable:", "Run:", "Function:", "Constant:", "Pre:"})
        out << section << "\n;\n\n";
    out << "Action:\n";
    list(model.actions, "\"", "");
    out << ";\n\nStar:\n";
    for (int s = 0; s < model.states; ++s) {
        const vorn_state state = model.state(s);
        out << "NS: \"" << state.name << "\" " << state.x << " " << state.y << " : -1 : ";
        for (int a : state.actions)
            out << a << " ";
        out << " " << (s + 1 < model.states ? ",\n" : "\n");
    }
    out << ";\n\nTransition:\n";
    for (int t = 0; t < model.transitions; ++t) {
        const vorn_transition transition = model.transition(t);
        out << "From: " << transition.source << " To: " << transition.target << " By:";
        for (std::size_t p = 0; p + 1 < transition.points.size(); p += 2)
            out << " " << transition.points[p] << "," << transition.points[p + 1];
        out << " : " << transition.label_x << " " << transition.label_y << " "
            << transition.priority << " \"" << transition.receptivity << "\" / ";
        for (std::size_t a = 0; a < transition.actions.size(); ++a)
            out << transition.actions[a] << (a + 1 < transition.actions.size() ? " " : "");
        out << (t + 1 < model.transitions ? ",\n" : "\n");
    }
    out << ";\n";
}

} // namespace bench_support
