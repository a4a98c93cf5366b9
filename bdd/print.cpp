// Text printers: products and sums of products, numbered products, structure
// dumps, the fixed-point report.

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/detail/fatal.h"
#include "bdd/detail/primes.h"
#include "util/diagnostics.h"
#include "util/string_case.h"
#include "util/string_convert.h"

namespace {

// The cube's literal array by variable index: 1, 0, or 2 where absent.
std::vector<int> cube_literals(bddpp_manager& m, const bdd& cube) {
    // Every slot starts at 2, so variables outside the cube read as absent. With no variables the
    // call is skipped and the array stays empty.
    std::vector<int> values(static_cast<size_t>(m.variable_count()), 2);
    if (!values.empty())
        m.Bdd_to_literals(cube, values.data());
    return values;
}

// Writes the product with each literal's variable given by `variable(index)`.
template <typename Variable>
void write_product(bddpp_manager& m, std::ostream& os, const char* and_sep, const char* neg_open,
                   const char* neg_close, const bdd& cube, Variable variable) {
    // Constants are answered here because Bdd_node_to_literals stops the program on the constant
    // one, and the constant zero would yield an all-absent array and print nothing.
    if (m.Bdd_is_zero_tautologic(cube)) {
        os << "0";
        return;
    }
    if (m.Bdd_is_one_tautologic(cube)) {
        os << "1";
        return;
    }
    std::vector<int> values = cube_literals(m, cube);
    bool first = true;
    // Literals come out in variable-index order. For values {1, 2, 0} with names a, b, c, and_sep
    // "." and neg_open "!", the text is a.!c.
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] != 0 && values[i] != 1)
            continue;
        if (!first)
            os << and_sep;
        first = false;
        if (values[i] == 0)
            os << neg_open;
        // The callback writes only the name. The negation brackets stay here, so every naming
        // style shares them.
        variable(static_cast<long>(i));
        if (values[i] == 0)
            os << neg_close;
    }
}

// Dump lines use -3 for a missing child. Any other child shows the number given by the last
// numbering walk.
long node_number(bdd_node* n) {
    return n == nullptr ? -3 : n->mark_id();
}

// The node walk shared by the node-list dumps: depth first, then side first,
// each node once (marks set by the numbering walk are cleared first).
template <typename Visit> void visit_nodes(bdd_node* n, Visit& visit) {
    // The mark doubles as the visited flag, so a node shared by several parents is listed once.
    // The terminal has a negative id: it is listed but never expanded.
    if (n == nullptr || n->mark())
        return;
    n->set_mark(1);
    visit(n);
    if (n->id() >= 0) {
        visit_nodes(n->then_node(), visit);
        visit_nodes(n->else_node(), visit);
    }
}

} // namespace

// ---- Products and sums of products ----

String bddpp_manager::Print_product_to_String_pref_suff(const char* and_sep, const char* neg_open,
                                                        const char* neg_close, const bdd& cube,
                                                        const char* pref, const char* suff) {
    // Each variable name is wrapped in pref and suff, so pref "s_" with an empty suff gives
    // s_a.!s_c.
    std::ostringstream os;
    write_product(*this, os, and_sep, neg_open, neg_close, cube,
                  [&](long i) { os << pref << Name_var_by_index(i) << suff; });
    return os.str();
}

String bddpp_manager::Print_sop_to_String_pref_suff(const char* or_sep, const char* and_sep,
                                                    const char* neg_open, const char* neg_close,
                                                    const bdd& f, const char* pref,
                                                    const char* suff, int method) {
    std::list<bdd> cover;
    Bdd_sop(f, cover, method);
    if (cover.empty())
        return "0";
    String text;
    bool first = true;
    for (const bdd& cube : cover) {
        if (!first)
            text += or_sep;
        first = false;
        // Each product goes through the string builder, so constant cubes become 1 and 0 here as
        // well.
        text += Print_product_to_String_pref_suff(and_sep, neg_open, neg_close, cube, pref, suff);
    }
    return text;
}

