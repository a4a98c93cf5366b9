// Construction, clearing, model kind and modification signature.

#include <sys/time.h>

#include <cstdint>
#include <iterator>

#include "model/container.h"
#include "model/detail/signature.h"

namespace {

// The slot count a model starts with and that clear restores; add_fin_transition doubles it
// whenever every slot is used, so 8 becomes 16, then 32.
constexpr int initial_transition_slots = 8;
// The seconds are reduced modulo this span before scaling: for example, 31536005 seconds count as
// 5.
constexpr long seconds_per_year = 31536000; // 365 days

// Copies a loader list into a table in list order. A null pointer gives an empty table, which is
// how the loader constructor treats every absent declaration list.
template <class T> std::vector<T> table_from(const std::list<T>* list) {
    if (!list)
        return {};
    return std::vector<T>(list->begin(), list->end());
}

// Moves every element of `from` onto the end of `to`, keeping their order, then empties `from` so
// no moved-from elements stay behind.
template <class T> void append_and_empty(std::vector<T>& to, std::vector<T>& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

} // namespace

// Even a fresh model gets a time stamp here, so its signature is never left at the field's
// default.
vorn_tpen_fichier::vorn_tpen_fichier() : transitions_(initial_transition_slots) {
    change_modif_signature();
}

vorn_tpen_fichier::vorn_tpen_fichier(const String* nom_module, int modele,
                                     const std::list<String>* types, const variables* inputs,
                                     const variables* sensors, const variables* outputs,
                                     const variables* locals, const variables* variables_list,
                                     const std::list<vorn_declaration_progs>* progs,
                                     const std::list<vorn_declaration_functions>* functions,
                                     const std::list<vorn_declaration_constants>* constants,
                                     const std::list<vorn_declaration_pres>* pres,
                                     const std::list<String>* actions)
    : transitions_(initial_transition_slots), types_(table_from(types)),
      inputs_(table_from(inputs)), outputs_(table_from(outputs)), locals_(table_from(locals)),
      variables_(table_from(variables_list)), sensors_(table_from(sensors)),
      progs_(table_from(progs)), functions_(table_from(functions)),
      constants_(table_from(constants)), pres_(table_from(pres)), actions_(table_from(actions)),
      modele_(modele) {
    // A null module name leaves nom_module_ as a default String.
    if (nom_module)
        nom_module_ = *nom_module;
    // The stamp is taken after every table has been filled.
    change_modif_signature();
}

vorn_tpen_fichier::~vorn_tpen_fichier() = default;

void vorn_tpen_fichier::clear() {
    change_modif_signature();
    states_.clear();
    nbr_transitions_ = 0;
    // assign resizes the table to 8 default slots, so a table that grew to 32 shrinks back to a
    // capacity of 8.
    transitions_.assign(initial_transition_slots, vorn_tpen_transition());
    components_.clear();
    types_.clear();
    inputs_.clear();
    outputs_.clear();
    locals_.clear();
    variables_.clear();
    sensors_.clear();
    progs_.clear();
    functions_.clear();
    constants_.clear();
    pres_.clear();
    actions_.clear();
}

int vorn_tpen_fichier::mon_modele() const {
    return modele_;
}

void vorn_tpen_fichier::def_modele(int modele) {
    // The stamp changes even when the kind is set to its current value.
    change_modif_signature();
    modele_ = modele;
    // Kinds 0 and 1 drop locals, variables, sensors and pres. Kind 2 appends variables after the
    // locals and sensors after the inputs, then empties the sources. Kind 3 drops only pres. Any
    // other value keeps every table.
    switch (modele) {
    case 0:
    case 1:
        locals_.clear();
        variables_.clear();
        sensors_.clear();
        pres_.clear();
        break;
    case 2:
        append_and_empty(locals_, variables_);
        append_and_empty(inputs_, sensors_);
        break;
    case 3:
        pres_.clear();
        break;
    default:
        break;
    }
}

void vorn_tpen_fichier::def_nom_module(const String& nom) {
    change_modif_signature();
    nom_module_ = nom;
}

int vorn_detail::modif_signature_of(long seconds, long microseconds) {
    // The stamp wraps in 32 bits by design; unsigned arithmetic keeps that
    // wrap defined.
    auto s = static_cast<std::uint32_t>(seconds % seconds_per_year);
    auto u = static_cast<std::uint32_t>(microseconds);
    // For example, seconds 31536010 and microseconds 250 give s = 10 and a stamp of 10 * 1000000 +
    // 250 = 10000250.
    return static_cast<int>(s * 1000000u + u);
}

void vorn_tpen_fichier::change_modif_signature() {
    timeval now{};
    // The timezone argument is not needed, so null is passed.
    gettimeofday(&now, nullptr);
    modif_signature_ = vorn_detail::modif_signature_of(now.tv_sec, now.tv_usec);
}
