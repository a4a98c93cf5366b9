/*
 * Turns the argument list that follows the program name into a `command_line` record. The record
 * holds the messages to show and then either an exit status, which ends the run, or the run
 * settings. No arguments gives the usage text with status 0. A single argument must be -h or -v,
 * and anything else there is an error. Two or more arguments are read as a base name, a diameter
 * and options in order. Nothing is printed here; the caller shows the messages.
 */
#include "tool/command_line.h"

#include <cstdint>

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

} // namespace

std::optional<int> read_diameter(const String& text) {
    // Only the exact lowercase "inf" gives INT32_MAX; the path writer treats that value as
    // unbounded and refuses it when a cycle is reachable.
    if (text == "inf")
        return INT32_MAX;
    // Digits only, so "-5", "+5", " 5" and "12a" are refused before conversion, while "007" passes
    // and reads as 7.
    if (text.empty() || text.find_first_not_of("0123456789") != String::npos)
        return std::nullopt;
    const int_reading reading = read_int(text);
    // "0" reads as 0 and is refused by the lower bound; a digit string too long for an int, such
    // as "99999999999", is refused as out of range.
    if (reading.out_of_range || reading.value < 1)
        return std::nullopt;
    return reading.value;
}

command_line read_command_line(const std::vector<String>& args) {
    command_line result;
    if (args.empty()) {
        result.messages.push_back(plain_message(usage_text()));
        // Running with no arguments shows the usage text but still exits with status 0.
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
                plain_message("Unknown option!\n\n  syntax:\n\n         " + short_syntax + "\n"));
            // A lone file name given without a diameter also ends up here and fails with status 1.
            result.exit_status = 1;
        }
        return result;
    }

    run_settings& settings = result.settings;
    settings.base_name = args[0];
    // The model file is the base name plus ".vorn", so "lift" reads "lift.vorn"; the base name
    // itself is not checked.
    settings.model_file = args[0] + ".vorn";
    const String& diameter = args[1];
    // "Inf" keeps walkforge's documented digit by digit reading (3174).
    const std::optional<int> read =
        diameter == "Inf" ? std::optional<int>(static_cast<int>(Stol(diameter)))
                          : read_diameter(diameter);
    if (!read) {
        result.messages.push_back(
            plain_message("\"" + diameter + "\" is not a correct value for the diameter!"));
        result.exit_status = 1;
        return result;
    }
    settings.diameter = *read;

    // Options start at the third argument. Flags can repeat harmlessly, and a later -targetfile
    // replaces an earlier one.
    for (std::size_t i = 2; i < args.size(); ++i) {
        const String& option = args[i];
        if (option == "-state") {
            settings.show_states = true;
        } else if (option == "-noloop") {
            settings.noloop = true;
        } else if (option == "-targetfile") {
            // When -targetfile is the last argument it has no file name to take, so the run stops
            // with status 1.
            if (i + 1 == args.size()) {
                result.messages.push_back(
                    plain_message("Option error!\n\n target filename not found:\n         " +
                                  short_syntax + "\n"));
                result.exit_status = 1;
                return result;
            }
            // The pre-increment consumes the name so the loop does not read it again as an option.
            // For example, "-targetfile -state" takes "-state" as the file name.
            settings.target_file = args[++i];
            // The empty check comes first so that `[0]` is never read on an empty name.
            if (settings.target_file.empty() ||
                !check_ISO_8859_1_alphabetical_letter(settings.target_file[0])) {
                result.messages.push_back(plain_message("\"" + settings.target_file +
                                                        "\" is not a correct name for a file!"));
                result.exit_status = 1;
                return result;
            }
        } else {
            // An unknown option only adds a message and sets no exit status, so the run continues
            // after showing it.
            result.messages.push_back(
                plain_message("Unknown option \"" + option + "\"!\n\n   skiping ..."));
        }
    }
    return result;
}