void bddpp_manager::Print_sop_bounded(const char* or_sep, const char* and_sep, const char* neg_open,
                                      const char* neg_close, std::ostream& os, const bdd& f,
                                      int method, long limit, const char* left_out_open) {
    // A limit below 1 still shows one product, so the output is never only the left-out note.
    const std::size_t shown = limit < 1 ? 1 : static_cast<std::size_t>(limit);
    // cover.first holds at most shown products. cover.total is the full product count, compared
    // with exceeds and printed through decimal.
    const bdd_detail::bounded_cover cover = bdd_detail::cover_at_most(*this, f, method, shown);
    if (cover.first.empty()) {
        os << "0";
        return;
    }
    bool first = true;
    for (const bdd& cube : cover.first) {
        if (!first)
            os << or_sep;
        first = false;
        write_product(*this, os, and_sep, neg_open, neg_close, cube,
                      [&](long i) { os << Name_var_by_index(i); });
    }
    // The note follows only when products were dropped. With ten in total and three shown, it
    // writes left_out_open and then "7 more products left out".
    if (cover.total.exceeds(cover.first.size()))
        os << left_out_open << cover.total.minus(cover.first.size()).decimal()
           << " more products left out";
}

String bddpp_manager::Print_sop_to_String_bounded(const char* or_sep, const char* and_sep,
                                                  const char* neg_open, const char* neg_close,
                                                  const bdd& f, int method, long limit,
                                                  const char* left_out_open) {
    std::ostringstream os;
    Print_sop_bounded(or_sep, and_sep, neg_open, neg_close, os, f, method, limit, left_out_open);
    return os.str();
}

long bddpp_manager::Bdd_sop_size_at_most(const bdd& f, int method, long limit) {
    // A negative limit can never be met, so the answer is -1 at once.
    if (limit < 0)
        return -1;
    // Only the total matters here, so a single product is requested.
    const bdd_detail::bounded_cover cover = bdd_detail::cover_at_most(*this, f, method, 1);
    if (cover.total.exceeds(static_cast<std::uint64_t>(limit)))
        return -1;
    // The count is at most limit here, so its decimal text fits back into a long. So -1 means over
    // the limit, and any other value is the exact count.
    return static_cast<long>(std::stoull(cover.total.decimal()));
}

void bddpp_manager::Print_product(const char* and_sep, const char* neg_open, const char* neg_close,
                                  std::ostream& os, const bdd& cube) {
    os << Print_product_to_String_pref_suff(and_sep, neg_open, neg_close, cube, "", "");
}

void bddpp_manager::Print_product_pref_suff(const char* and_sep, const char* neg_open,
                                            const char* neg_close, std::ostream& os,
                                            const bdd& cube, const char* pref, const char* suff) {
    os << Print_product_to_String_pref_suff(and_sep, neg_open, neg_close, cube, pref, suff);
}

String bddpp_manager::Print_product_to_String(const char* and_sep, const char* neg_open,
                                              const char* neg_close, const bdd& cube) {
    return Print_product_to_String_pref_suff(and_sep, neg_open, neg_close, cube, "", "");
}

// The stream and plain-string forms all pass an empty prefix and suffix to the string builders, so
// they print the same text.
void bddpp_manager::Print_sop(const char* or_sep, const char* and_sep, const char* neg_open,
                              const char* neg_close, std::ostream& os, const bdd& f, int method) {
    os << Print_sop_to_String_pref_suff(or_sep, and_sep, neg_open, neg_close, f, "", "", method);
}

void bddpp_manager::Print_sop_pref_suff(const char* or_sep, const char* and_sep,
                                        const char* neg_open, const char* neg_close,
                                        std::ostream& os, const bdd& f, const char* pref,
                                        const char* suff, int method) {
    os << Print_sop_to_String_pref_suff(or_sep, and_sep, neg_open, neg_close, f, pref, suff,
                                        method);
}

String bddpp_manager::Print_sop_to_String(const char* or_sep, const char* and_sep,
                                          const char* neg_open, const char* neg_close, const bdd& f,
                                          int method) {
    return Print_sop_to_String_pref_suff(or_sep, and_sep, neg_open, neg_close, f, "", "", method);
}

