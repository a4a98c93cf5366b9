#pragma once
/// Reduced ordered binary decision diagrams with complement marks on else
/// edges, over named variables whose order grows by insertion.
///
/// A `bddpp_manager` owns the variables, the order, the unique nodes and the
/// reference counts; a `bdd` is a counted handle (node plus link type +1 or
/// -1) that must not outlive its manager. Diagrams are canonical, so equal
/// handles of one manager denote equal functions. Nodes whose count falls to
/// zero stay in the table, and keep serving lookups, until `Bdd_gc`.
///
/// Misuse is reported on the diagnostics stream with a neutral result (false,
/// -3, 0 or an empty handle); misuse the package cannot continue from ends the
/// process with status 1.

#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "bdd/detail/node_store.h"
#include "util/Stringpp.h"

class bddpp_manager;
class bdd;

/// One decision node. Owned by its manager: operations hand out pointers that
/// stay valid until `Bdd_gc` frees the node (refs 0) or the manager dies.
///
/// The manager's nodes sit in its node store. A node made with a public
/// constructor is a separate object whose fields live in a slot of its
/// manager's store (or in the object itself without a manager); the
/// accessors hide the difference.
class bdd_node : private bdd_detail::node_fields {
  public:
    /// A node of no manager: id -3, signature -3, no children.
    bdd_node();
    /// Stores its arguments; a non-terminal node of a given manager enters
    /// that manager's node table (`Map_integrate`).
    bdd_node(bddpp_manager* manager, long global_id, long id, int refs, int else_link,
             bdd_node* then_node, bdd_node* else_node);
    /// A non-terminal node gives back the references it holds on its children.
    ~bdd_node();
    bdd_node(const bdd_node&) = delete;
    bdd_node& operator=(const bdd_node&) = delete;

    /// Same variable id, else link and children.
    bool operator==(const bdd_node& other) const;

    /// Owning manager; null for a default-constructed node.
    bddpp_manager* manager_ref() const;
    /// Variable id tested; -1 for the terminal, -3 for a default-constructed node.
    long id() const;
    /// Creation number, unique in the manager and never reused.
    long global_id() const;
    /// Handles and parent nodes pointing here.
    int refs() const;
    /// Link type of the else edge (+1 or -1); the then edge is always normal.
    int else_link() const;
    /// Child taken when the variable is 1 (null for the terminal).
    bdd_node* then_node() const;
    /// Child taken when the variable is 0 (null for the terminal).
    bdd_node* else_node() const;
    /// Visited flag of the walks (0 or 1).
    int mark() const;
    void set_mark(int mark);
    /// Number given by the numbering walk (`Bdd_incremental_id`).
    long mark_id() const;
    void set_mark_id(long mark_id);
    /// Position of the node's variable in the order: -3 without manager, the id
    /// itself when negative (-1 for the terminal).
    long index() const;
    /// The 64-bit signature of the node's fields (see `bdd_node_signature`).
    std::int64_t signature() const;
    /// Ids of the variables the node depends on, computed by a walk.
    std::set<long> support() const;
    /// Takes or gives back one reference by hand (handles do it themselves).
    void inc_refs();
    void dec_refs();

    // ---- Printing and export (bdd/print.cpp, bdd/export.cpp) ----

    /// Marks every node reachable from n (this node when n is null) and sets
    /// used[global id] for each.
    void Lustre_writing_node_used(int* used, bdd_node* n);

  private:
    friend class bddpp_manager;
    friend class bdd;
    struct box;
    struct store_tag {};
    /// A slot of a manager's store, filled in by the manager.
    explicit bdd_node(store_tag) {}

    box* boxed() const;
    /// The slot holding this node's fields (itself, or its box's slot); null
    /// for a node without manager.
    bdd_node* fields() const;
    /// Gives back one reference; a node left without any becomes a candidate
    /// for the next collection.
    static void release(bdd_node* n);
};

/// The node key as one 64-bit value: variable id in bits 41 to 63, then
/// node's global id in bits 21 to 40, else node's in 1 to 20, bit 0 set for a
/// normal else link; the id itself for -1 and -3. Ends the process when a
/// child has a negative global id. The table does not use it as its key.
std::int64_t bdd_node_signature(long id, int else_link, bdd_node* then_node, bdd_node* else_node);

/// A function: a node of a manager and a link type (+1 the node's function,
/// -1 its complement, 0 for an empty handle). Copies count as references.
class bdd {
  public:
    /// The empty handle.
    bdd() = default;
    bdd(bddpp_manager* manager, int link, bdd_node* node);
    bdd(const bdd& other);
    bdd(bdd&& other) noexcept;
    ~bdd();
    bdd& operator=(const bdd& other);
    bdd& operator=(bdd&& other) noexcept;

    bddpp_manager* manager_ref() const { return manager_; }
    int link_type() const { return link_; }
    bdd_node* node() const { return node_; }

