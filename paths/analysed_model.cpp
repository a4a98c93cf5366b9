/*
 * Runs the model checks and, when they pass, builds the walk structure the path analyses use from
 * the model's tables.
 */
#include "paths/analysed_model.h"

#include "model/vorn_norm.h"

namespace walkforge {

path_graph graph_of(const vorn_tpen_fichier& model, const model_check& check) {
    return build_path_graph(check.outgoing, model.ma_table_transitions(), model.nbr_transitions(),
                            model.ma_table_etats(), model.nbr_etats(), model.ma_table_actions(),
                            model.nbr_actions());
}

bool prepare_model(const vorn_tpen_fichier& model, analysed_model& out, String& reason) {
    model_check check = check_model(model);
    if (check.fault) {
        // Title and detail are joined with nothing between them, so any spacing comes from the
        // fault's own texts.
        reason = check.fault->title + check.fault->detail;
        return false;
    }
    out.initial_state = check.initial_state;
    out.graph = graph_of(model, check);
    return true;
}

} // namespace walkforge
