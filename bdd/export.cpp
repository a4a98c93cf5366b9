// Generated code: gate-level evaluation (one assignment per node), two-level
// tables, truth tables.

#include <algorithm>
#include <ostream>
#include <vector>

#include "bdd/bddpp.h"
#include "util/string_convert.h"

namespace {

// How one gate-level dialect writes its lines.
struct gate_style {
    String terminal_start; // line start of the terminal's line
    String node_start;     // line start of every other line
    String array;          // node names: array and the global id, bracketed or not
    // Chooses the name form in node_name: true writes array[id], false writes array_id, where id
    // is the node's global id.
    bool brackets;
    String assign; // after the node's name
    // Text written after the assignment on the terminal's line; general_style makes it the
    // negation of its false text.
    String terminal_value;
    // or_op and and_op join the terms of a node's line, neg_open and neg_close wrap a negated
    // operand, pref and suff wrap each variable name, and line_end closes every line before its
    // newline.
    String or_op, and_op, neg_open, neg_close, pref, suff, line_end;

    String node_name(const bdd_node* n) const {
        const String id = long2S(n->global_id());
        return brackets ? array + "[" + id + "]" : array + "_" + id;
    }
};

// Both children are the terminal. write_gates writes such a node as the bare variable, which
// matches the projection node x ? 1 : not 1 that the manager makes for each variable.
bool has_terminal_children(const bdd_node* n, const bdd_node* one) {
    return n->then_node() == one && n->else_node() == one;
}

// Writes one assignment per node reachable from n, children before parent, so every name on the
// right of a line was assigned on an earlier line. The mark set on entry makes a shared node
// appear once. A null n writes nothing. Marks are left set, so nodes marked by this or an earlier
// walk are skipped and write nothing.
void write_gates(bddpp_manager& m, const gate_style& s, std::ostream& os, bdd_node* n) {
    if (n == nullptr || n->mark())
        return;
    n->set_mark(1);
    bdd_node* one = m.Bdd_node_one();
    if (n == one) {
        // The terminal is the constant true, written as the negated false text; e.g. neg_open "!",
        // false text "0" and an empty neg_close give !0.
        os << s.terminal_start << s.node_name(n) << s.assign << s.terminal_value << s.line_end
           << "\n";
        return;
    }
    // pref and suff wrap the variable's name on every line that names it.
    const String variable = s.pref + m.Name_var_by_id(n->id()) + s.suff;
    if (has_terminal_children(n, one)) {
        os << s.node_start << s.node_name(n) << s.assign << variable << s.line_end << "\n";
        return;
    }
    // Both children go first: this post-order keeps each definition ahead of its uses.
    write_gates(m, s, os, n->then_node());
    write_gates(m, s, os, n->else_node());
    // The line is the multiplexer var and then or not var and else, and the then edge is never
    // negated. E.g. the NuSMV style with net N and empty pref and suff gives, for node 7 on x with
    // then node 5 and a complemented else edge to node 3: N_7:= x & N_5 | !x & !N_3; which relies
    // on and binding tighter than or in the written language.
    os << s.node_start << s.node_name(n) << s.assign << variable << s.and_op
       << s.node_name(n->then_node()) << s.or_op << s.neg_open << variable << s.neg_close
       << s.and_op;
    // Only the else edge carries a complement, so only its operand may be wrapped in the negation.
    if (n->else_link() == -1)
        os << s.neg_open << s.node_name(n->else_node()) << s.neg_close;
    else
        os << s.node_name(n->else_node());
    os << s.line_end << "\n";
}

// The style shared by the four array and arrayless writers: "= " after the name, and the terminal
// valued as the negated false text.
gate_style general_style(const String& or_op, const String& and_op, const String& neg_open,
                         const String& neg_close, const String& pref, const String& suff,
                         const String& false_text, const String& line_end,
                         const String& terminal_start, const String& node_start,
                         const String& array, bool brackets) {
    return gate_style{.terminal_start = terminal_start,
                      .node_start = node_start,
                      .array = array,
                      .brackets = brackets,
                      .assign = "= ",
                      .terminal_value = neg_open + false_text + neg_close,
                      .or_op = or_op,
                      .and_op = and_op,
                      .neg_open = neg_open,
                      .neg_close = neg_close,
                      .pref = pref,
                      .suff = suff,
                      .line_end = line_end};
}

} // namespace