    /// Same manager, link type and node: for one manager, the same function.
    bool operator==(const bdd& other) const {
        return manager_ == other.manager_ && link_ == other.link_ && node_ == other.node_;
    }
    bool operator!=(const bdd& other) const { return !(*this == other); }

    // ---- Printing and export (bdd/print.cpp, bdd/export.cpp) ----

    /// "not " for a complement, then array(global id of the node).
    String vhdl_node_name(const String& array) const;

  private:
    bddpp_manager* manager_ = nullptr;
    int link_ = 0;
    bdd_node* node_ = nullptr;
};

/// "adr manager= <address>, link type =<link>, adr node= <address>, " and,
/// when there is a node, "node signature: <signature>".
std::ostream& operator<<(std::ostream& os, const bdd& f);

/// The package version, "4.7".
String Bdd_version();

/// The manager: variables, order, unique table, terminal and reference counts.
/// Variables have an id (creation order) and an index (position in the order,
/// 0 at the top); literal arrays are indexed by variable index.
class bddpp_manager : private bdd_detail::manager_store {
  public:
    /// No variables, capacity 16, an empty node table.
    bddpp_manager();
    /// A manager with the source's variables (names, ids and order) and no
    /// other node; its variable nodes get global ids 2, 3, ... in id order.
    explicit bddpp_manager(bddpp_manager* source);
    /// Frees every node at once; handles must be gone by then.
    ~bddpp_manager();
    bddpp_manager(const bddpp_manager&) = delete;
    bddpp_manager& operator=(const bddpp_manager&) = delete;

    // ---- Constants and handles ----

    /// The terminal (constant one) node.
    bdd_node* Bdd_node_one();
    /// (terminal, +1).
    bdd Bdd_one();
    /// (terminal, -1).
    bdd Bdd_zero();
    /// The complement: same node, negated link type; no node is created.
    bdd Bdd_not(const bdd& f);
    /// A copy of f, with a warning that copies are plain assignments now.
    bdd Bdd_dup(bdd f);
    /// Frees nothing; writes a warning and the handle.
    void Bdd_free(const bdd& f);
    /// "4.7".
    String Bdd_version();
    /// One more than the number of nodes ever created (the next global id).
    long Bdd_total_size();
    /// Writes that reordering is not done; the order only grows by insertion.
    void Bdd_var_reorder();

    /// Number of variables.
    long variable_count() const { return var_count_; }
    /// Allocated length of the per-variable arrays (doubles when full).
    long variable_capacity() const { return var_capacity_; }
    /// Number of completed `Bdd_gc` calls.
    long gc_count() const { return gc_count_; }
    /// Index of a variable id, -3 when the id is not a variable's.
    long index_of_id(long id) const;
    /// Id of the variable at an index, -3 when the index is out of range.
    long id_of_index(long index) const;
    /// The projection node of a variable id; null when out of range.
    bdd_node* variable_node(long id) const;
    /// Nodes of the unique table in key order (variable id, then node's global
    /// id, else node's global id, else link).
    std::vector<bdd_node*> table_nodes() const;
    /// Number of entries of the unique table.
    long table_size() const { return static_cast<long>(table_count_); }
    /// The function associated with the variable at an index (see
    /// `Bdd_assoc_bdd_to_var`); an empty handle when out of range.
    bdd association(long index) const;

    // ---- Variables ----

    /// New variable at the bottom of the order; an existing name gives that
    /// variable's node and nothing else happens.
    bdd_node* New_node_var_last(const String& name);
    bdd New_var_last(const String& name);
    /// New variable at position `index` (0 <= index < count); the variables
    /// from `index` on move one place down. Null on a bad index.
    bdd_node* New_node_var_before(long index, const String& name);
    bdd New_var_before(long index, const String& name);
    /// Before the top variable of v.
    bdd New_var_before(bdd v, const String& name);
    /// New variable right after position `index`.
    bdd_node* New_node_var_after(long index, const String& name);
    bdd New_var_after(long index, const String& name);
    /// After the top variable of v.
    bdd New_var_after(bdd v, const String& name);

    // ---- Lookups ----

    /// The variable of that id; out of range: message and false.
    bdd Bdd_var_by_id(long id);
    /// The variable at that index; -1 gives true; out of range: message and an
    /// empty handle.
    bdd Bdd_var_by_index(long index);
    /// The variable created with that name; false when there is none.
    bdd Bdd_var_by_name(const String& name);
    /// Id of the variable created with that name, -1 when none.
    long Id_var_by_name(const String& name);
    /// Index of the variable created with that name, -1 when none.
    long Index_var_by_name(const String& name);
    /// Id of the top variable (-1 for a constant); -3 and a message for a
    /// handle of another manager or of none.
    long Bdd_if_id(const bdd& f);
    long Id_var_by_bdd(const bdd& f);
    /// Index of the top variable (-1 for a constant); -3 and a message for a
    /// handle of another manager or of none.
    long Bdd_if_index(const bdd& f);
    long Index_var_by_bdd(const bdd& f);
    /// The top variable as a positive literal; a constant gives a message and false.
    bdd Bdd_if(const bdd& f);
    /// Current name of a variable id ("" and a message out of range).
    String Name_var_by_id(long id);
    /// Current name of the variable at an index ("" and a message out of range).
    String Name_var_by_index(long index);
    /// Name of the top variable; "1" or "0" for the constants.
    String Name_var_by_bdd(const bdd& f);
    /// f is a variable, respectively a negated variable.
    bool Bdd_is_var(const bdd& f);
    bool Bdd_is_negvar(const bdd& f);

