// The model file writer: the newest form of the format, laid out as the
// reader's grammar expects it, so that what is written reads back.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
#include <span>
#include <string_view>

#include "model/container.h"
#include "util/diagnostics.h"
#include "util/output_file.h"

namespace {

// Scanner keywords that carry their colon. A signal named after one of them
// and written "To: bool" would scan as the keyword, so such names get a space
// before their colon ("To : bool" scans as a word and a colon).
// clang-format off
constexpr std::string_view keyword_words[] = {
    "basic_model", "par_automata_model", "light_esterel_model", "synccharts_model",
    "vhdl_assign", "c_assign", "nusmv_assign", "lustre_assign", "esterel_assign", "NS", "FS",
    "Name", "Type", "Input", "Sensor", "Output", "Local", "Variable", "Action", "Pre", "Star",
    "Encapsulation", "Run", "Function", "Constant", "Transition", "To", "From", "By"};
// clang-format on

bool is_keyword_word(std::string_view word) {
    for (std::string_view keyword : keyword_words)
        if (word == keyword)
            return true;
    return false;
}

// The colon after a word: ": " or, after a keyword's word, " : ".
std::string_view colon_after(std::string_view word) {
    return is_keyword_word(word) ? " : " : ": ";
}

// One entry is built in memory and handed to the stream in one piece: a model
// of a million transitions costs a million stream calls, not twenty million.
class entry_text {
  public:
    entry_text() { text_.reserve(128); }

    entry_text& operator<<(std::string_view piece) {
        text_.append(piece);
        return *this;
    }
    entry_text& operator<<(char c) {
        text_.push_back(c);
        return *this;
    }
    entry_text& operator<<(int v) {
        char digits[16];
        text_.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
        return *this;
    }
    entry_text& operator<<(double v) {
        append_real(v);
        return *this;
    }

    void write_to(std::ostream& out) const {
        out.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    }

  private:
    // The stream's default text of a double (six significant digits), except
    // that an exponent form, which the scanner cannot read, becomes the same
    // six digits in fixed notation with a decimal point: 1.23457e+06 gives
    // 1234570.0 and 1e-05 gives 0.00001, both read back as decimal numbers.
    void append_real(double v) {
        char text[32];
        const char* end =
            std::to_chars(text, text + sizeof text, v, std::chars_format::general, 6).ptr;
        const std::string_view general(text, static_cast<std::size_t>(end - text));
        const std::size_t e = general.find('e');
        if (e == std::string_view::npos) {
            text_.append(general);
            return;
        }
        std::string_view mantissa = general.substr(0, e);
        if (mantissa.front() == '-') {
            text_.push_back('-');
            mantissa.remove_prefix(1);
        }
        char digits[8];
        std::size_t count = 0;
        for (char c : mantissa)
            if (c != '.' && count < sizeof digits)
                digits[count++] = c;
        int exponent = 0;
        std::string_view exponent_text = general.substr(e + 1);
        if (exponent_text.front() == '+')
            exponent_text.remove_prefix(1);
        std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(),
                        exponent);
        // The general form has one digit before its point: the fixed form has
        // exponent + 1 digits before the point.
        const long before_point = static_cast<long>(exponent) + 1;
        if (before_point <= 0) {
            text_.append("0.");
            text_.append(static_cast<std::size_t>(-before_point), '0');
            text_.append(digits, count);
        } else if (static_cast<std::size_t>(before_point) >= count) {
            text_.append(digits, count);
            text_.append(static_cast<std::size_t>(before_point) - count, '0');
            text_.append(".0");
        } else {
            text_.append(digits, static_cast<std::size_t>(before_point));
            text_.push_back('.');
            text_.append(digits + before_point, count - static_cast<std::size_t>(before_point));
        }
    }

    String text_;
};

// Keywords of the model kinds, indexed by kind.
constexpr std::string_view model_keywords[] = {
    "basic_model:", "par_automata_model:", "light_esterel_model:", "synccharts_model:"};

// The header's kind: its keyword, or for a kind beyond the keywords the number
// the reader turns back into that kind (n stands for n + 1 when n > 0).
void append_model_kind(entry_text& text, int modele) {
    constexpr int keyword_count = static_cast<int>(std::size(model_keywords));
    if (modele < keyword_count)
        text << model_keywords[modele];
    else
        text << modele - 1;
}

