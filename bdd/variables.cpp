/*
 * Keeps the variable table: each variable has an id fixed at creation and an index, its place in
 * the variable order, held in the inverse arrays index_of_id_ and id_of_index_ beside per-id
 * names, nodes and associations and a name-to-id map. Creation appends or inserts a variable,
 * shifting the order; lookups convert among ids, indices, names and diagrams, and renaming edits
 * names in place. Bad arguments are reported on diagnostics and answered with a sentinel such as
 * -3, -1, an empty string or a zero or empty diagram, except in Name_var_by_bdd, which ends the
 * program.
 */
#include <ostream>

#include "bdd/bddpp.h"
#include "bdd/detail/fatal.h"
#include "bdd/detail/manager_parts.h"
#include "util/diagnostics.h"
#include "util/string_tokens.h"

using walkforge::diagnostics;

// ---- Creation ----

void bddpp_manager::grow_variables() {
    // Grows only when every slot is taken, resizing all five per-id arrays together so any id
    // below var_capacity_ indexes each of them.
    if (var_count_ < var_capacity_)
        return;
    var_capacity_ *= 2;
    names_.resize(var_capacity_);
    var_nodes_.resize(var_capacity_, nullptr);
    index_of_id_.resize(var_capacity_, 0);
    id_of_index_.resize(var_capacity_, 0);
    assoc_.resize(var_capacity_);
}

// Records the name both ways and returns the node in this variable's slot; setting its place in
// the order is left to the caller.
bdd_node* bddpp_manager::new_variable_node(long id, const String& name) {
    names_[id] = name;
    name_index_[name] = id;
    return &at(variable_slot(id));
}

// A name already present returns its existing node, so one name makes one variable; a new variable
// takes the next id and, being last, an index equal to it.
bdd_node* bddpp_manager::New_node_var_last(const String& name) {
    grow_variables();
    auto found = name_index_.find(name);
    if (found != name_index_.end())
        return var_nodes_[found->second];
    long id = var_count_;
    bdd_node* n = new_variable_node(id, name);
    index_of_id_[id] = id;
    id_of_index_[id] = id;
    assoc_[id] = bdd(this, 1, n);
    ++var_count_;
    return n;
}

// Puts the new variable at position index and moves every variable at index or below one place
// down. Example: with order [0,1,2], inserting before index 1 gives new id 3 index 1, ids 1 and 2
// move to indices 2 and 3, and id_of_index_ becomes [0,3,1,2].
bdd_node* bddpp_manager::New_node_var_before(long index, const String& name) {
    // An existing position is required, so the first variable must come from New_node_var_last.
    if (index < 0 || index >= var_count_) {
        diagnostics() << "Error in new_node_var_before(): abnormal index ...\n" << std::flush;
        return nullptr;
    }
    grow_variables();
    auto found = name_index_.find(name);
    if (found != name_index_.end())
        return var_nodes_[found->second];
    long id = var_count_;
    bdd_node* n = new_variable_node(id, name);
    for (long other = 0; other < var_count_; ++other)
        if (index_of_id_[other] >= index)
            ++index_of_id_[other];
    index_of_id_[id] = index;
    // Copies from the end down so nothing is overwritten before it moves; entry var_count_ is
    // written, which the growth above makes room for.
    for (long i = var_count_; i > index; --i)
        id_of_index_[i] = id_of_index_[i - 1];
    id_of_index_[index] = id;
    assoc_[id] = bdd(this, 1, n);
    ++var_count_;
    return n;
}

// Index -1 means the top: with no variables it appends, otherwise it inserts before index 0.
// Indices below -1 fail in New_node_var_before, those at or past var_count_ fail here.
bdd_node* bddpp_manager::New_node_var_after(long index, const String& name) {
    if (index + 1 == var_count_)
        return New_node_var_last(name);
    if (index < var_count_)
        return New_node_var_before(index + 1, name);
    diagnostics() << "Error in new_node_var_after(): abnormal id ...\n" << std::flush;
    return nullptr;
}

bdd bddpp_manager::New_var_last(const String& name) {
    return bdd(this, 1, New_node_var_last(name));
}

bdd bddpp_manager::New_var_before(long index, const String& name) {
    return bdd(this, 1, New_node_var_before(index, name));
}