    // ---- Renaming (lookups by name keep the creation name) ----

    /// Gives the first variable named `old_name` the name `new_name`, unless
    /// some variable already bears `new_name`.
    void Rename_var(const String& new_name, const String& old_name);
    void Change_name_by_id(long id, const String& name);
    void Change_name_by_index(long index, const String& name);
    /// Replaces a character in every non-empty name.
    void Replace_char_in_all_names(char from, char to);
    /// Puts "v" before every name that begins with '_'.
    void No_begin_underscore_name();

    // ---- Node table ----

    /// The node n such that (n, link) is "x(index) ? (then, then_link) :
    /// (else, else_link)"; `link` is multiplied by `then_link`, so callers set
    /// it to 1 first and read the link type of the result from it afterwards.
    bdd_node* Find_or_create_bdd_node(long index, int then_link, int else_link, bdd_node* then_node,
                                      bdd_node* else_node, int& link);
    /// Enters a node in the table; a node with the same key is displaced.
    void Map_integrate(bdd_node* node);
    /// Removes the node's entry from the table.
    void Map_suppress(bdd_node* node);
    /// Frees every node that no handle, parent or association holds
    /// (variable nodes stay); clears the computed results that used them.
    void Bdd_gc();
    /// Statistics: variables, every table entry with its structure, totals.
    void Bdd_stats(std::ostream& os);
    /// Sum of the capacities of the first n strings (0 for n <= 0).
    static long String_table_memory_size(String* table, int n);

    // ---- Connectives ----

    bdd Bdd_and(const bdd& f, const bdd& g);
    bdd Bdd_or(const bdd& f, const bdd& g);
    /// The cores on nodes: returns the result node, its link type in `out_link`.
    bdd_node* Bdd_and(int link_x, bdd_node* x, int link_y, bdd_node* y, int& out_link);
    bdd_node* Bdd_or(int link_x, bdd_node* x, int link_y, bdd_node* y, int& out_link);
    bdd Bdd_nand(const bdd& f, const bdd& g);
    bdd Bdd_nor(const bdd& f, const bdd& g);
    /// (f and not g) or (not f and g).
    bdd Bdd_xor(const bdd& f, const bdd& g);
    bdd Bdd_xnor(const bdd& f, const bdd& g);
    bdd Bdd_eq(const bdd& f, const bdd& g);
    /// (not f) or g.
    bdd Bdd_implication(const bdd& f, const bdd& g);
    /// (f and g) or (not f and h).
    bdd Bdd_ite(const bdd& f, const bdd& g, const bdd& h);
    /// `Bdd_ite` on the variable at `index` with link type `link` (index -1:
    /// the constant of that link).
    bdd Bdd_ite(int link, long index, const bdd& g, const bdd& h);

    // ---- Tests (1 for yes) ----

    int Bdd_equiv(const bdd& f, const bdd& g);
    int Bdd_imply(const bdd& f, const bdd& g);
    /// f and g is false.
    int Bdds_excl(const bdd& f, const bdd& g);
    int Bdds_exclude(const bdd& f, const bdd& g);
    /// f is the constant true (v != 0), respectively false (v == 0).
    int Bdd_is_tautology(const bdd& f, int v);
    /// f is a constant.
    int Bdd_is_tautology(const bdd& f);
    int Bdd_is_one_tautologic(const bdd& f);
    int Bdd_is_zero_tautologic(const bdd& f);
    /// The top variable of v is f's or in f's support.
    int Bdd_depends_on(const bdd& f, const bdd& v);
    int Bdd_node_depends_on(bdd_node* f, bdd_node* v);
    /// index is valid and f depends on that variable.
    int Variable_awaited(const bdd& f, long index);
    /// ... and f with the variable at 1 is not false.
    int Variable_true_awaited(const bdd& f, long index);
    /// ... and f with the variable at 0 is not false.
    int Variable_false_awaited(const bdd& f, long index);
    /// The supports of f and g intersect.
    int exists_common_variables(const bdd& f, const bdd& g);
    /// The structure below f is consistent.
    int Bdd_is_correct(const bdd& f);

    // ---- Cofactors, quantification, evaluation ----

