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

namespace vorn_cli {

namespace {

int chosen_status = success;

mode_t output_mode(const String& path) {
    struct stat existing {};
    if (stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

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
    String temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        std::cerr << "vorn: cannot write " << path << ": " << std::strerror(errno) << "\n";
        return false;
    }
    // mkstemp makes the file private; the output gets the mode of the file it
    // replaces, or the one a plain new file would get.
    fchmod(fd, output_mode(path));
    close(fd);
    bool written = false;
    int reason = 0;
    {
        std::ofstream out(temporary, std::ios::out | std::ios::trunc | std::ios::binary);
        if (out) {
            errno = 0;
            write(out);
            out.flush();
            written = static_cast<bool>(out);
            reason = errno;
            out.close();
            written = written && static_cast<bool>(out);
        }
        if (!written && reason == 0)
            reason = errno != 0 ? errno : EIO;
    }
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    if (written)
        reason = errno;
    std::remove(temporary.c_str());
    std::cerr << "vorn: cannot write " << path << ": " << std::strerror(reason) << "\n";
    return false;
}

int finish_standard_output(const String& what) {
    std::cout.flush();
    if (std::cout)
        return success;
    std::cerr << "vorn: cannot write " << what << " to standard output\n";
    return failure;
}

} // namespace vorn_cli