void put_variables(std::ostream& out, const std::list<vorn_declaration_variables>& variables) {
    bool first = true;
    for (const vorn_declaration_variables& variable : variables) {
        if (!first)
            out << ",\n";
        variable.put_vorn(out);
        first = false;
    }
}

// A section: its keyword line, its entries separated by ",", its ";" line.
template <class Table, class Entry>
void put_section(std::ostream& out, std::string_view keyword, const Table& table, Entry put_entry) {
    out << keyword << '\n';
    const std::size_t count = std::size(table);
    for (std::size_t i = 0; i < count; ++i) {
        put_entry(table[i]);
        out << (i + 1 < count ? ",\n" : "\n");
    }
    out << ";\n";
}

} // namespace

bool vorn_scans_as_word(std::string_view text) {
    bool only_digits = true;
    for (const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && c != '_')
            return false;
        only_digits = only_digits && digit;
    }
    return !text.empty() && !only_digits;
}

// ---- Records ------------------------------------------------------------------------------

void vorn_declaration_variables::put_vorn(std::ostream& out) const {
    entry_text text;
    text << nom_ << colon_after(nom_) << typev_;
    text.write_to(out);
}

void vorn_declaration_functions::put_vorn(std::ostream& out) const {
    entry_text text;
    text << result_ << ' ' << name_ << '(';
    bool first = true;
    for (const String& argument : arguments_) {
        if (!first)
            text << ',';
        text << argument;
        first = false;
    }
    text << ')';
    text.write_to(out);
}

void vorn_declaration_constants::put_vorn(std::ostream& out) const {
    static constexpr std::string_view openings[nb_values] = {" \"",
                                                             " c_assign: \"",
                                                             " vhdl_assign: \"",
                                                             " nusmv_assign: \"",
                                                             " lustre_assign: \"",
                                                             " esterel_assign: \""};
    entry_text text;
    text << typev_ << ' ' << name_;
    for (int i = 0; i < nb_values; ++i)
        if (!values_[i].empty())
            text << openings[i] << values_[i] << '"';
    text.write_to(out);
}

void vorn_declaration_pres::put_vorn(std::ostream& out) const {
    entry_text text;
    text << prename_ << ' ' << actualname_ << ' ' << initialname_;
    text.write_to(out);
}

void vorn_declaration_progs::put_vorn(std::ostream& out) const {
    entry_text text;
    // A file name that is no word ("sub.vorn", as the short form's split
    // gives) would not scan in the long form; the short form, path and file
    // name joined by "/" in the string, reads back the same run when it
    // declares no signals.
    const bool short_form = !vorn_scans_as_word(nom_fichier_) &&
                            nom_fichier_.find_first_of("/\"") == String::npos && inputs_.empty() &&
                            sensors_.empty() && outputs_.empty();
    if (short_form) {
        text << '"' << chemin_ << '/' << nom_fichier_ << "\": " << nom_module_ << '\n';
        text.write_to(out);
        return;
    }
    text << '"' << chemin_ << "\": " << nom_fichier_ << colon_after(nom_fichier_) << nom_module_
         << colon_after(nom_module_) << '\n';
    text.write_to(out);
    out << "Input:\n";
    put_variables(out, inputs_);
    out << ";\nSensor:\n;\nOutput:\n";
    put_variables(out, outputs_);
    out << ";\n";
}

void vorn_tpen_etat::put_vorn(std::ostream& out, const vorn_tpen_fichier&) const {
    entry_text text;
    text << convert_type() << ": \"" << nom_ << "\" " << posx_ << ' ' << posy_ << " : "
         << run_.ident();
    if (run_.ident() != -1 && !run_.renaming().empty())
        text << " \"" << run_.renaming() << '"';
    text << " : ";
    for (int action : actions_)
        text << action << ' ';
    text << ' ';
    text.write_to(out);
}

void vorn_tpen_transition::put_vorn(std::ostream& out, int modele) const {
    entry_text text;
    text << "From: " << amont_ << " To: " << aval_;
    if (modele == 2 || modele == 3)
        text << " Type: " << type_;
    text << " By:";
    // Points come in pairs; an odd last value has no partner and is left out.
    for (std::size_t i = 0; i + 1 < points_.size(); i += 2)
        text << ' ' << points_[i] << ',' << points_[i + 1];
    text << " : " << posx_ << ' ' << posy_ << ' ' << priorite_ << " \"" << receptivite_ << "\" / ";
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (i > 0)
            text << ' ';
        text << actions_[i];
    }
    text.write_to(out);
}