    /// Cofactors of the top variable; a constant ends the process.
    bdd Bdd_then(const bdd& f);
    bdd Bdd_else(const bdd& f);
    /// f with every variable of the cube c replaced by its value in c.
    bdd Bdd_cube_reduce(const bdd& f, const bdd& c);
    /// f with the literal v's variable quantified; f itself when v is not a
    /// literal or f does not depend on it.
    bdd Bdd_exist(const bdd& f, const bdd& v);
    bdd Bdd_forall(const bdd& f, const bdd& v);
    /// f with every variable of index k or more quantified existentially.
    bdd Bdd_keep_first_variables(const bdd& f, long k);
    /// f restricted by the entries 1 and 0 of `values` (by index).
    bdd Bdd_eval(const bdd& f, int* values);
    /// 1, 0, or 2 when the free entries (2) leave the value open.
    int Bdd_eval_for_literal(const bdd& f, int* values);

    // ---- Substitution ----

    /// f with the variable v replaced by g; false and a warning when v is not
    /// a positive variable.
    bdd Bdd_compose(const bdd& f, const bdd& v, const bdd& g);
    bdd Bdd_compose_loc(const bdd& f, const bdd& v, const bdd& g);
    /// f with the variable at index i replaced by the one at new_index[i].
    bdd Bdd_replace_vars(const bdd& f, long* new_index);
    /// Associates g with the variable v, substituting the known associations.
    void Bdd_assoc_bdd_to_var(const bdd& g, const bdd& v);
    /// f with the associations substituted; *cycle gets the index of a
    /// variable whose association depends on itself, else -1.
    bdd Bdd_follow_assoc(const bdd& f, int* cycle);
    /// Not done: writes so and returns false.
    bdd Bdd_swap_vars(const bdd& f, const bdd& a, const bdd& b);

    // ---- Simplification under a care set ----

    /// A function implied by f, disjoint from g, with variables dropped.
    bdd Bdd_simplify(const bdd& f, const bdd& g);
    bdd Bdd_simplify2(const bdd& f, const bdd& g);
    bdd Bdd_simplify3(const bdd& f, const bdd& g);
    /// The conjunction, over the cubes of a disjoint cover of g, of f
    /// restricted by each cube.
    bdd Bdd_reduce(const bdd& f, const bdd& g);

    // ---- Assignments, implicants, truth tables ----

    /// Records the first satisfying path below (n, link) in `values` (by index).
    bool Bdd_OneSat(bdd_node* n, int link, int* values);
    /// The cube of the first satisfying path (values 1 preferred); true for false.
    bdd Bdd_satisfy(const bdd& f);
    /// Conjunction of the literals of a literal array (entries 0 and 1).
    bdd Literals_to_bdd(int* values);
    /// Minterm m over vars[0..n-1] (bit i of m gives vars[i]); false when m < 0.
    bdd Minterm(int m, int n, bdd* vars);
    /// The function whose truth table over n variables is m.
    bdd Bdd_function_by_id(unsigned long m, int n, bdd* vars);
    /// The truth table of f over n variables (2^n <= 32).
    int Id_function_by_bdd(bdd f, int n, bdd* vars);
    /// One cube that implies f.
    bdd Bdd_one_implicant(const bdd& f);

    // ---- Support ----

    /// Ids of the variables f depends on.
    std::set<long> set_of_id_depend_on(const bdd& f);
    /// Indices of the variables f depends on.
    std::set<long> set_of_index_depend_on(const bdd& f);
    /// present[index] = 1 for the variables f depends on, 0 for the others.
    void Present_variables(const bdd& f, int* present);

    // ---- Walks ----

    /// Clears the marks below a node, following every path.
    void Bdd_clear_marks(bdd_node* n);
    void Bdd_clear_marks(bdd& f);
    /// Clears the marks of the terminal and every table node.
    void Bdd_global_clear_marks();
    /// Numbers the unmarked nodes below n depth first, then side first, from
    /// `next`; returns the next free number.
    long Bdd_incremental_id(bdd_node* n, long next);
    /// Distinct nodes below n, the terminal included.
    long Bdd_node_size(bdd_node* n);
    long Bdd_size(const bdd& f);

    // ---- Cubes as literal arrays (the restrictions read cubes this way) ----

    /// 1 when f is a constant or a conjunction of literals.
    int Bdd_is_cube(const bdd& f);
    /// Fills values (one entry per variable, by index) with 1, 0 or 2 from
    /// the cube (n, link).
    void Bdd_node_to_literals(int link, bdd_node* n, int* values);
    void Bdd_to_literals(const bdd& c, int* values);

    // ---- Structure dumps (statistics and internal checks use them) ----

