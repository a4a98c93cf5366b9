/*
 * Builds an input_class_machine from the model_machines of this one model. It then copies, for
 * each class, every variable's name and value, and for each output id, its actions converted from
 * Latin-1 to UTF-8, so that inputs() and actions() answer from these tables.
 */
#include "paths/input_classes.h"

#include "util/utf8.h"

namespace walkforge {

std::unique_ptr<input_class_machine> input_class_machine::build(const vorn_tpen_fichier& model,
                                                                bool ordered, String& reason,
                                                                int max_classes) {
    std::unique_ptr<input_class_machine> out(new input_class_machine());
    out->machines_ = model_machines::build({&model}, reason, ordered, max_classes);
    // A null from model_machines::build is passed on; reason is left as that call set it.
    if (!out->machines_)
        return nullptr;
    const model_machines& mm = *out->machines_;
    for (int c = 0; c < mm.classes(); ++c) {
        out->classes_.emplace_back();
        for (std::size_t v = 0; v < mm.variables().size(); ++v)
            out->classes_.back().emplace_back(mm.variables()[v], mm.values(c)[v]);
    }
    for (int o = 0; o < mm.outputs(); ++o) {
        out->outputs_.emplace_back();
        for (const String& action : mm.actions(o))
            out->outputs_.back().push_back(latin1_to_utf8(action));
    }
    return out;
}

} // namespace walkforge