// ---- The whole model ----------------------------------------------------------------------

namespace {

// "inf", "-inf" or "nan" for a number no model text can carry back; empty for
// a finite one.
String non_finite_text(double v) {
    if (std::isfinite(v))
        return "";
    return std::isnan(v) ? "nan" : v < 0 ? "-inf" : "inf";
}

} // namespace

String vorn_tpen_transition::non_finite_coordinate() const {
    for (double v : points_)
        if (String text = non_finite_text(v); !text.empty())
            return text;
    for (double v : {posx_, posy_})
        if (String text = non_finite_text(v); !text.empty())
            return text;
    return "";
}

String vorn_tpen_fichier::unwritable_number() const {
    const vorn_tpen_etat* states = ma_table_etats();
    for (int s = 0; s < nbr_etats(); ++s) {
        const vorn_tpen_etat& state = states[s];
        for (double v : {state.ma_posx(), state.ma_posy()})
            if (const String text = non_finite_text(v); !text.empty())
                return "state " + std::to_string(s) + " \"" + state.mon_nom() +
                       "\" has a coordinate that is not a finite number (" + text + ")";
    }
    const vorn_tpen_transition* transitions = ma_table_transitions();
    for (int t = 0; t < nbr_transitions(); ++t)
        if (const String text = transitions[t].non_finite_coordinate(); !text.empty())
            return "transition " + std::to_string(t) +
                   " has a coordinate that is not a finite number (" + text + ")";
    return "";
}

namespace {

// A number that does not read back would make a file that does not load:
// such a model is not written.
bool refuse_unwritable(const vorn_tpen_fichier& model) {
    const String unwritable = model.unwritable_number();
    if (unwritable.empty())
        return false;
    walkforge::diagnostics() << "cannot write the model: " << unwritable << '\n';
    return true;
}

} // namespace

void vorn_tpen_fichier::put_vorn(const String& nom_fichier, const String& nom_module) const {
    if (mon_modele() < 0 || refuse_unwritable(*this))
        return;
    // Replaced whole once written; a device, FIFO or link is written through.
    walkforge::output_file::write(nom_fichier, [&](std::ostream& out) { put_vorn(out, nom_module); });
}

void vorn_tpen_fichier::put_vorn(std::ostream& out, const String& nom_module) const {
    const int modele = mon_modele();
    if (modele < 0)
        return;
    if (refuse_unwritable(*this)) {
        errno = ERANGE; // the reason a caller reading errno reports
        out.setstate(std::ios::badbit);
        return;
    }
    {
        entry_text header;
        header << "Name: " << nom_module << " : ";
        append_model_kind(header, modele);
        header << ";\n\n";
        header.write_to(out);
    }

    const auto declared = [&out](const auto& record) { record.put_vorn(out); };
    put_section(out, "Type:", types_, [&out](const String& type) { out << type; });
    out << '\n';
    put_section(out, "Input:", inputs_, declared);
    out << '\n';
    put_section(out, "Sensor:", sensors_, declared);
    out << '\n';
    put_section(out, "Output:", outputs_, declared);
    out << '\n';
    put_section(out, "Local:", locals_, declared);
    out << '\n';
    put_section(out, "Variable:", variables_, declared);
    out << '\n';
    put_section(out, "Run:", progs_, declared);
    out << '\n';
    put_section(out, "Function:", functions_, declared);
    out << '\n';
    put_section(out, "Constant:", constants_, declared);
    out << '\n';
    put_section(out, "Pre:", pres_, declared);
    out << '\n';
    put_section(out, "Action:", actions_, [&out](const String& action) {
        entry_text text;
        text << '"' << action << '"';
        text.write_to(out);
    });
    out << '\n';
    put_section(out, "Star:", states_,
                [&out, this](const vorn_tpen_etat& etat) { etat.put_vorn(out, *this); });
    out << '\n';
    // Only the first nbr_transitions_ slots hold transitions.
    const std::span<const vorn_tpen_transition> transitions(
        transitions_.data(), static_cast<std::size_t>(nbr_transitions_));
    put_section(out, "Transition:", transitions,
                [&out, modele](const vorn_tpen_transition& t) { t.put_vorn(out, modele); });
    out.flush();
}
