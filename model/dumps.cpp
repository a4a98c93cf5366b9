// One-line dumps of records, for people and debugging; nothing reads them back.

#include <ostream>

#include "model/declarations.h"
#include "model/records.h"

// Value 0 follows the name directly; values 1 to 5 each follow their target's label, all inside
// double quotes.
std::ostream& operator<<(std::ostream& out, const vorn_declaration_constants& constant) {
    return out << constant.typev() << ' ' << constant.name() << " = \"" << constant.value(0)
               << "\" c= \"" << constant.value(1) << "\" vhdl= \"" << constant.value(2)
               << "\" nusmv= \"" << constant.value(3) << "\" lustre= \"" << constant.value(4)
               << "\" esterel= \"" << constant.value(5) << '"';
}

// The record is taken by non-const reference because put_vorn is called on it; the text is
// whatever put_vorn writes, and the stream is returned for chaining.
std::ostream& operator<<(std::ostream& out, vorn_declaration_functions& function) {
    function.put_vorn(out);
    return out;
}

std::ostream& operator<<(std::ostream& out, const vorn_declaration_progs& prog) {
    return out << prog.chemin() << ": " << prog.nom_fichier() << ": " << prog.nom_module();
}

std::ostream& operator<<(std::ostream& out, const vorn_declaration_variables& variable) {
    return out << variable.nom() << " : " << variable.typev();
}

// The trailing space keeps consecutive dumps of these records apart on one line.
std::ostream& operator<<(std::ostream& out, const vorn_declaration_pres& pre) {
    return out << pre.prename() << ' ' << pre.actualname() << ' ' << pre.initialname() << ' ';
}

std::ostream& operator<<(std::ostream& out, const vorn_run_instance& run) {
    return out << run.ident() << ' ' << run.renaming() << ' ';
}

std::ostream& operator<<(std::ostream& out, const vorn_tpen_etat& etat) {
    out << etat.convert_type() << ' ' << etat.mon_nom() << ' ' << etat.ma_posx() << ' '
        << etat.ma_posy() << ' ' << etat.mon_diametre() << " pre trans: (";
    // Each identifier is written with a comma before it, so transitions 3 and 5 print as "(,3,5)"
    // and an empty list as "()".
    for (int transition : etat.mes_transitions_pre())
        out << ',' << transition;
    out << ") post trans: (";
    for (int transition : etat.mes_transitions_post())
        out << ',' << transition;
    out << ") ident run: " << etat.mon_ident_run()
        << " renommage: " << etat.mes_renomages_param_run();
    const std::list<int> actions = etat.mes_actions();
    // The actions header and its newline appear only when the state has actions; each action then
    // prints as ": id".
    if (!actions.empty()) {
        out << "table des actions:\n";
        for (int action : actions)
            out << ": " << action;
    }
    return out;
}