// Constants get the keywords tick and not tick instead of 1 and 0. Other functions are written
// with or, and, and a prefix not.
String bddpp_manager::Print_sop_to_ESTEREL_String(const bdd& f, int method) {
    if (Bdd_is_zero_tautologic(f))
        return "not tick";
    if (Bdd_is_one_tautologic(f))
        return "tick";
    return Print_sop_to_String(" or ", " and ", "not ", "", f, method);
}

String bddpp_manager::Print_sop_to_VHDL_String(const bdd& f, int method) {
    if (Bdd_is_zero_tautologic(f))
        return "'0'";
    if (Bdd_is_one_tautologic(f))
        return "'1'";
    // Products are joined by ") or (", so only the outer parentheses are missing. "a and b) or
    // (not c" becomes "(a and b) or (not c)", while a single product has no separator and stays
    // bare.
    String text = Print_sop_to_String(") or (", " and ", "not ", "", f, method);
    if (contains(text, ") or ("))
        return "(" + text + ")";
    return text;
}

void Print_debug_bdd(std::ostream& os, const bdd& f) {
    // A handle with no manager prints nothing. The + . ! style and method 0 are fixed.
    if (f.manager_ref() != nullptr)
        f.manager_ref()->Print_sop(" + ", " . ", "!", "", os, f, 0);
}

void bddpp_manager::debug_variables(std::ostream& os) {
    for (long i = 0; i < variable_count(); ++i) {
        // Each line shows a variable, an arrow and its association, or NULL where no association
        // node is stored.
        Print_sop(" or ", " and ", "not ", "", os, Bdd_var_by_index(i), 1);
        os << " --> ";
        bdd a = association(i);
        if (a.node() == nullptr)
            os << "NULL";
        else
            Print_sop(" or ", " and ", "not ", "", os, a, 1);
        os << "\n";
    }
}

// ---- Numbered and array-element products ----

void bddpp_manager::Print_cat_product(const char* and_sep, const char* neg_open,
                                      const char* neg_close, std::ostream& os, const bdd& cube,
                                      const String& array) {
    // Variables are named by position, so index 3 of array x is written x[3].
    write_product(*this, os, and_sep, neg_open, neg_close, cube,
                  [&](long i) { os << array << "[" << i << "]"; });
}

// This is the same cover walk as the string sop printer, but each product is written straight to
// the stream with array-element names.
void bddpp_manager::Print_cat_sop(const char* or_sep, const char* and_sep, const char* neg_open,
                                  const char* neg_close, std::ostream& os, const bdd& f,
                                  const String& array, int method) {
    std::list<bdd> cover;
    Bdd_sop(f, cover, method);
    if (cover.empty()) {
        os << "0";
        return;
    }
    bool first = true;
    for (const bdd& cube : cover) {
        if (!first)
            os << or_sep;
        first = false;
        Print_cat_product(and_sep, neg_open, neg_close, os, cube, array);
    }
}

// Each present literal is printed as a number derived from codes, comma-separated, instead of a
// name.
void bddpp_manager::Print_cat_product(std::ostream& os, const bdd& cube,
                                      const std::map<long, int>& codes, int offset,
                                      bool shift_positive) {
    if (Bdd_is_zero_tautologic(cube)) {
        os << "0";
        return;
    }
    if (Bdd_is_one_tautologic(cube)) {
        os << "1";
        return;
    }
    std::vector<int> values = cube_literals(*this, cube);
    bool first = true;
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] != 0 && values[i] != 1)
            continue;
        auto code = codes.find(static_cast<long>(i));
        // Every literal of the cube must have an entry in codes; a missing index stops the
        // program.
        if (code == codes.end()) {
            walkforge::diagnostics() << "****error:print_cat_product:" << i << " is not a valid index \n";
            bdd_detail::fatal_exit();
        }
        // 64-bit arithmetic: codes and offsets near the int limits must not overflow.
        const long long c = code->second;
        long long written;
        // With c = 10 and offset = 3, a positive literal writes 16 when shift_positive is set and
        // 10 otherwise, and a negative literal writes 7. With c = 2 a negative literal writes 5,
        // since offset is not below c.
        if (values[i] == 1)
            written = shift_positive ? c + 2LL * offset : c;
        else
            written = offset < c ? c - offset : c + offset;
        if (!first)
            os << ",";
        first = false;
        os << written;
    }
}