// ---- Gate-level evaluation code ----

void bddpp_manager::Print_node_for_eval(const String& or_op, const String& and_op,
                                        const String& neg_open, const String& neg_close,
                                        const String& pref, const String& suff,
                                        const String& false_text, const String& line_end,
                                        const String& indent, const String& array, std::ostream& os,
                                        bdd_node* n) {
    // indent starts both kinds of line; names are bracketed, as array[id].
    write_gates(*this,
                general_style(or_op, and_op, neg_open, neg_close, pref, suff, false_text, line_end,
                              indent, indent, array, true),
                os, n);
}

void bddpp_manager::Print_node_for_eval(const String& or_op, const String& and_op,
                                        const String& neg_open, const String& neg_close,
                                        const String& pref, const String& suff,
                                        const String& false_text, const String& line_end,
                                        const String& array, std::ostream& os, bdd_node* n) {
    // Without an indent, the terminal's line starts with three spaces and every other line with
    // two.
    write_gates(*this,
                general_style(or_op, and_op, neg_open, neg_close, pref, suff, false_text, line_end,
                              "   ", "  ", array, true),
                os, n);
}

void bddpp_manager::Print_node_for_eval_arrayless(const String& or_op, const String& and_op,
                                                  const String& neg_open, const String& neg_close,
                                                  const String& pref, const String& suff,
                                                  const String& false_text, const String& line_end,
                                                  const String& indent, const String& array,
                                                  std::ostream& os, bdd_node* n) {
    // As the bracketed form, but nodes are named array_id.
    write_gates(*this,
                general_style(or_op, and_op, neg_open, neg_close, pref, suff, false_text, line_end,
                              indent, indent, array, false),
                os, n);
}

void bddpp_manager::Print_node_for_eval_arrayless(const String& or_op, const String& and_op,
                                                  const String& neg_open, const String& neg_close,
                                                  const String& pref, const String& suff,
                                                  const String& false_text, const String& line_end,
                                                  const String& array, std::ostream& os,
                                                  bdd_node* n) {
    // Fixed starts of three and two spaces, with names array_id.
    write_gates(*this,
                general_style(or_op, and_op, neg_open, neg_close, pref, suff, false_text, line_end,
                              "   ", "  ", array, false),
                os, n);
}

void bddpp_manager::Print_node_for_eval_NUSMV(const String& pref, const String& suff,
                                              const String& line_start, const String& net,
                                              std::ostream& os, bdd_node* n) {
    // NuSMV assignments: ":= " after the name, the terminal as TRUE, negation as a "!" prefix and
    // ";" after each line; names are net_id.
    const gate_style s{.terminal_start = line_start,
                       .node_start = line_start,
                       .array = net,
                       .brackets = false,
                       .assign = ":= ",
                       .terminal_value = "TRUE",
                       .or_op = " | ",
                       .and_op = " & ",
                       .neg_open = "!",
                       .neg_close = "",
                       .pref = pref,
                       .suff = suff,
                       .line_end = ";"};
    write_gates(*this, s, os, n);
}

// VHDL signal assignments into array(id), in the same post-order with the same marks. Unlike
// write_gates, a projection node gets no line here, and a variable is read as its projection
// node's array entry, so those entries are driven only by Print_node_for_eval_VHDL_input lines.
void bddpp_manager::Print_node_for_eval_VHDL(const String& array, std::ostream& os, bdd_node* n) {
    if (n == nullptr || n->mark())
        return;
    n->set_mark(1);
    bdd_node* one = Bdd_node_one();
    auto name = [&](const bdd_node* k) { return array + "(" + long2S(k->global_id()) + ")"; };
    if (n == one) {
        os << "      " << name(n) << " <= '1';\n";
        return;
    }
    // Projection nodes are assigned by the input writer, not here; the mark set above still keeps
    // them from being visited again.
    if (has_terminal_children(n, one))
        return;
    Print_node_for_eval_VHDL(array, os, n->then_node());
    Print_node_for_eval_VHDL(array, os, n->else_node());
    // The variable is the array entry of its projection node, not the input's name.
    const String variable = name(variable_node(n->id()));
    os << "      " << name(n) << " <= (" << variable << " and " << name(n->then_node())
       << ") or (not " << variable << " and " << (n->else_link() == -1 ? "not " : "")
       << name(n->else_node()) << ");\n";
}

