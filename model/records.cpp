/*
 * Implements the state, transition and program-call records. Constructors fill member defaults and
 * take only what the caller gives, while identifier lists are stored as vectors and handed out as
 * list copies. Each state constructor draws its generated name from one file-wide linear
 * congruential sequence, so a name depends only on how many names were drawn before it. Identifier
 * shifts leave -1 alone so "none" survives renumbering, and the receptivity check and renaming
 * lookup work on the raw text.
 */
#include "model/records.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "model/detail/diagnostics.h"
#include "model/detail/given.h"
#include "util/string_tokens.h"

using vorn_detail::copy_if_given;

namespace {

// The generator the state names were designed with: results 0 to 32767 from
// a fixed linear congruence, so names are identical on every platform.
std::uint32_t name_generator_state = 1;

// Keeps bits 16 to 30 of the new state, so each result lies in 0..32767; every call advances the
// one shared state, whoever makes it.
int next_name_random() {
    name_generator_state = name_generator_state * 214013u + 2531011u;
    return static_cast<int>((name_generator_state >> 16) & 0x7FFFu);
}

// Returns a fresh copy, so a caller that edits the list leaves the record unchanged.
std::list<int> to_list(const std::vector<int>& v) {
    return std::list<int>(v.begin(), v.end());
}

// Walks last to first, so the rebuilt list is reversed.
template <class F> void rebuild_reversed(std::vector<int>& ids, F map) {
    // For example, ids {3, 5, 7} with a map replacing 5 by 9 become {7, 9, 3}; an empty list stays
    // empty.
    std::vector<int> rebuilt;
    rebuilt.reserve(ids.size());
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        rebuilt.push_back(map(*it));
    ids = std::move(rebuilt);
}

// Identifiers wrap like the 32-bit arithmetic they were designed for,
// without the undefined behaviour of signed overflow.
int shifted(int id, int decalage) {
    return static_cast<int>(static_cast<unsigned>(id) + static_cast<unsigned>(decalage));
}

bool contains_id(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Removes every occurrence and keeps the order of the rest; an absent identifier leaves the list
// as it was.
void remove_all(std::vector<int>& ids, int id) {
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

} // namespace

String vorn_norm_genere_nom() {
    String nom;
    for (int i = 0; i < 16; ++i) {
        int r = next_name_random();
        // r * 26 / 32768 truncates to 0..25: r = 0 gives 'A', r = 16384 gives 13, 'N', and r =
        // 32767 gives 25.999, still 'Z'.
        nom += static_cast<char>('A' + static_cast<int>(r * 26.0 / 32768.0));
    }
    return nom;
}

// ---- vorn_run_instance ----------------------------------------------------------------------

vorn_run_instance::vorn_run_instance(int ident, const String& renaming)
    : ident_(ident), renaming_(renaming) {}

bool vorn_run_instance::operator==(const vorn_run_instance& other) const {
    return ident_ == other.ident_ && renaming_ == other.renaming_;
}

// Walks left from where the signal was found to the nearest backslash, then to the preceding comma
// or the start; the text between is the new name. A find at 0 or past the end, or no backslash to
// its left, returns the signal. With "a\x,b\y" and the token at 6, the backslash is at 5, the
// comma at 3, giving substr(4, 1), "b".
String vorn_run_instance::renaming_signal(const String& signal) const {
    const String& r = renaming_;
    int p = find_token(r, signal);
    if (p <= 0 || p > static_cast<int>(r.size()))
        return signal;
    while (p > 0 && r[p] != '\\')
        --p;
    if (r[p] != '\\')
        return signal;
    int e = p;
    while (p > 0 && r[p] != ',')
        --p;
    if (r[p] == ',')
        ++p;
    return r.substr(p, e - p);
}

// ---- vorn_tpen_etat -------------------------------------------------------------------------

vorn_tpen_etat::vorn_tpen_etat() : nom_genere_(vorn_norm_genere_nom()) {}

// The generated name is drawn even when a name is given, so every construction consumes sixteen
// values of the shared sequence.
vorn_tpen_etat::vorn_tpen_etat(int type, const String* nom, double x, double y,
                               const vorn_run_instance& run, const std::list<int>* actions)
    : type_(type), posx_(x), posy_(y), nom_genere_(vorn_norm_genere_nom()), run_(run) {
    copy_if_given(nom_, nom);
    copy_if_given(actions_, actions);
}

// Type is required; each null pointer keeps the member default: no name, position 0, no program
// (-1) and no actions.
vorn_tpen_etat::vorn_tpen_etat(int type, const String* nom, const double* x, const double* y,
                               const vorn_run_instance* run, const std::list<int>* actions)
    : type_(type), nom_genere_(vorn_norm_genere_nom()) {
    copy_if_given(nom_, nom);
    copy_if_given(posx_, x);
    copy_if_given(posy_, y);
    copy_if_given(run_, run);
    copy_if_given(actions_, actions);
}

vorn_tpen_etat::vorn_tpen_etat(int type, String nom, double x, double y, vorn_run_instance run,
                               std::vector<int> actions)
    : type_(type), posx_(x), posy_(y), nom_(std::move(nom)), nom_genere_(vorn_norm_genere_nom()),
      run_(std::move(run)), actions_(std::move(actions)) {}

// The writer starts a state's model entry with this text and the report prints it as the type
// column.
String vorn_tpen_etat::convert_type() const {
    switch (type_) {
    case 1:
        return "NS";
    case 2:
        return "FS";
    default:
        return "";
    }
}

std::list<int> vorn_tpen_etat::mes_actions() const {
    return to_list(actions_);
}

bool vorn_tpen_etat::existe_action(int action) const {
    return contains_id(actions_, action);
}

bool vorn_tpen_etat::existe_action(const String* table_actions, const String& texte) const {
    for (int id : actions_) {
        // Stops at the first action whose text matches; every identifier visited up to then is
        // traced, the matching one included, and each is used directly as a table index.
        walkforge::diagnostics() << "ident= " << id << "\n" << table_actions[id] << "\n";
        if (table_actions[id] == texte)
            return true;
    }
    return false;
}

void vorn_tpen_etat::replace_action(int ancien, int nouveau) {
    rebuild_reversed(actions_, [=](int id) { return id == ancien ? nouveau : id; });
}

void vorn_tpen_etat::translate_ident_actions(int decalage) {
    rebuild_reversed(actions_, [=](int id) { return shifted(id, decalage); });
}

std::list<int> vorn_tpen_etat::mes_transitions_pre() const {
    return to_list(pre_);
}
std::list<int> vorn_tpen_etat::mes_transitions_post() const {
    return to_list(post_);
}
void vorn_tpen_etat::sup_pre_transition(int transition) {
    remove_all(pre_, transition);
}
void vorn_tpen_etat::sup_post_transition(int transition) {
    remove_all(post_, transition);
}

void vorn_tpen_etat::clear_pre_post_transitions() {
    pre_.clear();
    post_.clear();
}

// A state that runs no program keeps -1, so a shift cannot make it point at a program.
void vorn_tpen_etat::translate_ident_run(int decalage) {
    if (run_.ident() != -1)
        run_.ident(shifted(run_.ident(), decalage));
}

String vorn_tpen_etat::renaming_signal_run_instance(const String& signal) const {
    if (run_.ident() == -1)
        return signal;
    return run_.renaming_signal(signal);
}

bool operator!=(const vorn_tpen_etat& a, const vorn_tpen_etat& b) {
    return a.type_ != b.type_ || a.posx_ != b.posx_ || a.posy_ != b.posy_ || a.nom_ != b.nom_ ||
           a.run_ != b.run_ || a.actions_ != b.actions_;
}

// ---- vorn_tpen_transition -------------------------------------------------------------------

vorn_tpen_transition::vorn_tpen_transition(int amont, int aval, double posx, double posy)
    : receptivite_(""), posx_(posx), posy_(posy), amont_(amont), aval_(aval) {}

vorn_tpen_transition::vorn_tpen_transition(int amont, int aval, int type,
                                           const std::list<double>& points, double posx,
                                           double posy)
    : type_(type), receptivite_(""), posx_(posx), posy_(posy),
      points_(points.begin(), points.end()), amont_(amont), aval_(aval) {}

vorn_tpen_transition::vorn_tpen_transition(int amont, int aval, int type,
                                           const std::list<double>* points, const double* posx,
                                           const double* posy, int priorite,
                                           const String* receptivite, const std::list<int>* actions)
    : type_(type), priorite_(priorite), amont_(amont), aval_(aval) {
    copy_if_given(points_, points);
    copy_if_given(posx_, posx);
    copy_if_given(posy_, posy);
    copy_if_given(receptivite_, receptivite);
    copy_if_given(actions_, actions);
}

vorn_tpen_transition::vorn_tpen_transition(int amont, int aval, int type, double posx, double posy,
                                           int priorite, const String& receptivite,
                                           const std::list<int>& actions)
    : type_(type), priorite_(priorite), receptivite_(receptivite), posx_(posx), posy_(posy),
      actions_(actions.begin(), actions.end()), amont_(amont), aval_(aval) {}

vorn_tpen_transition::vorn_tpen_transition(int amont, int aval, int type,
                                           std::vector<double> points, double posx, double posy,
                                           int priorite, String receptivite,
                                           std::vector<int> actions)
    : type_(type), priorite_(priorite), receptivite_(std::move(receptivite)), posx_(posx),
      posy_(posy), points_(std::move(points)), actions_(std::move(actions)), amont_(amont),
      aval_(aval) {}

std::list<double> vorn_tpen_transition::liste_positions() const {
    return std::list<double>(points_.begin(), points_.end());
}

std::list<int> vorn_tpen_transition::mes_actions() const {
    return to_list(actions_);
}

void vorn_tpen_transition::modif_actions(const std::list<int>& actions) {
    actions_.assign(actions.begin(), actions.end());
}

// Appends without removing duplicates, so an identifier already present then appears twice.
void vorn_tpen_transition::add_actions(const std::list<int>& actions) {
    actions_.insert(actions_.end(), actions.begin(), actions.end());
}

// Source -1 stays -1, so an initial transition stays initial after renumbering; a target of -1 is
// kept the same way.
void vorn_tpen_transition::translate_ident_etats(int decalage) {
    if (amont_ != -1)
        amont_ = shifted(amont_, decalage);
    if (aval_ != -1)
        aval_ = shifted(aval_, decalage);
}

void vorn_tpen_transition::translate_ident_actions(int decalage) {
    rebuild_reversed(actions_, [=](int id) { return shifted(id, decalage); });
}

void vorn_tpen_transition::replace_action(int ancien, int nouveau) {
    rebuild_reversed(actions_, [=](int id) { return id == ancien ? nouveau : id; });
}

bool vorn_tpen_transition::existe_action(int action) const {
    return contains_id(actions_, action);
}

bool vorn_tpen_transition::existe_action(const String* table_actions, const String& texte) const {
    for (int id : actions_)
        if (table_actions[id] == texte)
            return true;
    return false;
}

// The slash test comes first: "(a/b" gives 1 though its parentheses do not balance. Only counts
// are compared, so ")a(" gives 0, "(a" gives 2 and an empty text gives 0.
int vorn_tpen_transition::test_syntaxe_receptivite() const {
    if (receptivite_.find('/') != String::npos)
        return 1;
    auto open = std::count(receptivite_.begin(), receptivite_.end(), '(');
    auto close = std::count(receptivite_.begin(), receptivite_.end(), ')');
    return open == close ? 0 : 2;
}