    /// Numbered tree of f, shared nodes written once.
    void Print_bdd_structure(std::ostream& os, const bdd& f);
    void Print_bdd_structure_loc(std::ostream& os, int indent, bdd_node* n);
    /// The tree with global ids, shared nodes written again.
    void Print_bdd_global_structure_loc(std::ostream& os, int indent, bdd_node* n);
    /// Writes c n times.
    static void Chars(char c, int n, std::ostream& os);

    // ---- Sums of products and implicants (bdd/sop.cpp, bdd/implicants.cpp) ----

    /// Clears `cover` and fills it with cubes whose disjunction is f: method 1
    /// expands and makes irredundant, 2 takes prime implicants, 3 tries the
    /// fixed covers of four variables first; any other number lists disjoint
    /// paths (method 0). A handle of another manager ends the process.
    void Bdd_sop(const bdd& f, std::list<bdd>& cover, int method);
    /// The older array form: warns, copies the cover into `cubes` (which the
    /// caller sizes) and returns the number of cubes.
    int Bdd_sop(const bdd& f, bdd* cubes, int method);
    /// Disjoint cover: the first satisfying path of what remains, repeatedly.
    void Bdd_sop_0(const bdd& f, std::list<bdd>& cover);
    /// Method 0's cubes expanded to primes, then the redundant ones dropped.
    void Bdd_sop_1(const bdd& f, std::list<bdd>& cover);
    /// Essential primes, then other primes; method 1's cover when it is shorter.
    void Bdd_sop_2(const bdd& f, std::list<bdd>& cover);
    /// A fixed cover when f is one of 34 functions of the first four
    /// variables (which must exist), else method 2.
    void Bdd_sop_2plus(const bdd& f, std::list<bdd>& cover);
    /// The prime implicants of f; a constant gives itself.
    void Bdd_prime_implicants(const bdd& f, std::list<bdd>& primes);
    /// The prime implicants split: those no other primes can replace, and the rest.
    void Bdd_essential_implicants(const bdd& f, std::list<bdd>& essential,
                                  std::list<bdd>& other);
    /// The indices of the positive and of the negative literals of the cube
    /// (n, link), in the order met from the root.
    void Bdd_node_to_literals(int link, bdd_node* n, std::list<long>& positive,
                              std::list<long>& negative);
    void Bdd_to_literals(const bdd& c, std::list<long>& positive, std::list<long>& negative);
    /// 1000000; nothing in the package reads it.
    static int Max_number_of_terms();

    // ---- Printing and export (bdd/print.cpp, bdd/export.cpp) ----

    /// The cube's literals in index order: `and_sep` between them, a negative
    /// one inside `neg_open` and `neg_close`, each name inside `pref` and
    /// `suff`; "0" for false, "1" for true.
    String Print_product_to_String_pref_suff(const char* and_sep, const char* neg_open,
                                             const char* neg_close, const bdd& cube,
                                             const char* pref, const char* suff);
    /// The cubes of `Bdd_sop(f, method)` as products joined by `or_sep`; "0"
    /// for an empty cover.
    String Print_sop_to_String_pref_suff(const char* or_sep, const char* and_sep,
                                         const char* neg_open, const char* neg_close,
                                         const bdd& f, const char* pref, const char* suff,
                                         int method);
    void Print_product(const char* and_sep, const char* neg_open, const char* neg_close,
                       std::ostream& os, const bdd& cube);
    void Print_product_pref_suff(const char* and_sep, const char* neg_open,
                                 const char* neg_close, std::ostream& os, const bdd& cube,
                                 const char* pref, const char* suff);
    String Print_product_to_String(const char* and_sep, const char* neg_open,
                                   const char* neg_close, const bdd& cube);
    void Print_sop(const char* or_sep, const char* and_sep, const char* neg_open,
                   const char* neg_close, std::ostream& os, const bdd& f, int method);
    void Print_sop_pref_suff(const char* or_sep, const char* and_sep, const char* neg_open,
                             const char* neg_close, std::ostream& os, const bdd& f,
                             const char* pref, const char* suff, int method);
    String Print_sop_to_String(const char* or_sep, const char* and_sep, const char* neg_open,
                               const char* neg_close, const bdd& f, int method);
    /// Most products the bounded writers print.
    static constexpr long Sop_print_limit = 1000;
    /// `Print_sop_to_String`, except that a cover of more than `limit` products
    /// is cut after the first `limit`, followed by `left_out_open`, the number of
    /// products left out and " more products left out". The cover is counted on
    /// the diagram before anything is printed, so a sum too long to be made is
    /// not made: past some ten thousand products, the products are those of the
    /// diagram's paths rather than those of `method`.
    String Print_sop_to_String_bounded(const char* or_sep, const char* and_sep,
                                       const char* neg_open, const char* neg_close, const bdd& f,
                                       int method, long limit, const char* left_out_open);
    /// The same, written to the stream product by product.
    void Print_sop_bounded(const char* or_sep, const char* and_sep, const char* neg_open,
                           const char* neg_close, std::ostream& os, const bdd& f, int method,
                           long limit, const char* left_out_open);
    /// The number of products of `Bdd_sop(f, method)` when it is at most `limit`,
    /// otherwise -1. Exact while the cover can be made (at most 32768 products
    /// for method 0, primes for methods 2 and 3, paths for method 1); past
    /// that, the diagram's paths are counted instead.
    long Bdd_sop_size_at_most(const bdd& f, int method, long limit);
    /// "not tick", "tick", or the sum with " or ", " and " and "not ".
    String Print_sop_to_ESTEREL_String(const bdd& f, int method);
    /// "'0'", "'1'", or the sum with ") or (", " and " and "not ", bracketed
    /// when it has more than one product.
    String Print_sop_to_VHDL_String(const bdd& f, int method);
    /// For every index: the variable, " --> " and its association (or "NULL").
    void debug_variables(std::ostream& os);

