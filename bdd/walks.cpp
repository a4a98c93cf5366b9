#include <algorithm>
#include <ostream>
#include <unordered_set>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/detail/manager_parts.h"
#include "util/diagnostics.h"

// Walks keep their own visited sets rather than the node marks, which belong
// to the callers' numbering walks, so each node is seen once.

void bddpp_manager::support_ids(bdd_node* root, std::vector<long>& ids) {
    std::unordered_set<bdd_node*> seen;
    std::vector<bdd_node*> todo{root};
    while (!todo.empty()) {
        bdd_node* n = todo.back();
        todo.pop_back();
        if (!n || n->id_ < 0 || !seen.insert(n).second)
            continue;
        ids.push_back(n->id_);
        todo.push_back(n->then_);
        todo.push_back(n->else_);
    }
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

std::set<long> bddpp_manager::set_of_index_depend_on(const bdd& f) {
    std::set<long> indices;
    for (long id : set_of_id_depend_on(f))
        indices.insert(index_of_id(id));
    return indices;
}

void bddpp_manager::Present_variables(const bdd& f, int* present) {
    if (!present)
        return;
    std::fill(present, present + var_count_, 0);
    for (long index : set_of_index_depend_on(f))
        if (index >= 0)
            present[index] = 1;
}

int bddpp_manager::Bdd_node_depends_on(bdd_node* f, bdd_node* v) {
    if (!f || !v || f->manager_ != this || v->manager_ != this) {
        diagnostics() << "Error in bddpp_manager::Bdd_node_depends_on():  bad Bdd manager or "
                         "bdd(s) not initialized!\n"
                      << std::flush;
        return 0;
    }
    if (v->id_ < 0 || v->id_ >= var_count_ || f->id_ < 0)
        return 0;
    // Below the variable's level it can no longer appear.
    const long target = level(v);
    std::unordered_set<bdd_node*> seen;
    std::vector<bdd_node*> todo{f};
    while (!todo.empty()) {
        bdd_node* n = todo.back();
        todo.pop_back();
        if (n->id_ < 0 || n->id_ >= var_count_)
            continue;
        if (n->id_ == v->id_)
            return 1;
        if (level(n) > target || !seen.insert(n).second)
            continue;
        todo.push_back(n->then_);
        todo.push_back(n->else_);
    }
    return 0;
}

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
    std::unordered_set<bdd_node*> seen;
    std::vector<bdd_node*> todo{root};
    while (!todo.empty()) {
        bdd_node* n = todo.back();
        todo.pop_back();
        if (!n || !seen.insert(n).second)
            continue;
        n->mark_ = 0;
        if (n->manager_ && n->id_ >= 0) {
            todo.push_back(n->then_);
            todo.push_back(n->else_);
        }
    }
}

void bddpp_manager::Bdd_clear_marks(bdd& f) {
    Bdd_clear_marks(f.node());
}

void bddpp_manager::Bdd_global_clear_marks() {
    terminal_->mark_ = 0;
    for (bdd_node* head : buckets_)
        for (bdd_node* n = head; n; n = n->next_)
            n->mark_ = 0;
}

long bddpp_manager::Bdd_incremental_id(bdd_node* n, long next) {
    if (!n) {
        diagnostics() << "Warning: call bddpp_manager::Bdd_incremental_id() with null "
                         "reference!\n"
                      << std::flush;
        return next;
    }
    if (n->mark_)
        return next;
    n->mark_ = 1;
    n->mark_id_ = next;
    if (n->id_ < 0 || !n->then_ || !n->else_)
        return next + 1;
    long after_then = Bdd_incremental_id(n->then_, next + 1);
    return Bdd_incremental_id(n->else_, after_then);
}

long bddpp_manager::Bdd_node_size(bdd_node* n) {
    Bdd_clear_marks(n);
    return Bdd_incremental_id(n, 0);
}

long bddpp_manager::Bdd_size(const bdd& f) {
    return Bdd_node_size(f.node());
}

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
        if (n->manager_ != this)
            return 0;
        if (n->id_ == -1)
            continue;
        if (n->id_ < 0 || n->id_ >= var_count_ || !n->then_ || !n->else_ || n->then_ == n ||
            n->else_ == n)
            return 0;
        // The children's global ids make the node's key (its signature).
        if (n->then_->global_id_ < 0 || n->else_->global_id_ < 0)
            return 0;
        for (bdd_node* child : {n->then_, n->else_}) {
            if (child->id_ == -1)
                continue;
            if (child->id_ < 0 || child->id_ >= var_count_ || level(child) <= level(n))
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
    if (n->mark_) {
        os << "already found node: " << n->mark_id_ << "\n";
        return;
    }
    if (n->id_ < 0 || !n->then_ || !n->else_) {
        os << "1 (node: " << n->mark_id_ << ",index: " << n->index() << ")\n";
        return;
    }
    const String name = Name_var_by_id(n->id_);
    if (n->then_ == terminal_ && n->else_ == terminal_) {
        os << name << " (node: " << n->mark_id_ << ",index: " << n->index() << ")\n";
        return;
    }
    n->mark_ = 1;
    os << "if " << name << " (node: " << n->mark_id_ << ",index: " << n->index() << ")\n";
    Print_bdd_structure_loc(os, indent + 2, n->then_);
    Chars(' ', indent, os);
    os << "else (not " << name << ")\n";
    if (n->else_link_ == 1) {
        Print_bdd_structure_loc(os, indent + 2, n->else_);
    } else {
        Chars(' ', indent + 2, os);
        os << "not(\n";
        Print_bdd_structure_loc(os, indent + 6, n->else_);
        Chars(' ', indent + 2, os);
        os << "   )\n";
    }
}

void bddpp_manager::Print_bdd_global_structure_loc(std::ostream& os, int indent, bdd_node* n) {
    if (!n)
        return;
    Chars(' ', indent, os);
    if (n->id_ < 0 || !n->then_ || !n->else_) {
        os << "1 (node: " << n->global_id_ << ",index: " << n->index() << ")\n";
        return;
    }
    const String name = Name_var_by_id(n->id_);
    if (n->then_ == terminal_ && n->else_ == terminal_) {
        os << name << " (node: " << n->global_id_ << ",index: " << n->index() << ")\n";
        return;
    }
    os << "if " << name << " (node: " << n->global_id_ << ",index: " << n->index() << ")\n";
    Print_bdd_global_structure_loc(os, indent + 2, n->then_);
    Chars(' ', indent, os);
    os << "else (not " << name << ")\n";
    if (n->else_link_ == 1) {
        Print_bdd_global_structure_loc(os, indent + 2, n->else_);
    } else {
        Chars(' ', indent + 2, os);
        os << "not(\n";
        Print_bdd_global_structure_loc(os, indent + 6, n->else_);
        Chars(' ', indent + 2, os);
        os << "   )\n";
    }
}