String bdd::vhdl_node_name(const String& array) const {
    // A complemented handle is prefixed with "not ", so global id 5 under array n reads "not
    // n(5)". A null node gives -3.
    String name = link_ == -1 ? "not " : "";
    return name + array + "(" + long2S(node_ == nullptr ? -3 : node_->global_id()) + ")";
}

// ---- Structure dumps ----

void bddpp_manager::Chars(char c, int n, FILE* file) {
    // A count of zero or below writes nothing.
    for (int i = 0; i < n; ++i)
        std::fputc(c, file);
}

void bddpp_manager::Print_bdd_structure(FILE* file, const bdd& f) {
    if (f.node() == nullptr)
        return;
    // Marks are cleared, the nodes are numbered from 0, and the marks are cleared again. During
    // printing, a mark then means the node was already expanded.
    Bdd_clear_marks(f.node());
    Bdd_incremental_id(f.node(), 0);
    Bdd_clear_marks(f.node());
    // A complemented root is wrapped in not( ... ) with its body indented five spaces.
    if (f.link_type() == -1) {
        std::fputs("not(\n", file);
        Print_bdd_structure_loc(file, 5, f.node());
        std::fputs("   )\n", file);
    } else {
        Print_bdd_structure_loc(file, 0, f.node());
    }
}

void bddpp_manager::Print_bdd_structure_loc(FILE* file, int indent, bdd_node* n) {
    if (n == nullptr)
        return;
    Chars(' ', indent, file);
    // A node already expanded is shown by its number only, so a shared subgraph is written out
    // once.
    if (n->mark()) {
        std::fprintf(file, "already found node: %ld\n", n->mark_id());
        return;
    }
    // The terminal is printed as 1; zero shows up only as a not( wrapper around a complemented
    // edge.
    if (n->id() < 0) {
        std::fprintf(file, "1 (node: %ld,index: %ld)\n", n->mark_id(), n->index());
        return;
    }
    const String name = Name_var_by_id(n->id());
    // A node whose two children are both the one node is written on one line by its variable name.
    // It is not marked, so it may appear again.
    if (n->then_node() == Bdd_node_one() && n->else_node() == Bdd_node_one()) {
        std::fprintf(file, "%s (node: %ld,index: %ld)\n", name.c_str(), n->mark_id(), n->index());
        return;
    }
    // The mark is set before the children are walked, so any later path reaching this node prints
    // a reference.
    n->set_mark(1);
    std::fprintf(file, "if %s", name.c_str());
    std::fprintf(file, " (node: %ld,index: %ld)\n", n->mark_id(), n->index());
    Print_bdd_structure_loc(file, indent + 2, n->then_node());
    Chars(' ', indent, file);
    std::fprintf(file, "else (not %s)\n", name.c_str());
    // An else_link of 1 is a plain edge. Otherwise the else child is printed inside not( ... ),
    // six spaces further in.
    if (n->else_link() == 1) {
        Print_bdd_structure_loc(file, indent + 2, n->else_node());
    } else {
        Chars(' ', indent + 2, file);
        std::fputs("not(\n", file);
        Print_bdd_structure_loc(file, indent + 6, n->else_node());
        Chars(' ', indent + 2, file);
        std::fputs("   )\n", file);
    }
}

