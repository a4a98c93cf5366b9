#include <ostream>

#include "bdd/bddpp.h"
#include "bdd/detail/fatal.h"
#include "bdd/detail/manager_parts.h"
#include "util/diagnostics.h"

// ---- Cofactors ----

bdd bddpp_manager::Bdd_then(const bdd& f) {
    if (!owns(f) || f.node()->id_ < 0) {
        diagnostics() << "ERROR in Bdd_then(): calling with a tautologic function!\n";
        bdd_detail::fatal_exit();
    }
    return bdd(this, f.link_type(), f.node()->then_);
}

bdd bddpp_manager::Bdd_else(const bdd& f) {
    if (!owns(f) || f.node()->id_ < 0) {
        diagnostics() << "ERROR in Bdd_else(): calling with a tautologic function!\n";
        bdd_detail::fatal_exit();
    }
    return bdd(this, f.link_type() * f.node()->else_link_, f.node()->else_);
}