    /// The product with each variable written as array[index].
    void Print_cat_product(const char* and_sep, const char* neg_open, const char* neg_close,
                           std::ostream& os, const bdd& cube, const String& array);
    /// The sum with each variable written as array[index].
    void Print_cat_sop(const char* or_sep, const char* and_sep, const char* neg_open,
                       const char* neg_close, std::ostream& os, const bdd& f,
                       const String& array, int method);
    /// The cube's literals as numbers joined by ",": codes[index] for a
    /// positive literal (plus 2 x offset when `shift_positive`), the code
    /// moved by `offset` for a negative one. An index without a code ends the
    /// process.
    void Print_cat_product(std::ostream& os, const bdd& cube, const std::map<long, int>& codes,
                           int offset, bool shift_positive);

    /// One assignment per unmarked node below n, children first (marks each):
    /// indent, array[global id]= and the node's multiplexer in the given
    /// operator texts; the terminal is the negation of `false_text`.
    void Print_node_for_eval(const String& or_op, const String& and_op, const String& neg_open,
                             const String& neg_close, const String& pref, const String& suff,
                             const String& false_text, const String& line_end,
                             const String& indent, const String& array, std::ostream& os,
                             bdd_node* n);
    /// The same with three spaces before the terminal's line, two before the others.
    void Print_node_for_eval(const String& or_op, const String& and_op, const String& neg_open,
                             const String& neg_close, const String& pref, const String& suff,
                             const String& false_text, const String& line_end,
                             const String& array, std::ostream& os, bdd_node* n);
    /// Nodes named array_<global id> instead of array[<global id>].
    void Print_node_for_eval_arrayless(const String& or_op, const String& and_op,
                                       const String& neg_open, const String& neg_close,
                                       const String& pref, const String& suff,
                                       const String& false_text, const String& line_end,
                                       const String& indent, const String& array,
                                       std::ostream& os, bdd_node* n);
    void Print_node_for_eval_arrayless(const String& or_op, const String& and_op,
                                       const String& neg_open, const String& neg_close,
                                       const String& pref, const String& suff,
                                       const String& false_text, const String& line_end,
                                       const String& array, std::ostream& os, bdd_node* n);
    /// NuSMV definitions net_<global id> := ...; the terminal is TRUE.
    void Print_node_for_eval_NUSMV(const String& pref, const String& suff,
                                   const String& line_start, const String& net,
                                   std::ostream& os, bdd_node* n);
    /// VHDL signal assignments array(<global id>) <= ...; variable nodes get
    /// their value from `Print_node_for_eval_VHDL_input`.
    void Print_node_for_eval_VHDL(const String& array, std::ostream& os, bdd_node* n);
    /// Marks the node of every variable currently called `name` and assigns
    /// it pref name suff.
    void Print_node_for_eval_VHDL_input(const String& pref, const String& suff,
                                        const String& array, std::ostream& os,
                                        const String& name);
    /// Assigns '0' to the node of every variable currently called `name`.
    void Print_node_for_eval_VHDL_reset_input(const String& array, std::ostream& os,
                                              const String& name);
    /// One BLIF .names block per node, net_<global id> naming the nodes.
    void Print_node_for_eval_BLIF(const String& pref, const String& suff, const String& net,
                                  std::ostream& os, bdd_node* n);

    /// A table of the cubes of `Bdd_sop(f, method)` over the variables f
    /// depends on, output column `out`: a header, then one row of 1, 0 and -
    /// per cube ending in " 1"; a constant f gives one row "0" or "1".
    void PLA_print_pref_suff(std::ostream& os, const bdd& out, const bdd& f, const String& pref,
                             const String& suff, const String& head_open,
                             const String& head_close, const String& row_sep,
                             const String& last_end, const String& col_sep, int method);
    /// The table as a BLIF .names block.
    void BLIF_print(std::ostream& os, const bdd& out, const bdd& f, int method);
    /// The table with every column named numbers[index].
    void PLA_print_pref_suff_with_renaming(std::ostream& os, const bdd& out, const bdd& f,
                                           const String& pref, const String& suff,
                                           const String& head_open, const String& head_close,
                                           const String& row_sep, const String& last_end,
                                           const String& col_sep, int method, long* numbers);
    /// The numbered table with ":", "," and ";" row ends.
    void LEC_print(std::ostream& os, long* numbers, const bdd& out, const bdd& f, int method);

