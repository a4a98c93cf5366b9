/*
 * Runs walkforge's model checks to produce the initial state and path graph the analyses use, and
 * converts Latin-1 text to UTF-8.
 */
#include "tool/analysis/analysed_model.h"

#include "model/vorn_norm.h"
#include "tool/run.h"

bool prepare_model(const vorn_tpen_fichier& model, analysed_model& out, String& reason) {
    model_check check = check_model(model);
    if (check.fault) {
        reason = check.fault->text;
        // The detail is appended directly after the text, with no separator added here.
        if (!check.fault->detail.empty())
            reason += check.fault->detail;
        return false;
    }
    out.initial_state = check.initial_state;
    // The graph is built only after the checks pass, from the outgoing lists the check produced
    // and the model's tables.
    out.graph = build_path_graph(check.outgoing, model.ma_table_transitions(),
                                 model.nbr_transitions(), model.ma_table_etats(), model.nbr_etats(),
                                 model.ma_table_actions(), model.nbr_actions());
    return true;
}

std::string latin1_to_utf8(const String& text) {
    std::string utf8;
    // This is only a lower bound: each byte of 0x80 or more takes two bytes.
    utf8.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            // For example, 0xE9 gives lead 0xC0|3 = 0xC3 and continuation 0x80|0x29 = 0xA9.
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}
