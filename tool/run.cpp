#include "tool/run.h"

#include <iostream>
#include <memory>

#include "model/vorn_norm.h"
#include "reader/parse.h"
#include "tool/path_writing.h"
#include "ui/dialogs.h"
#include "util/output_file.h"

namespace {

void show(const run_message& message) {
    switch (message.kind) {
    case message_kind::plain:
        fl_show_Smessages(message.text);
        break;
    case message_kind::help:
        std::cout << std::endl;
        fl_show_Smessages(message.text, formspp_stream::out);
        break;
    case message_kind::version:
        fl_show_Smessages(message.text, formspp_stream::out);
        break;
    case message_kind::model:
        fl_show_Smessage3(message.text, "", message.detail);
        break;
    }
}

/// The -state report: the states the written paths reach, then the others.
void write_reached_states(const vorn_tpen_fichier& model, const std::vector<char>& reached) {
    const vorn_tpen_etat* etats = model.ma_table_etats();
    const int n = model.nbr_etats();
    std::vector<int> found, missed;
    for (int s = 0; s < n; ++s)
        (static_cast<std::size_t>(s) < reached.size() && reached[s] ? found : missed).push_back(s);
    std::cerr << "states reached: " << found.size() << '\n';
    for (int s : found)
        std::cerr << "  " << s << " \"" << etats[s].mon_nom() << "\"\n";
    std::cerr << "states never reached: " << missed.size() << '\n';
    for (int s : missed)
        std::cerr << "  " << s << " \"" << etats[s].mon_nom() << "\"\n";
    std::cerr.flush();
}

} // namespace

int run_walkforge(const std::vector<String>& args) {
    command_line line = read_command_line(args);
    for (const run_message& message : line.messages)
        show(message);
    if (line.exit_status)
        return *line.exit_status;
    const run_settings& settings = line.settings;

    std::unique_ptr<vorn_tpen_fichier> model(parse(settings.model_file));
    if (model == nullptr)
        return 1;
    model_check check = check_model(*model);
    if (check.fault) {
        show(*check.fault);
        return check.exit_status;
    }

    // The target is emptied first: over the model itself it would destroy it.
    if (!settings.target_file.empty() &&
        output_file::same_file(settings.target_file, settings.model_file)) {
        show(model_fault("ERROR DETECTED:", " The target file \"" + settings.target_file +
                                                "\" is the model file: aborted ..."));
        return 1;
    }

    std::vector<char> reached;
    path_request request;
    request.diameter = settings.diameter;
    request.noloop = settings.noloop;
    request.target_file = settings.target_file;
    request.progress = true;
    if (settings.show_states)
        request.reached = &reached;
    const path_outcome outcome = write_paths(*model, check, request);
    if (std::optional<run_message> fault = path_fault(outcome, settings.target_file)) {
        show(*fault);
        return 1;
    }
    if (settings.show_states)
        write_reached_states(*model, reached);
    return 0;
}