// Every variable id whose name equals name gets a line array(gid) <= pref name suff, so duplicate
// names give one line each. Marking the projection node makes later walks of
// Print_node_for_eval_VHDL skip it.
void bddpp_manager::Print_node_for_eval_VHDL_input(const String& pref, const String& suff,
                                                   const String& array, std::ostream& os,
                                                   const String& name) {
    for (long id = 0; id < variable_count(); ++id) {
        if (Name_var_by_id(id) != name)
            continue;
        bdd_node* n = variable_node(id);
        n->set_mark(1);
        os << "      " << array << "(" << n->global_id() << ") <= " << pref << name << suff
           << ";\n";
    }
}

// Drives '0' into the array entry of each variable with that name; it sets no marks.
void bddpp_manager::Print_node_for_eval_VHDL_reset_input(const String& array, std::ostream& os,
                                                         const String& name) {
    for (long id = 0; id < variable_count(); ++id)
        if (Name_var_by_id(id) == name)
            os << "      " << array << "(" << variable_node(id)->global_id() << ") <= '0';\n";
}

// BLIF logic: one .names table per node, named net_id, in post-order with marks.
void bddpp_manager::Print_node_for_eval_BLIF(const String& pref, const String& suff,
                                             const String& net, std::ostream& os, bdd_node* n) {
    if (n == nullptr || n->mark())
        return;
    n->set_mark(1);
    bdd_node* one = Bdd_node_one();
    auto name = [&](const bdd_node* k) { return net + "_" + long2S(k->global_id()); };
    if (n == one) {
        // A .names with no inputs and the single row 1 is the constant 1.
        os << ".names " << name(n) << "\n1\n\n";
        return;
    }
    const String variable = pref + Name_var_by_id(n->id()) + suff;
    if (has_terminal_children(n, one)) {
        // A buffer from the variable to the node.
        os << ".names " << variable << " " << name(n) << "\n1 1\n\n";
        return;
    }
    Print_node_for_eval_BLIF(pref, suff, net, os, n->then_node());
    Print_node_for_eval_BLIF(pref, suff, net, os, n->else_node());
    // The inputs are the variable, the then node and the else node. Row 11- sets the output when
    // the variable and the then node are 1; the second row covers variable 0 and needs the else
    // input at 1 on a normal edge and at 0 on a complemented one, e.g. else_link -1 gives 0-0 1.
    os << ".names " << variable << " " << name(n->then_node()) << " " << name(n->else_node()) << " "
       << name(n) << "\n11- 1\n0-" << (n->else_link() == 1 ? "1" : "0") << " 1\n\n";
}

// Sets used[g] to 1 for the global id g of every unmarked node reachable from n, so used needs an
// entry for each such id. Marks are set and not cleared.
void bdd_node::Lustre_writing_node_used(int* used, bdd_node* n) {
    // A null n starts from this node.
    if (n == nullptr)
        n = this;
    if (n->mark())
        return;
    n->set_mark(1);
    used[n->global_id()] = 1;
    // The terminal's id is negative, so the recursion stops there.
    if (n->id() >= 0) {
        Lustre_writing_node_used(used, n->then_node());
        Lustre_writing_node_used(used, n->else_node());
    }
}

// ---- Two-level tables ----

