/*
 * Walks diagrams to answer structural questions: which variables a function depends on, whether it
 * depends on one variable, how many nodes it has, whether it is well formed, and how it prints.
 * The support and dependence walks keep visited sets over node slots, while sizing, checking and
 * printing use each node's mark and mark_id: Bdd_clear_marks resets marks under a root,
 * Bdd_incremental_id then numbers each node once, and the printers read those numbers. A walk that
 * relies on marks must clear them first.
 */
#include <algorithm>
#include <ostream>
#include <unordered_set>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/detail/manager_parts.h"
#include "util/diagnostics.h"

using walkforge::diagnostics;

// Walks keep their own visited sets rather than the node marks, which belong
// to the callers' numbering walks, so each node is seen once.

void bddpp_manager::support_ids(bdd_node* root, std::vector<long>& ids) {
    // Appends the ids of the variables under root to ids. A node of another manager is handed to
    // that manager, or read through support() when it has none.
    if (!root)
        return;
    bddpp_manager* owner = root->manager_ref();
    if (owner != this) {
        if (owner) {
            owner->support_ids(root, ids);
        } else {
            std::set<long> own = root->support();
            ids.insert(ids.end(), own.begin(), own.end());
        }
        return;
    }
    std::unordered_set<std::uint32_t> seen;
    std::vector<std::uint32_t> todo{slot_of(root)};
    while (!todo.empty()) {
        const std::uint32_t s = todo.back();
        todo.pop_back();
        const bdd_node& n = at(s);
        // Slot 0 and constants end a path; seen stops a shared node from being expanded twice.
        if (!s || n.vid() < 0 || !seen.insert(s).second)
            continue;
        ids.push_back(n.vid());
        todo.push_back(bdd_detail::slot_of_edge(n.then_));
        todo.push_back(bdd_detail::slot_of_edge(n.else_));
    }
    // The whole vector is sorted and deduplicated, so ids already in it are merged, and two
    // results can be intersected directly as exists_common_variables does.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

// ---- Support ----

std::set<long> bddpp_manager::set_of_id_depend_on(const bdd& f) {
    if (f.manager_ref() != this) {
        diagnostics() << "Warning: call  bddpp_manager::set_of_index_depend_on() with a bad "
                         "manager\n"
                      << std::flush;
        return {};
    }
    std::vector<long> ids;
    support_ids(f.node(), ids);
    return std::set<long>(ids.begin(), ids.end());
}

// An id outside the table maps to -3, which Present_variables filters out.
std::set<long> bddpp_manager::set_of_index_depend_on(const bdd& f) {
    std::set<long> indices;
    for (long id : set_of_id_depend_on(f))
        indices.insert(index_of_id(id));
    return indices;
}

// present needs var_count_ entries indexed by order position; it is zeroed, then set to 1 at each
// index f depends on.
void bddpp_manager::Present_variables(const bdd& f, int* present) {
    if (!present)
        return;
    std::fill(present, present + var_count_, 0);
    for (long index : set_of_index_depend_on(f))
        if (index >= 0)
            present[index] = 1;
}

// Answers 1 when v's variable occurs in f, 0 for a terminal f or v. Nodes with a greater index
// than the target's are not expanded, since in an ordered diagram indices only grow downward.
int bddpp_manager::Bdd_node_depends_on(bdd_node* f, bdd_node* v) {
    if (!f || !v || f->manager_ref() != this || v->manager_ref() != this) {
        diagnostics() << "Error in bddpp_manager::Bdd_node_depends_on():  bad Bdd manager or "
                         "bdd(s) not initialized!\n"
                      << std::flush;
        return 0;
    }
    const long vid = v->id();
    if (vid < 0 || vid >= var_count_ || f->id() < 0)
        return 0;
    // Below the variable's level it can no longer appear.
    const long target = index_of_id_[vid];
    std::unordered_set<std::uint32_t> seen;
    std::vector<std::uint32_t> todo{slot_of(f)};
    while (!todo.empty()) {
        const std::uint32_t s = todo.back();
        todo.pop_back();
        const bdd_node& n = at(s);
        if (!s || n.vid() < 0 || n.vid() >= var_count_)
            continue;
        if (n.vid() == vid)
            return 1;
        if (index_of_id_[n.vid()] > target || !seen.insert(s).second)
            continue;
        todo.push_back(bdd_detail::slot_of_edge(n.then_));
        todo.push_back(bdd_detail::slot_of_edge(n.else_));
    }
    return 0;
}

// Only nodes are passed, so a complemented f or v answers as its positive form does.
int bddpp_manager::Bdd_depends_on(const bdd& f, const bdd& v) {
    return Bdd_node_depends_on(f.node(), v.node());
}

int bddpp_manager::Variable_awaited(const bdd& f, long index) {
    if (index < 0 || index >= var_count_ || !owns(f))
        return 0;
    return Bdd_node_depends_on(f.node(), var_nodes_[id_of_index_[index]]);
}

int bddpp_manager::exists_common_variables(const bdd& f, const bdd& g) {
    std::vector<long> a, b;
    support_ids(f.node(), a);
    support_ids(g.node(), b);
    std::vector<long> common;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
    return common.empty() ? 0 : 1;
}

// ---- Marks and numbering ----

void bddpp_manager::Bdd_clear_marks(bdd_node* root) {
    // Nodes of this manager are remembered by a bit per slot, which costs
    // far less than a set when the diagram is large; others in a set.
    std::vector<std::uint64_t> seen_slots(candidates_.size(), 0);
    std::unordered_set<bdd_node*> seen;
    auto first_visit = [&](bdd_node* n) {
        if (n->manager_ref() != this)
            return seen.insert(n).second;
        const std::uint32_t s = slot_of(n);
        // Slot s lives in word s/64, bit s%64: slot 130 is word 2, bit 2.
        const std::uint64_t bit = std::uint64_t{1} << (s & 63);
        if (seen_slots[s >> 6] & bit)
            return false;
        seen_slots[s >> 6] |= bit;
        return true;
    };
    std::vector<bdd_node*> todo{root};
    while (!todo.empty()) {
        bdd_node* n = todo.back();
        todo.pop_back();
        if (!n || !first_visit(n))
            continue;
        n->set_mark(0);
        // Constants and ownerless nodes are reset without following children.
        if (n->manager_ref() && n->id() >= 0) {
            todo.push_back(n->then_node());
            todo.push_back(n->else_node());
        }
    }
}

void bddpp_manager::Bdd_clear_marks(bdd& f) {
    Bdd_clear_marks(f.node());
}

// Resets every stored node, not just those under one root, by walking the terminal slot and each
// hash bucket's chain through next_.
void bddpp_manager::Bdd_global_clear_marks() {
    set_marked(bdd_detail::terminal_slot, false);
    for (std::size_t b = 0; b < bucket_count_; ++b)
        for (std::uint32_t s = buckets_[b]; s; s = at(s).next_)
            set_marked(s, false);
}

// Numbers each unmarked node reachable from n in preorder, then branch first, marking it so a
// shared node keeps its first number, and returns the next unused number. Example: a node whose
// children are both the terminal gets next, the terminal next+1, and the call returns next+2.
// Marks must be cleared first, or marked nodes are skipped.
long bddpp_manager::Bdd_incremental_id(bdd_node* n, long next) {
    if (!n) {
        diagnostics() << "Warning: call bddpp_manager::Bdd_incremental_id() with null "
                         "reference!\n"
                      << std::flush;
        return next;
    }
    if (n->mark())
        return next;
    n->set_mark(1);
    n->set_mark_id(next);
    bdd_node* t = n->then_node();
    bdd_node* e = n->else_node();
    if (n->id() < 0 || !t || !e)
        return next + 1;
    long after_then = Bdd_incremental_id(t, next + 1);
    return Bdd_incremental_id(e, after_then);
}

// Counts each distinct node once, terminal included, and leaves numbers 0 to size-1 in mark_id.
long bddpp_manager::Bdd_node_size(bdd_node* n) {
    Bdd_clear_marks(n);
    return Bdd_incremental_id(n, 0);
}

long bddpp_manager::Bdd_size(const bdd& f) {
    return Bdd_node_size(f.node());
}

// Returns 1 only if every reachable node belongs to this manager and each inner node has a valid
// id, two non-null children other than itself with non-negative global ids, and inner children at
// strictly greater indices. Id -1 is the terminal; other negative ids fail.
int bddpp_manager::Bdd_is_correct(const bdd& f) {
    if (!f.node()) {
        diagnostics() << "Warning: call  bddpp_manager::Bdd_is_correct() with a null "
                         "reference!\n"
                      << std::flush;
        return 0;
    }
    Bdd_clear_marks(f.node());
    Bdd_incremental_id(f.node(), 1);
    std::unordered_set<bdd_node*> checked;
    std::vector<bdd_node*> todo{f.node()};
    while (!todo.empty()) {
        bdd_node* n = todo.back();
        todo.pop_back();
        if (!checked.insert(n).second)
            continue;
        if (n->manager_ref() != this)
            return 0;
        const long id = n->id();
        if (id == -1)
            continue;
        bdd_node* t = n->then_node();
        bdd_node* e = n->else_node();
        if (id < 0 || id >= var_count_ || !t || !e || t == n || e == n)
            return 0;
        // The children's global ids make the node's key (its signature).
        if (t->global_id() < 0 || e->global_id() < 0)
            return 0;
        for (bdd_node* child : {t, e}) {
            const long cid = child->id();
            if (cid == -1)
                continue;
            if (cid < 0 || cid >= var_count_ || child->manager_ref() != this ||
                index_of_id_[cid] <= index_of_id_[id])
                return 0;
            todo.push_back(child);
        }
    }
    return 1;
}

// ---- Structure dumps ----

void bddpp_manager::Chars(char c, int n, std::ostream& os) {
    for (int i = 0; i < n; ++i)
        os << c;
}

// Numbers the nodes, then clears marks again so mark_id keeps the numbers while mark is free to
// flag nodes already printed. A complemented root is wrapped in not( ) five columns in.
void bddpp_manager::Print_bdd_structure(std::ostream& os, const bdd& f) {
    if (!f.node())
        return;
    Bdd_clear_marks(f.node());
    Bdd_incremental_id(f.node(), 0);
    Bdd_clear_marks(f.node());
    if (f.link_type() == -1) {
        os << "not(\n";
        Print_bdd_structure_loc(os, 5, f.node());
        os << "   )\n";
    } else {
        Print_bdd_structure_loc(os, 0, f.node());
    }
}

void bddpp_manager::Print_bdd_structure_loc(std::ostream& os, int indent, bdd_node* n) {
    if (!n)
        return;
    Chars(' ', indent, os);
    // A node printed before appears only as a reference to its number.
    if (n->mark()) {
        os << "already found node: " << n->mark_id() << "\n";
        return;
    }
    bdd_node* t = n->then_node();
    bdd_node* e = n->else_node();
    if (n->id() < 0 || !t || !e) {
        os << "1 (node: " << n->mark_id() << ",index: " << n->index() << ")\n";
        return;
    }
    const String name = Name_var_by_id(n->id());
    // A node whose children are both the terminal prints as its bare name and stays unmarked, so
    // each appearance repeats it.
    if (t == terminal_ && e == terminal_) {
        os << name << " (node: " << n->mark_id() << ",index: " << n->index() << ")\n";
        return;
    }
    n->set_mark(1);
    os << "if " << name << " (node: " << n->mark_id() << ",index: " << n->index() << ")\n";
    Print_bdd_structure_loc(os, indent + 2, t);
    Chars(' ', indent, os);
    os << "else (not " << name << ")\n";
    // A complemented else edge wraps the else branch in not( ), six columns further in.
    if (n->else_link() == 1) {
        Print_bdd_structure_loc(os, indent + 2, e);
    } else {
        Chars(' ', indent + 2, os);
        os << "not(\n";
        Print_bdd_structure_loc(os, indent + 6, e);
        Chars(' ', indent + 2, os);
        os << "   )\n";
    }
}

// Same layout, but nodes are labeled by global_id and no marks are kept, so a shared node is
// printed again on each path that reaches it.
void bddpp_manager::Print_bdd_global_structure_loc(std::ostream& os, int indent, bdd_node* n) {
    if (!n)
        return;
    Chars(' ', indent, os);
    bdd_node* t = n->then_node();
    bdd_node* e = n->else_node();
    if (n->id() < 0 || !t || !e) {
        os << "1 (node: " << n->global_id() << ",index: " << n->index() << ")\n";
        return;
    }
    const String name = Name_var_by_id(n->id());
    if (t == terminal_ && e == terminal_) {
        os << name << " (node: " << n->global_id() << ",index: " << n->index() << ")\n";
        return;
    }
    os << "if " << name << " (node: " << n->global_id() << ",index: " << n->index() << ")\n";
    Print_bdd_global_structure_loc(os, indent + 2, t);
    Chars(' ', indent, os);
    os << "else (not " << name << ")\n";
    if (n->else_link() == 1) {
        Print_bdd_global_structure_loc(os, indent + 2, e);
    } else {
        Chars(' ', indent + 2, os);
        os << "not(\n";
        Print_bdd_global_structure_loc(os, indent + 6, e);
        Chars(' ', indent + 2, os);
        os << "   )\n";
    }
}
