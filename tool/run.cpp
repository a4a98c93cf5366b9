#include "tool/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "model/vorn_norm.h"
#include "reader/parse.h"
#include "tool/path_writing.h"
#include "ui/dialogs.h"
#include "util/output_file.h"

using namespace walkforge;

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

/// Flushes both standard output streams: "" when what they were given was written,
/// else the failure's reason when the flush can still tell it, or a plain word.
String standard_output_failure() {
    std::cout.flush();
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int reason = errno;
    if (std::cout && flushed && std::ferror(stdout) == 0)
        return "";
    // An earlier flush may have failed already, its reason gone with it.
    return !flushed && reason != 0 ? String(std::strerror(reason)) : String("write error");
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
    if (line.exit_status) {
        // Help and version are the run's result: one that cannot be written fails it.
        if (*line.exit_status == 0) {
            if (const String reason = standard_output_failure(); !reason.empty()) {
                show(model_fault("ERROR DETECTED:",
                                 " Cannot write the standard output: " + reason + ": aborted ..."));
                return 1;
            }
        }
        return *line.exit_status;
    }
    const run_settings& settings = line.settings;

    std::unique_ptr<vorn_tpen_fichier> model(parse(settings.model_file));
    if (model == nullptr)
        return 1;
    model_check check = check_model(*model);
    if (check.fault) {
        show(model_fault(check.fault->title, check.fault->detail));
        return 1;
    }

    // The target is emptied first: over the model itself it would destroy it.
    if (!settings.target_file.empty() &&
        walkforge::output_file::same_file(settings.target_file, settings.model_file)) {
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
