#include "tool/vorn/command.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

#include "model/vorn_norm.h"
#include "reader/parse.h"
#include "util/output_file.h"

namespace vorn_cli {

namespace {

int chosen_status = success;

} // namespace

int last_status() {
    return chosen_status;
}

CLI::App* add_command(CLI::App& app, const std::string& name, const std::string& description,
                      std::function<int()> run) {
    CLI::App* sub = app.add_subcommand(name, description);
    sub->callback([run = std::move(run)] { chosen_status = run(); });
    return sub;
}

std::unique_ptr<vorn_tpen_fichier> load_model(const String& path) {
    std::unique_ptr<vorn_tpen_fichier> model(parse(path, std::cerr));
    if (!model)
        std::cerr << "vorn: cannot load the model " << path << "\n";
    else
        output_file::protect_input(path); // no output of this run may replace the model
    return model;
}

std::unique_ptr<vorn_tpen_fichier> load_model_to_write(const String& in, const String& out) {
    std::unique_ptr<vorn_tpen_fichier> model = load_model(in);
    if (model && model->mon_modele() < 0) {
        std::cerr << "vorn: cannot write " << out << ": the model " << in << " has no model kind\n";
        model.reset();
    }
    return model;
}

bool write_file(const String& path, const std::function<void(std::ostream&)>& write) {
    const output_file::outcome written = output_file::write(path, write);
    if (!written.written)
        std::cerr << "vorn: cannot write " << path << ": " << written.reason() << "\n";
    return written.written;
}

int finish_standard_output(const String& what) {
    std::cout.flush();
    if (std::cout)
        return success;
    std::cerr << "vorn: cannot write " << what << " to standard output\n";
    return failure;
}

} // namespace vorn_cli
