#include "tool/run.h"

#include "model/vorn_norm.h"
#include "reader/parse.h"
#include "tool/enumeration.h"
#include "tool/path_output.h"
#include "ui/formspp.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <new>
#include <unistd.h>

namespace {

const String short_syntax =
    "walkforge <filename> <diameter> [-state] [-noloop] [-targetfile <filename>]";

String usage_text() {
    return "missing input filename in parameter !\nsyntax :\n\n   " + short_syntax + "\n\n\n" +
           "   or walkforge -v\n\n   or walkforge -h";
}

String help_text() {
    return "        walkforge: explicit test generation from an explicit automaton\n"
           "        author the walkforge authors, version " +
           walkforge_version + "\n\n   syntax:\n\n         " + short_syntax +
           "\n\n"
           "         or walkforge -v\n\n"
           "         or walkforge -h\n\n"
           "   options:\n\n"
           "      -h : this help\n\n"
           "      -v : version\n\n"
           "      -state : show states found\n\n"
           "      -noloop : exclude loop transitions \n\n"
           "      -targetfile <filename> : target file (by default: console)\n\n"
           "   note: diameter can be the most possible greater number\n"
           "         encodable by an signed integer (inf value) \n";
}

run_message plain(String text) {
    return {message_kind::plain, std::move(text), ""};
}

run_message model_fault(String title, String detail) {
    return {message_kind::model, std::move(title), std::move(detail)};
}

/// Whether the text is an optional minus sign and digits whose value leaves the signed
/// 32-bit range: digit by digit conversion would wrap it to an unrelated number.
bool digits_beyond_32_bits(const String& text) {
    std::size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
    if (i == text.size())
        return false;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT32_MAX) + 1)
            value = static_cast<long long>(INT32_MAX) + 2; // stays out of range, never overflows
    }
    return text[0] == '-' ? value > static_cast<long long>(INT32_MAX) + 1 : value > INT32_MAX;
}

} // namespace

command_line read_command_line(const std::vector<String>& args) {
    command_line result;
    if (args.empty()) {
        result.messages.push_back(plain(usage_text()));
        result.exit_status = 0;
        return result;
    }
    if (args.size() == 1) {
        if (args[0] == "-h") {
            result.messages.push_back({message_kind::help, help_text(), ""});
            result.exit_status = 0;
        } else if (args[0] == "-v") {
            result.messages.push_back(
                {message_kind::version, "walkforge : version  " + walkforge_version, ""});
            result.exit_status = 0;
        } else {
            result.messages.push_back(
                plain("Unknown option!\n\n  syntax:\n\n         " + short_syntax + "\n"));
            result.exit_status = 1;
        }
        return result;
    }

    run_settings& settings = result.settings;
    settings.base_name = args[0];
    settings.model_file = args[0] + ".vorn";
    const String& diameter = args[1];
    if (diameter == "inf") {
        settings.diameter = INT32_MAX;
    } else {
        // The conversion wraps in 32 bits, as the documented digit-by-digit reading does.
        settings.diameter =
            digits_beyond_32_bits(diameter) ? 0 : static_cast<std::int32_t>(Stol(diameter));
        if (settings.diameter < 1) {
            result.messages.push_back(
                plain("\"" + diameter + "\" is not a correct value for the diameter!"));
            result.exit_status = 1;
            return result;
        }
    }

    for (std::size_t i = 2; i < args.size(); ++i) {
        const String& option = args[i];
        if (option == "-state") {
            settings.show_states = true;
        } else if (option == "-noloop") {
            settings.noloop = true;
        } else if (option == "-targetfile") {
            if (i + 1 == args.size()) {
                result.messages.push_back(
                    plain("Option error!\n\n target filename not found:\n         " + short_syntax +
                          "\n"));
                result.exit_status = 1;
                return result;
            }
            settings.target_file = args[++i];
            if (settings.target_file.empty() ||
                !check_ISO_8859_1_alphabetical_letter(settings.target_file[0])) {
                result.messages.push_back(
                    plain("\"" + settings.target_file + "\" is not a correct name for a file!"));
                result.exit_status = 1;
                return result;
            }
        } else {
            result.messages.push_back(
                plain("Unknown option \"" + option + "\"!\n\n   skiping ..."));
        }
    }
    return result;
}

