// Rewriting of receptivity texts.

#include "model/container.h"
#include "util/string_tokens.h"

// Rewrites each transition's receptivity in place, substituting "1" for `name` through
// `substitute_token`.
void vorn_tpen_fichier::element_neutre_transitions(const String& name) {
    // Stamped once, before the loop, even when no receptivity mentions `name` or there are no
    // transitions.
    change_modif_signature();
    for (int i = 0; i < nbr_transitions_; ++i) {
        vorn_tpen_transition& t = transitions_[i];
        t.modif_receptivite(substitute_token(t.ma_receptivite(), name, "1"));
    }
}