    /// The numbered tree of f written to a stdio file.
    void Print_bdd_structure(FILE* file, const bdd& f);
    void Print_bdd_structure_loc(FILE* file, int indent, bdd_node* n);
    /// The tree with global ids, shared nodes written again, to a stdio file.
    void Print_bdd_global_structure_loc(FILE* file, int indent, bdd_node* n);
    /// number: index:then number:else number,else link (-3 for no child).
    void Print_bdd_node(std::ostream& os, bdd_node* n);
    /// The same with node addresses in place of numbers.
    void Print_bdd_node_with_adress(std::ostream& os, bdd_node* n);
    /// The same with the index replaced by map[index].
    void Print_bdd_node(std::ostream& os, bdd_node* n, long* map);
    /// The node count, then one line per node, depth first.
    void Print_bdd_by_nodes_list(std::ostream& os, const bdd& f);
    void Print_bdd_by_nodes_list(std::ostream& os, const bdd& f, long* map);
    /// The variable names and the nodes of all the functions, numbered in one sequence.
    void Print_bdds_list_by_nodes_list(std::ostream& os, const std::list<bdd>& functions);
    void Print_bdds_list_by_nodes_list(std::ostream& os, const std::list<bdd>& functions,
                                       long* map);
    /// Writes c n times to a stdio file.
    static void Chars(char c, int n, FILE* file);
    /// f with its associations followed: "name = " and its sum (the name is
    /// f's when f is a variable, else "f"), or the stable points or the
    /// oscillation of a variable whose association depends on itself.
    void Print_Fixes_Points(std::ostream& os, const bdd& f);

    /// out[i] = '1', '0' or '?': f restricted by minterm i over vars[0..n-1];
    /// nothing for n outside 0..30.
    void Truth_table(const bdd& f, int n, bdd* vars, char* out);
    /// out[i] = f restricted by minterm i; nothing for n outside 0..30.
    void Bdd_truth_table(const bdd& f, int n, bdd* vars, bdd* out);

    // ---- Expression parsing (bdd/parse_exp_bdd.cpp) ----

    /// The function of a receptivity expression written without a priority
    /// prefix; false after a refusal or error. `*err` gets the parser's code (0,
    /// 1 error, 2 stack exhausted) when the parser ran, and is left alone when the
    /// text was refused before (empty, a '/', unbalanced parentheses).
    bdd Parse_expression(const String& text, int* err);
    /// The same for an expression with an optional "<n>" priority prefix, whose
    /// value (0 when absent, -1 for "other" or "default") goes to `*prio`.
    bdd Parse_expression(const String& text, int* prio, int* err);

  private:
    friend class bdd_node;
    friend class bdd;
    struct memo;

    // An edge: store slot << 1, bit 0 set for a complement.
    using edge = std::uint32_t;

    void grow_variables();
    bdd_node* new_variable_node(long id, const String& name);

    // ---- Node store (bdd/manager.cpp) ----
    bdd_node& at(std::uint32_t slot) const;
    void add_chunk();
    std::uint32_t allocate_slot();
    void free_slot(std::uint32_t slot);
    void release_empty_chunks();
    /// The low 32 bits of a slot's global id, kept beside its chunk.
    std::uint32_t& gid_low(std::uint32_t slot) const;
    /// Gives a new slot the next global id.
    void stamp_gid(std::uint32_t slot);
    void turn_gid_era(std::uint64_t era, std::uint32_t fresh);
    long global_id_at(std::uint32_t slot) const;
    /// Counts: in the slot while they fit, aside otherwise. `give` tells
    /// whether the slot is left without references.
    void take(std::uint32_t slot);
    bool give(std::uint32_t slot);
    long refs_at(std::uint32_t slot) const;
    long count_aside(std::uint32_t slot) const;
    void set_count(std::uint32_t slot, long refs);
    void take_aside(std::uint32_t slot);
    bool give_aside(std::uint32_t slot);
    /// The side record of a special slot (flags and numbering walk's number).
    std::uint8_t side_flags(std::uint32_t slot) const;
    bdd_detail::slot_side& make_side(std::uint32_t slot);
    void trim_side(std::uint32_t slot);
    void set_side_flag(std::uint32_t slot, std::uint8_t flag, bool on);
    bool listed(std::uint32_t slot) const;
    long mark_id_at(std::uint32_t slot) const;
    void set_mark_id_at(std::uint32_t slot, long mark_id);
    std::uint32_t variable_slot(long id);
    /// The slot of a node of this manager (its box's slot for a node made by hand).
    std::uint32_t slot_of(const bdd_node* n) const;
    /// The node callers see for a slot: the box's owner for a slot behind one.
    bdd_node* node_ptr(std::uint32_t slot) const;
    long global_id_of(std::uint32_t slot) const;
    void adopt(bdd_node* n, long id, int refs, int else_link, bdd_node* then_node,
               bdd_node* else_node);
    void abandon(bdd_node* n);
    /// Ends a slot's tie to its node made by hand: deletes the node when the
    /// manager owns it, else leaves it with its fields and no manager.
    void dispose_boxed(std::uint32_t slot, bool owned);
    void forget_results();