// A terminal v gives index -1 and a foreign one -3, both rejected by New_node_var_before.
bdd bddpp_manager::New_var_before(bdd v, const String& name) {
    return New_var_before(Bdd_if_index(v), name);
}

bdd bddpp_manager::New_var_after(long index, const String& name) {
    return bdd(this, 1, New_node_var_after(index, name));
}

// A terminal v gives -1, which New_var_after turns into the top of the order.
bdd bddpp_manager::New_var_after(bdd v, const String& name) {
    return New_var_after(Bdd_if_index(v), name);
}

// ---- Order and per-variable data ----

long bddpp_manager::index_of_id(long id) const {
    return id >= 0 && id < var_count_ ? index_of_id_[id] : -3;
}

long bddpp_manager::id_of_index(long index) const {
    return index >= 0 && index < var_count_ ? id_of_index_[index] : -3;
}

bdd_node* bddpp_manager::variable_node(long id) const {
    return id >= 0 && id < var_count_ ? var_nodes_[id] : nullptr;
}

bdd bddpp_manager::association(long index) const {
    if (index < 0 || index >= var_count_)
        return bdd();
    return assoc_[id_of_index_[index]];
}

// ---- Lookups ----

bdd bddpp_manager::Bdd_var_by_id(long id) {
    if (id < 0 || id >= var_count_) {
        diagnostics() << "calling bddpp_manager::Bdd_var_by_id() with id= " << id
                      << " :out of range!\n"
                      << std::flush;
        return Bdd_zero();
    }
    return bdd(this, 1, var_nodes_[id]);
}

bdd bddpp_manager::Bdd_var_by_index(long index) {
    // Index -1 is the constant level, as Bdd_if_index reports for a terminal, so it gives the
    // constant one; other bad indices give an empty diagram where Bdd_var_by_id gives zero.
    if (index == -1)
        return Bdd_one();
    if (index < 0 || index >= var_count_) {
        diagnostics() << "calling bddpp_manager::Bdd_var_by_index() with index= " << index
                      << " :out of range!\n"
                      << std::flush;
        return bdd();
    }
    return bdd(this, 1, var_nodes_[id_of_index_[index]]);
}

bdd bddpp_manager::Bdd_var_by_name(const String& name) {
    auto found = name_index_.find(name);
    if (found == name_index_.end())
        return Bdd_zero();
    return bdd(this, 1, var_nodes_[found->second]);
}

long bddpp_manager::Id_var_by_name(const String& name) {
    auto found = name_index_.find(name);
    return found == name_index_.end() ? -1 : found->second;
}

long bddpp_manager::Index_var_by_name(const String& name) {
    auto found = name_index_.find(name);
    return found == name_index_.end() ? -1 : index_of_id_[found->second];
}

// Negative node ids belong to the terminal and come back as -1; a diagram this manager does not
// own gives -3.
long bddpp_manager::Bdd_if_id(const bdd& f) {
    if (!owns(f)) {
        diagnostics() << "Error in bddpp_manager::Bdd_if_id(): bad Bdd manager or bdd not "
                         "initialized!\n"
                      << std::flush;
        return -3;
    }
    const long id = f.node()->id();
    return id < 0 ? -1 : id;
}

long bddpp_manager::Id_var_by_bdd(const bdd& f) {
    return Bdd_if_id(f);
}

long bddpp_manager::Bdd_if_index(const bdd& f) {
    if (!owns(f)) {
        diagnostics() << "Error in bddpp_manager::Bdd_if_index(): bad Bdd manager or bdd not "
                         "initialized!\n"
                      << std::flush;
        return -3;
    }
    const long id = f.node()->id();
    return id < 0 ? -1 : index_of_id(id);
}

long bddpp_manager::Index_var_by_bdd(const bdd& f) {
    return Bdd_if_index(f);
}

// A terminal (index -1) or a foreign diagram lands in the error branch and yields zero.
bdd bddpp_manager::Bdd_if(const bdd& f) {
    long index = Bdd_if_index(f);
    if (index < 0 || index >= var_count_) {
        diagnostics() << "\ncalling bddpp_manager::Bdd_if() with bdd index= " << index
                      << " :out of range!\n"
                      << std::flush;
        return Bdd_zero();
    }
    return bdd(this, 1, var_nodes_[id_of_index_[index]]);
}