// Unlike the indexed dump, this one neither reads nor sets marks, so a shared node is expanded at
// every occurrence. It shows global ids instead of indices.
void bddpp_manager::Print_bdd_global_structure_loc(FILE* file, int indent, bdd_node* n) {
    if (n == nullptr)
        return;
    Chars(' ', indent, file);
    if (n->id() < 0) {
        std::fprintf(file, "1 (node: %ld,global index: %ld)\n", n->mark_id(), n->global_id());
        return;
    }
    const String name = Name_var_by_id(n->id());
    if (n->then_node() == Bdd_node_one() && n->else_node() == Bdd_node_one()) {
        std::fprintf(file, "%s (node: %ld,global index: %ld)\n", name.c_str(), n->mark_id(),
                     n->global_id());
        return;
    }
    std::fprintf(file, "if %s", name.c_str());
    std::fprintf(file, " (node: %ld,global index: %ld)\n", n->mark_id(), n->global_id());
    Print_bdd_global_structure_loc(file, indent + 2, n->then_node());
    Chars(' ', indent, file);
    std::fprintf(file, "else (not %s)\n", name.c_str());
    if (n->else_link() == 1) {
        Print_bdd_global_structure_loc(file, indent + 2, n->else_node());
    } else {
        Chars(' ', indent + 2, file);
        std::fputs("not(\n", file);
        Print_bdd_global_structure_loc(file, indent + 6, n->else_node());
        Chars(' ', indent + 2, file);
        std::fputs("   )\n", file);
    }
}

void bddpp_manager::Print_bdd_node(std::ostream& os, bdd_node* n) {
    if (n == nullptr)
        return;
    // One line per node: number, index, then-child number, else-child number and else_link, as in
    // 4: 2:5:-3,-1.
    os << n->mark_id() << ": " << n->index() << ":" << node_number(n->then_node()) << ":"
       << node_number(n->else_node()) << "," << n->else_link() << "\n";
}

void Print_bdd_node(std::ostream& os, bdd_node* n) {
    // Forwards to the node's own manager; a node without one prints nothing.
    if (n != nullptr && n->manager_ref() != nullptr)
        n->manager_ref()->Print_bdd_node(os, n);
}

void bddpp_manager::Print_bdd_node_with_adress(std::ostream& os, bdd_node* n) {
    if (n == nullptr)
        return;
    // A null child prints -3, as in the numbered dump; any other child prints its address.
    auto address = [&](bdd_node* child) {
        if (child == nullptr)
            os << -3;
        else
            os << static_cast<const void*>(child);
    };
    os << static_cast<const void*>(n) << ": " << n->index() << ":";
    address(n->then_node());
    os << ":";
    address(n->else_node());
    os << "," << n->else_link() << "\n";
}

void bddpp_manager::Print_bdd_node(std::ostream& os, bdd_node* n, long* map) {
    if (n == nullptr)
        return;
    const long index = n->index();
    // map renames non-negative indices. The terminal's negative index, and every index when map is
    // null, are printed unchanged.
    os << n->mark_id() << ": " << (index >= 0 && map != nullptr ? map[index] : index) << ":"
       << node_number(n->then_node()) << ":" << node_number(n->else_node()) << "," << n->else_link()
       << "\n";
}

void bddpp_manager::Print_bdd_by_nodes_list(std::ostream& os, const bdd& f) {
    if (f.node() == nullptr)
        return;
    Bdd_clear_marks(f.node());
    // Numbering starts at 0, so the returned next number equals the node count shown in the
    // header.
    const long count = Bdd_incremental_id(f.node(), 0);
    Bdd_clear_marks(f.node());
    os << "nombre de noeud trouves: " << count << "\n";
    auto line = [&](bdd_node* n) { Print_bdd_node(os, n); };
    visit_nodes(f.node(), line);
}

void bddpp_manager::Print_bdd_by_nodes_list(std::ostream& os, const bdd& f, long* map) {
    if (f.node() == nullptr)
        return;
    Bdd_clear_marks(f.node());
    Bdd_incremental_id(f.node(), 0);
    Bdd_clear_marks(f.node());
    auto line = [&](bdd_node* n) { Print_bdd_node(os, n, map); };
    visit_nodes(f.node(), line);
}

namespace {

// Numbers every node of every function in one sequence and leaves the marks
// clear for the printing walk; returns the node count.
long number_all(bddpp_manager& m, const std::list<bdd>& functions) {
    for (const bdd& f : functions)
        if (f.node() != nullptr)
            m.Bdd_clear_marks(f.node());
    // Numbering continues from where the previous function ended. Marks left by earlier functions
    // stay in place while later ones are numbered.
    long next = 0;
    for (const bdd& f : functions)
        if (f.node() != nullptr)
            next = m.Bdd_incremental_id(f.node(), next);
    for (const bdd& f : functions)
        if (f.node() != nullptr)
            m.Bdd_clear_marks(f.node());
    // The returned value is the next free number, which is the node count across all functions.
    return next;
}

} // namespace

