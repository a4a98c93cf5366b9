// The viewer's exports: "tmp.pdf" and "tmp.txt" in the current directory, and
// the external viewers of "tmp.pdf" and "tmp.ps".

#include "ui/formspp.h"
#include "ui/viewer.h"
#include "util/output_file.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

extern char** environ;

namespace {

// Writes the file through `write`; false when it could not be opened or
// written in full. A link is followed, a device or FIFO written in place, and
// a model the process read is never replaced.
bool write_export(const char* name, const std::function<void(std::ostream&)>& write) {
    return walkforge::output_file::write(name, write).written;
}

// Runs the program (found through PATH when the name has no '/') with these
// arguments, without a shell, and waits for it. False with the reason when it
// could not be started; its exit status is not looked at.
bool run_and_wait(const std::vector<String>& arguments, String& reason) {
    std::vector<char*> argv;
    for (const String& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        reason = std::strerror(error);
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

} // namespace

void OFD_afficheur::fichier_pdf() {
    if (!write_export("tmp.pdf", [this](std::ostream& out) { print_filter_.imprime_pdf(out); })) {
        fl_show_Smessages(english() ? "cannot write tmp.pdf file"
                                    : "impossible d'ecrire le fichier tmp.pdf");
        return;
    }
    if (pdf_viewer_.empty())
        fl_show_Smessages(english() ? "generation of tmp.pdf file"
                                    : "generation du fichier tmp.pdf");
    else
        imprime_tmp_pdf();
}

// A viewer that cannot be started leaves the file in place, so that it can
// still be opened by other means.
void OFD_afficheur::imprime_tmp_pdf() {
    String reason;
    if (pdf_viewer_.empty() || !run_and_wait({pdf_viewer_, "tmp.pdf"}, reason)) {
        if (reason.empty())
            reason = english() ? "no PDF viewer given" : "aucun visualiseur PDF";
        fl_show_Smessages(english()
                              ? "cannot start " + pdf_viewer_ + " (" + reason + "); tmp.pdf is kept"
                              : "impossible de lancer " + pdf_viewer_ + " (" + reason +
                                    ") ; le fichier tmp.pdf est conserve");
        return;
    }
    std::remove("tmp.pdf");
}

void OFD_afficheur::fichier_texte() {
    if (!write_export("tmp.txt", [this](std::ostream& out) { text_filter_.imprime(out); }))
        fl_show_Smessages(english() ? "cannot write tmp.txt file"
                                    : "impossible d'ecrire le fichier tmp.txt");
    else
        fl_show_Smessages(english() ? "generation of tmp.txt file"
                                    : "generation du fichier tmp.txt");
}

void OFD_afficheur::imprime_tmp_ps() {
    String reason;
    // Debian's PostScript viewer is gv.
    if (!run_and_wait({"ghostview", "tmp.ps"}, reason) && !run_and_wait({"gv", "tmp.ps"}, reason)) {
        fl_show_Smessages(english()
                              ? "cannot start ghostview or gv (" + reason + "); tmp.ps is kept"
                              : "impossible de lancer ghostview ou gv (" + reason +
                                    ") ; le fichier tmp.ps est conserve");
        return;
    }
    std::remove("tmp.ps");
}