String bddpp_manager::Name_var_by_id(long id) {
    if (id < 0 || id >= var_count_) {
        diagnostics() << "calling bddpp_manager::Name_var_by_id() with id= " << id
                      << " :out of range!\n"
                      << std::flush;
        return "";
    }
    return names_[id];
}

String bddpp_manager::Name_var_by_index(long index) {
    if (index < 0 || index >= var_count_) {
        diagnostics() << "calling bddpp_manager::Name_var_by_index() with index= " << index
                      << " :out of range!\n"
                      << std::flush;
        return "";
    }
    return names_[id_of_index_[index]];
}

// The terminal is named by its edge: a positive link reads 1, a complemented one 0.
String bddpp_manager::Name_var_by_bdd(const bdd& f) {
    if (owns(f) && f.node() == terminal_)
        return f.link_type() == 1 ? "1" : "0";
    long id = owns(f) ? f.node()->id() : -3;
    // Any other diagram without a valid variable id ends the program through fatal_exit.
    if (id < 0 || id >= var_count_) {
        diagnostics() << "error in bddpp_manager::Name_var_by_bdd()\n"
                      << "bdd defined by: " << f << ", is not correct ...\n"
                      << "(typebdd = " << id << ")\n";
        bdd_detail::fatal_exit();
    }
    return names_[id];
}

// The same node, then one and else zero, is a literal either way; the link on f decides which of
// Bdd_is_var and Bdd_is_negvar answers true.
bool bddpp_manager::Bdd_is_var(const bdd& f) {
    if (!owns(f) || f.node() == terminal_ || f.link_type() != 1)
        return false;
    const bdd_node& n = at(slot_of(f.node()));
    return n.then_ == bdd_detail::one && n.else_ == bdd_detail::zero;
}

bool bddpp_manager::Bdd_is_negvar(const bdd& f) {
    if (!owns(f) || f.node() == terminal_ || f.link_type() != -1)
        return false;
    const bdd_node& n = at(slot_of(f.node()));
    return n.then_ == bdd_detail::one && n.else_ == bdd_detail::zero;
}

// ---- Renaming ----

void bddpp_manager::Rename_var(const String& new_name, const String& old_name) {
    // Refuses when any variable already bears new_name, then renames only the first variable named
    // old_name.
    for (long id = 0; id < var_count_; ++id) {
        if (names_[id] == new_name) {
            diagnostics() << "in bdd_manager::Rename_var(): WARNING " << new_name
                          << " ALREADY DEFINED !\nrenaming process aborted ...\n"
                          << std::flush;
            return;
        }
    }
    for (long id = 0; id < var_count_; ++id) {
        if (names_[id] == old_name) {
            names_[id] = new_name;
            return;
        }
    }
    diagnostics() << "in bdd_manager::Rename_var(): WARNING " << old_name
                  << " NOT FOUND !\nrenaming process aborted ...\n"
                  << std::flush;
}

// No check is made that the name is unused.
void bddpp_manager::Change_name_by_id(long id, const String& name) {
    if (id < 0 || id >= var_count_) {
        diagnostics() << "calling bddpp_manager::Change_name_by_id() with id= " << id
                      << " :out of range!\n"
                      << std::flush;
        return;
    }
    names_[id] = name;
}

void bddpp_manager::Change_name_by_index(long index, const String& name) {
    if (index < 0 || index >= var_count_) {
        diagnostics() << "calling bddpp_manager::Change_name_by_index() with index= " << index
                      << " :out of range!\n"
                      << std::flush;
        return;
    }
    names_[id_of_index_[index]] = name;
}

void bddpp_manager::Replace_char_in_all_names(char from, char to) {
    for (long id = 0; id < var_count_; ++id)
        if (!names_[id].empty())
            names_[id] = substitute_char(names_[id], from, to);
}

// For example "_a" becomes "v_a".
void bddpp_manager::No_begin_underscore_name() {
    for (long id = 0; id < var_count_; ++id)
        if (!names_[id].empty() && names_[id][0] == '_')
            names_[id] = "v" + names_[id];
}