    // ---- Unique table and computed table ----
    std::size_t bucket_of(std::int32_t id, edge t, edge e) const;
    void table_insert(std::uint32_t slot);
    bool table_erase(std::uint32_t slot);
    void grow_table();
    void shrink_table();
    bool table_full() const;
    void unchain(std::uint32_t slot);
    std::uint32_t find_or_make(std::int32_t id, edge t, edge e);
    edge make_edge(std::int32_t id, edge t, edge e);
    /// Index of the variable a slot tests.
    long level(std::uint32_t slot) const;
    edge and_rec(edge f, edge g);
    void cache_resize(std::size_t entries);
    bool is_variable_slot(std::uint32_t slot) const;
    bool owns(const bdd& f) const { return f.manager_ref() == this && f.node() != nullptr; }
    edge edge_of_handle(const bdd& f) const;
    bdd handle(edge e);
    void check_operand(const bdd& f, const char* operation);
    void support_ids(bdd_node* n, std::vector<long>& ids);
    edge restrict_rec(std::uint32_t slot, const int* values, memo& done);
    edge keep_first_rec(edge f, long k, memo& done);
    edge compose_rec(edge f, long index, const bdd& g, memo& done);
    edge replace_rec(edge f, long* new_index, memo& done);

    long var_count_ = 0;
    long var_capacity_ = 16;
    long next_global_id_ = 2;
    std::vector<String> names_;
    std::vector<bdd_node*> var_nodes_;
    std::vector<long> index_of_id_;
    std::vector<long> id_of_index_;
    std::vector<bdd> assoc_;
    std::map<String, long> name_index_;
    long gc_count_ = 0;
    bdd_node* terminal_ = nullptr;
};

/// The target node with the same diagram as the source node n, variables kept
/// at the same indices (read with link type +1).
bdd_node* Bdd_isomorphe(bddpp_manager* target, bddpp_manager* source, bdd_node* n);
/// The same at handle level, keeping f's link type.
bdd Bdd_isomorphe(bddpp_manager* target, bddpp_manager* source, bdd f);
/// Source variable at index i replaced by the target variable at index
/// position_map[i].
bdd_node* Bdd_isomorphe(bddpp_manager* target, bddpp_manager* source, bdd_node* n,
                        long* position_map);
bdd Bdd_isomorphe(bddpp_manager* target, bddpp_manager* source, bdd& f, long* position_map);
/// Variables matched by name; missing names are created last in the target.
bdd_node* Bdd_isomorphe_by_name(bddpp_manager* target, bddpp_manager* source, bdd_node* n);
bdd Bdd_isomorphe_by_name(bddpp_manager* target, bddpp_manager* source, bdd f);

// ---- Sums of products and implicants (bdd/sop.cpp, bdd/implicants.cpp) ----

/// One node of the ternary tree of a function: a leaf holds a constant, an
/// inner node its top variable and the trees of the then cofactor, the else
/// cofactor and their conjunction. Subtrees are not shared.
class Tdd {
  public:
    /// The tree of f (a message and an empty tree without a manager).
    Tdd(bddpp_manager* manager, bdd f);
    ~Tdd();
    Tdd(const Tdd&) = delete;
    Tdd& operator=(const Tdd&) = delete;

    /// The prime implicants of the tree's function, in the order found.
    void Bdd_prime_implicants(std::list<bdd>& primes);
    /// Enters every implicant found below this node, `path` the cube
    /// collected on the way down; a wider one replaces a narrower entry.
    void Bdd_implicants_loc(const bdd& path, std::list<bdd>& implicants);
    /// The tree: "if x", "else if !x" and "dont care x", children indented by two.
    void Print_bdd_structure(std::ostream& os, int indent = 0);

  private:
    bddpp_manager* manager_;
    bdd function_;
    std::unique_ptr<Tdd> then_, else_, both_;
};

// ---- Printing and export (bdd/print.cpp, bdd/export.cpp) ----

/// f as a sum of products with " + ", " . " and "!" (method 0).
void Print_debug_bdd(std::ostream& os, const bdd& f);
/// `bddpp_manager::Print_bdd_node` on the node's manager.
void Print_bdd_node(std::ostream& os, bdd_node* n);

// ---- Expression parsing (bdd/parse_exp_bdd.cpp) ----