model_check check_model(const vorn_tpen_fichier& model) {
    model_check result;
    auto refuse = [&](String title, String detail, int status) {
        result.fault = model_fault(std::move(title), std::move(detail));
        result.exit_status = status;
        return result;
    };
    if (model.mon_modele() != 0)
        return refuse("BAD MODEL OF AUTOMATON!", " -->  Awaited: \"Basic automaton\"", 1);
    const int nbr_etats = model.nbr_etats();
    if (nbr_etats < 1)
        return refuse("INCOMPLETE OR BAD AUTOMATON:", " No state detected!", 1);

    const int nbr_transitions = model.nbr_transitions();
    const vorn_tpen_transition* transitions = model.ma_table_transitions();
    result.outgoing.assign(static_cast<std::size_t>(nbr_etats), {});
    bool initial_found = false;
    for (int j = 0; j < nbr_transitions; ++j) {
        const int s = transitions[j].mon_ident_etat_amont();
        if (s == -1) {
            // Counted apart from the state: an initial transition entering -1 still counts.
            if (initial_found)
                return refuse("ERROR DETECTED:", " Several initial states: aborted ...", 1);
            initial_found = true;
            result.initial_state = transitions[j].mon_ident_etat_aval();
        } else if (s < -1 || s >= nbr_etats) {
            return refuse("INTERNAL ERROR", " Bad id about a state: aborted ...", 1);
        } else {
            result.outgoing[s].push_back(j);
        }
    }
    if (result.initial_state == -1)
        return refuse("ERROR DETECTED:", " No initial states: aborted ...", 1);

    const int nbr_actions = model.nbr_actions();
    auto bad_action = [nbr_actions](const std::list<int>& ids) {
        for (int id : ids)
            if (id < 0 || id >= nbr_actions)
                return true;
        return false;
    };
    for (int j = 0; j < nbr_transitions; ++j) {
        const int d = transitions[j].mon_ident_etat_aval();
        if (d < -1 || d >= nbr_etats)
            return refuse("INTERNAL ERROR", " Bad id about a state: aborted ...", 1);
    }
    const vorn_tpen_etat* etats = model.ma_table_etats();
    for (int s = 0; s < nbr_etats; ++s)
        if (bad_action(etats[s].mes_actions()))
            return refuse("INTERNAL ERROR", " Bad id about an action: aborted ...", 1);
    for (int j = 0; j < nbr_transitions; ++j)
        if (bad_action(transitions[j].mes_actions()))
            return refuse("INTERNAL ERROR", " Bad id about an action: aborted ...", 1);
    return result;
}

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

/// Shows the paths written so far on the terminal's standard error, at most a few times a second.
class progress_line {
  public:
    progress_line() : start_(clock::now()), last_(start_) {}

    void update(std::int64_t paths) {
        auto now = clock::now();
        if (now - last_ < std::chrono::milliseconds(250))
            return;
        last_ = now;
        double seconds = std::chrono::duration<double>(now - start_).count();
        char line[96];
        int n = std::snprintf(line, sizeof line, "\r%lld paths written, %.0f paths/s ",
                              static_cast<long long>(paths),
                              seconds > 0 ? static_cast<double>(paths) / seconds : 0.0);
        shown_ = true;
        write_stderr(line, n);
    }

    ~progress_line() {
        if (shown_)
            write_stderr("\r\033[K", 4);
    }

  private:
    using clock = std::chrono::steady_clock;
    static void write_stderr(const char* text, int size) {
        if (size > 0 && ::write(2, text, static_cast<std::size_t>(size)) < 0) {
            // The progress line is a courtesy; a failure to show it changes nothing.
        }
    }
    clock::time_point start_;
    clock::time_point last_;
    bool shown_ = false;
};

String describe_error(int error) {
    return std::strerror(error);
}

void write_reached_states(vorn_tpen_fichier& model, const std::vector<char>& reached) {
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

    path_graph graph =
        build_path_graph(check.outgoing, model->ma_table_transitions(), model->nbr_transitions(),
                         model->ma_table_etats(), model->nbr_etats(), model->ma_table_actions(),
                         model->nbr_actions());
    if (settings.diameter == INT32_MAX &&
        has_endless_path(graph, check.initial_state, settings.noloop)) {
        show(model_fault("ERROR DETECTED:", " A cycle is reachable and the diameter is \"inf\": "
                                            "the enumeration would never end: aborted ..."));
        return 1;
    }

    const bool to_file = !settings.target_file.empty();
    int fd = 1;
    if (to_file) {
        fd = ::open(settings.target_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            show(model_fault("ERROR DETECTED:",
                             " Cannot open the target file \"" + settings.target_file +
                                 "\": " + describe_error(errno) + ": aborted ..."));
            return 1;
        }
    } else {
        // The loader's "reading" line goes through std::cout and must come first.
        std::cout.flush();
        std::fflush(stdout);
    }

    std::vector<char> reached;
    enumeration_options options;
    options.diameter = settings.diameter;
    options.noloop = settings.noloop;
    if (settings.show_states)
        options.reached = &reached;
    std::optional<progress_line> progress;
    if (to_file && ::isatty(2)) {
        progress.emplace();
        options.progress = [&progress](std::int64_t paths) { progress->update(paths); };
    }

    int error = 0;
    bool out_of_memory = false;
    {
        path_output out(fd);
        try {
            enumerate_paths(graph, check.initial_state, options, out);
        } catch (const std::bad_alloc&) {
            // A huge diameter over a cycle: the current path outgrew the memory.
            out_of_memory = true;
        }
        out.flush();
        error = out.error();
    }
    progress.reset();
    if (to_file && ::close(fd) != 0 && error == 0)
        error = errno;
    if (out_of_memory) {
        show(model_fault("ERROR DETECTED:",
                         " Not enough memory for a path of this diameter: aborted ..."));
        return 1;
    }
    if (error != 0) {
        String where = to_file ? "the target file \"" + settings.target_file + "\""
                               : String("the standard output");
        show(model_fault("ERROR DETECTED:", " Cannot write " + where + ": " +
                                                describe_error(error) + ": aborted ..."));
        return 1;
    }
    if (settings.show_states)
        write_reached_states(*model, reached);
    return 0;
}