namespace {

// Separators for write_table: pref and suff wrap each column name, head_open and head_close
// enclose the header, col_sep follows each input value, row_sep ends every row but the last and
// last_end ends the last.
struct table_texts {
    String pref, suff, head_open, head_close, row_sep, last_end, col_sep;
};

// Columns are the variables f depends on, in index order; `column` writes the
// name of the variable at an index, `output` the output column's.
template <typename Column, typename Output>
void write_table(bddpp_manager& m, std::ostream& os, const bdd& f, const table_texts& t, int method,
                 Column column, Output output) {
    // Present_variables sets flags by variable index; the flagged indexes become the input
    // columns.
    std::vector<int> present(static_cast<size_t>(m.variable_count()) + 1, 0);
    m.Present_variables(f, present.data());
    std::vector<long> inputs;
    for (long i = 0; i < m.variable_count(); ++i)
        if (present[static_cast<size_t>(i)])
            inputs.push_back(i);

    // Header: each input column's name followed by a space, then the output column, then
    // head_close.
    os << t.head_open;
    for (long i : inputs) {
        os << t.pref;
        column(i);
        os << t.suff << " ";
    }
    os << t.pref;
    output();
    os << t.suff << t.head_close;

    // No input column means f depends on no variable: one row with its constant value.
    if (inputs.empty()) {
        os << (m.Bdd_is_one_tautologic(f) ? "1" : "0") << t.last_end;
        return;
    }
    std::list<bdd> cover;
    m.Bdd_sop(f, cover, method);
    // 2 stands for a variable that the cube leaves free, written as -. The values are reset before
    // each cube so that a literal of the previous cube does not carry over.
    std::vector<int> values(static_cast<size_t>(m.variable_count()), 2);
    size_t row = 0;
    for (const bdd& cube : cover) {
        std::fill(values.begin(), values.end(), 2);
        m.Bdd_to_literals(cube, values.data());
        for (long i : inputs) {
            const int v = values[static_cast<size_t>(i)];
            os << (v == 1 ? "1" : v == 0 ? "0" : "-") << t.col_sep;
        }
        // Every row has output 1, and only the last takes last_end, so an empty cover writes
        // neither rows nor last_end.
        os << " 1" << (++row == cover.size() ? t.last_end : t.row_sep);
    }
}

} // namespace

void bddpp_manager::PLA_print_pref_suff(std::ostream& os, const bdd& out, const bdd& f,
                                        const String& pref, const String& suff,
                                        const String& head_open, const String& head_close,
                                        const String& row_sep, const String& last_end,
                                        const String& col_sep, int method) {
    const table_texts t{pref, suff, head_open, head_close, row_sep, last_end, col_sep};
    write_table(
        *this, os, f, t, method, [&](long i) { os << Name_var_by_index(i); },
        [&] { os << Name_var_by_bdd(out); });
}

void bddpp_manager::BLIF_print(std::ostream& os, const bdd& out, const bdd& f, int method) {
    // E.g. inputs a, b, c and output y give the header .names  a b c y, and the cube a & !c the
    // row 1-0 1, with no separator between values.
    PLA_print_pref_suff(os, out, f, "", "", ".names  ", "\n", "\n", "\n", "", method);
}

void bddpp_manager::PLA_print_pref_suff_with_renaming(
    std::ostream& os, const bdd& out, const bdd& f, const String& pref, const String& suff,
    const String& head_open, const String& head_close, const String& row_sep,
    const String& last_end, const String& col_sep, int method, long* numbers) {
    const table_texts t{pref, suff, head_open, head_close, row_sep, last_end, col_sep};
    // Columns are numbered through numbers, indexed by variable index. The output column is the
    // number of out's top variable index, left empty when Bdd_if_index gives a negative index.
    write_table(
        *this, os, f, t, method, [&](long i) { os << numbers[i]; },
        [&] {
            const long index = Bdd_if_index(out);
            if (index >= 0)
                os << numbers[index];
        });
}

void bddpp_manager::LEC_print(std::ostream& os, long* numbers, const bdd& out, const bdd& f,
                              int method) {
    // E.g. inputs numbered 4 7 9 and output 12 give the header 4 7 9 12: and rows like 1 - 0  1,
    // with ; ending the last row.
    PLA_print_pref_suff_with_renaming(os, out, f, "", "", "", ":\n", ",\n", ";\n", " ", method,
                                      numbers);
}

// ---- Truth tables ----

void bddpp_manager::Truth_table(const bdd& f, int n, bdd* vars, char* out) {
    // n is kept within 0..30 so that 1 << n fits an int, and out of range writes nothing; out must
    // hold 2^n entries.
    if (n < 0 || n > 30)
        return;
    for (int i = 0; i < (1 << n); ++i) {
        bdd r = Bdd_reduce(f, Minterm(i, n, vars));
        // '?' when the reduction is not constant, as when f depends on variables outside vars.
        out[i] = Bdd_is_one_tautologic(r) ? '1' : Bdd_is_zero_tautologic(r) ? '0' : '?';
    }
}

void bddpp_manager::Bdd_truth_table(const bdd& f, int n, bdd* vars, bdd* out) {
    if (n < 0 || n > 30)
        return;
    // As Truth_table, but each entry is the reduced function itself.
    for (int i = 0; i < (1 << n); ++i)
        out[i] = Bdd_reduce(f, Minterm(i, n, vars));
}