void bddpp_manager::Print_bdds_list_by_nodes_list(std::ostream& os,
                                                  const std::list<bdd>& functions) {
    number_all(*this, functions);
    os << "bdd_vars: \n";
    // Variable names are listed by id, comma-separated, before the node lines.
    for (long id = 0; id < variable_count(); ++id) {
        if (id > 0)
            os << ",";
        os << Name_var_by_id(id);
    }
    os << ";\nbdd_nodes: \n";
    auto line = [&](bdd_node* n) { Print_bdd_node(os, n); };
    // Marks are not reset between functions, so a node already listed for an earlier function is
    // not listed again.
    for (const bdd& f : functions)
        visit_nodes(f.node(), line);
}

void bddpp_manager::Print_bdds_list_by_nodes_list(std::ostream& os, const std::list<bdd>& functions,
                                                  long* map) {
    // This form writes the node count as its header instead of the variable list.
    os << number_all(*this, functions) << "\n";
    auto line = [&](bdd_node* n) { Print_bdd_node(os, n, map); };
    for (const bdd& f : functions)
        visit_nodes(f.node(), line);
}

void Tdd::Print_bdd_structure(std::ostream& os, int indent) {
    if (manager_ == nullptr || function_.node() == nullptr)
        return;
    bddpp_manager::Chars(' ', indent, os);
    // A node without a then_ child is a leaf: 1 when its function is constant one, 0 otherwise.
    if (!then_) {
        os << (manager_->Bdd_is_one_tautologic(function_) ? "1" : "0") << "\n";
        return;
    }
    // An inner node prints three subtrees, for the then branch, the else branch and the dont care
    // branch, each two spaces deeper.
    const String name = manager_->Name_var_by_bdd(function_);
    os << "if " << name << "\n";
    then_->Print_bdd_structure(os, indent + 2);
    bddpp_manager::Chars(' ', indent, os);
    os << "else if !" << name << "\n";
    else_->Print_bdd_structure(os, indent + 2);
    bddpp_manager::Chars(' ', indent, os);
    os << "dont care " << name << "\n";
    both_->Print_bdd_structure(os, indent + 2);
}

// ---- Fixed points ----

void bddpp_manager::Print_Fixes_Points(std::ostream& os, const bdd& f) {
    // Products are joined by +, literals by ".", and a negated literal gets a trailing quote, as
    // in a.b' + c.
    auto sum = [&](const bdd& g) { return Print_sop_to_String(" + ", ".", "", "'", g, 1); };
    int cycle = -1;
    // cycle stays -1 unless following the associations meets a variable whose association depends
    // on itself. It then holds that variable's index.
    bdd a = Bdd_follow_assoc(f, &cycle);
    if (cycle == -1) {
        // The line is named after f when f is a variable, "f" otherwise.
        os << (Bdd_is_var(f) ? Name_var_by_bdd(f) : String("f")) << " = " << sum(a) << "\n";
        return;
    }
    const bdd x = Bdd_var_by_index(cycle);
    const String name = Name_var_by_index(cycle);
    // a0 and a1 are the followed function with the cyclic variable set to 0 and to 1.
    const bdd a0 = Bdd_reduce(a, Bdd_not(x));
    const bdd a1 = Bdd_reduce(a, x);
    // u covers the assignments where x = 0 yields 1 and x = 1 yields 0, so x flips on every step.
    // When u is empty, both cofactors are reported as the two stable values.
    const bdd u = Bdd_and(a0, Bdd_not(a1));
    os << "\n";
    if (Bdd_is_zero_tautologic(u)) {
        os << "  ==> two stability points : " << name << "'= " << sum(a0) << ", " << name
           << "''= " << sum(a1);
    } else {
        // Otherwise the flipping region is printed, together with its complement as the region
        // where the value settles.
        os << "  ==> oscillation on " << name << "  for " << sum(u) << "\n";
        os << "  ==> stabilisation when " << name << " = " << sum(Bdd_not(u)) << "\n";
    }
}
