// Declaration consistency: names declared in two kinds, and pres that do not
// agree with the signal they sample or the constant that starts them.

#include <array>
#include <vector>

#include "model/container.h"

namespace {

// The two kinds of a clash and the text that follows the name in its finding.
struct kind_pair {
    int first;
    int second;
    const char* text;
};

// Kinds in the order of the names table below: input, output, local,
// variable, sensor, pre. Pairs are examined in this order.
constexpr std::array<kind_pair, 15> clashes{{
    {0, 1, "\" is defined as input and output"},
    {0, 2, "\" is defined as input and local"},
    {0, 3, "\" is defined as input and variable"},
    {0, 4, "\" is defined as input and sensor"},
    {0, 5, "\" is defined as input and pre"},
    {1, 2, "\" is defined as output and local"},
    {1, 3, "\" is defined as output and variable"},
    {1, 4, "\" is defined as output and sensor"},
    {1, 5, "\" is defined as output and pre"},
    {2, 3, "\" is defined as local and variable"},
    {2, 4, "\" is defined as local and sensor"},
    {2, 5, "\" is defined as local and pre"},
    {3, 4, "\" is defined as variables and sensor"},
    {3, 5, "\" is defined as variables and pre"},
    {4, 5, "\" is defined as sensor and pre"},
}};

std::vector<String> names_of(const std::vector<vorn_declaration_variables>& table) {
    std::vector<String> names;
    names.reserve(table.size());
    for (const vorn_declaration_variables& v : table)
        names.push_back(v.nom());
    return names;
}

} // namespace

// Returns 1 when no finding is made and 0 otherwise, and gathers every finding in message, each
// one starting with "\n". When mon_modele() is -1 it returns 1 at once and runs none of the
// checks.
int vorn_tpen_fichier::test_exclusion_ES_et_coherence_type_definition_pre(String& message) const {
    // Clearing first means message holds only this call's findings, since every later step appends
    // to it.
    message.clear();
    int result = 1;
    if (mon_modele() == -1)
        return 1;

    std::vector<String> pre_names;
    pre_names.reserve(pres_.size());
    for (const vorn_declaration_pres& pre : pres_)
        pre_names.push_back(pre.prename());
    // The order here must match the kind numbers used in clashes: input 0, output 1, local 2,
    // variable 3, sensor 4, pre 5.
    const std::array<std::vector<String>, 6> names{names_of(inputs_),  names_of(outputs_),
                                                   names_of(locals_),  names_of(variables_),
                                                   names_of(sensors_), pre_names};
    // Each equal pair of names adds one finding, so a name listed twice in one kind and once in
    // another is reported twice. Example: "x" among inputs and locals appends "\nSignal \"x\" is
    // defined as input and local".
    for (const kind_pair& clash : clashes)
        for (const String& a : names[clash.first])
            for (const String& b : names[clash.second])
                if (a == b) {
                    message += "\nSignal \"" + a + clash.text;
                    result = 0;
                }

    // Sensors and variables are not sampled by pres: they are no candidates.
    std::vector<const vorn_declaration_variables*> candidates;
    // Candidates are searched in the order inputs, locals, outputs, and the first name match wins.
    for (const auto* table : {&inputs_, &locals_, &outputs_})
        for (const vorn_declaration_variables& v : *table)
            candidates.push_back(&v);
    for (const vorn_declaration_pres& pre : pres_) {
        const String prename = pre.prename();
        const String actual = pre.actualname();
        const String initial = pre.initialname();
        const vorn_declaration_variables* signal = nullptr;
        // A pre whose actual name matches no candidate is skipped without a finding. This covers
        // sensors, variables and undeclared names.
        for (const vorn_declaration_variables* c : candidates)
            if (c->nom() == actual) {
                signal = c;
                break;
            }
        if (signal == nullptr)
            continue;
        // A pure signal must keep the initial name "---", the value the two-pointer pre
        // constructor sets. Any other text is reported.
        if (signal->typev() == "pure") {
            if (initial != "---") {
                message += "\nSignal \"" + actual +
                           "\" is a pure signal: no constant have to be associated to the "
                           "signal \"" +
                           prename + "\"";
                result = 0;
            }
            continue;
        }
        // For a typed signal, the initial name must be the name of a constant. The first constant
        // with that name is used, and its type word must equal the signal's type word exactly.
        const vorn_declaration_constants* constant = nullptr;
        for (const vorn_declaration_constants& c : constants_)
            if (c.name() == initial) {
                constant = &c;
                break;
            }
        // This branch also catches a typed signal whose pre still has the initial name "---".
        if (constant == nullptr) {
            message += "\nUndefined constant about pre signal \"" + prename + "\" or signal \"" +
                       actual + "\" should be pure";
            result = 0;
        } else if (constant->typev() != signal->typev()) {
            message += "\nAbout the pre signal \"" + prename + "\": Type \"" + constant->typev() +
                       "\" of the constant \"" + initial +
                       "\" is not corresponding with the type \"" + signal->typev() +
                       "\" of the signal \"" + actual + "\"";
            result = 0;
        }
    }
    return result;
}
