#pragma once
// Helpers of the translator tests: fixture models, captured warnings and
// diagnostics, and fig2dev as the reader of every XFig file written.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/vorn_norm.h"
#include "reader/parse.h"
#include "tests/support/model_builder.h"
#include "translate/esterel.h"

namespace translate_test {

inline std::string data_path(const std::string& name) {
    return std::string(TRANSLATE_DATA) + "/" + name;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Loads a fixture from a scratch copy (the loader writes its trace beside it).
inline std::unique_ptr<vorn_tpen_fichier> load_fixture(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / "wf_translate_tests";
    std::filesystem::create_directories(dir);
    const auto copy = dir / name;
    std::filesystem::copy_file(data_path(name), copy,
                               std::filesystem::copy_options::overwrite_existing);
    std::ostringstream reading; // the "reading" line, kept out of the test's output
    return std::unique_ptr<vorn_tpen_fichier>(parse(copy.string(), reading));
}

/// The translators' warnings, collected instead of shown.
class captured_warnings {
  public:
    captured_warnings() : previous_(set_translation_warning_handler(&collect)) { texts().clear(); }
    ~captured_warnings() { set_translation_warning_handler(previous_); }
    const std::vector<String>& all() const { return texts(); }

  private:
    static std::vector<String>& texts() {
        static std::vector<String> collected;
        return collected;
    }
    static void collect(const String& text) { texts().push_back(text); }
    translation_warning_handler previous_;
};

/// Empty when fig2dev turns the drawing into SVG silently and successfully,
/// otherwise what it said and its status.
inline std::string fig2dev_complaints(const std::string& drawing) {
    static int counter = 0;
    const auto dir = std::filesystem::temp_directory_path() / "wf_translate_tests";
    std::filesystem::create_directories(dir);
    const std::string base =
        (dir / ("drawing" + std::to_string(getpid()) + "_" + std::to_string(counter++))).string();
    const std::string fig = base + ".fig", svg = base + ".svg", err = base + ".err";
    std::ofstream(fig, std::ios::binary) << drawing;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args = {"fig2dev", "-L", "svg", fig, svg};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    int status = -1;
    if (posix_spawnp(&pid, "fig2dev", &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    std::string complaints = read_file(err);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        complaints += "fig2dev status " + std::to_string(status);
    for (const std::string& f : {fig, svg, err})
        std::remove(f.c_str());
    return complaints;
}

inline std::string esterel_of(const vorn_tpen_fichier& m, const String& module) {
    std::ostringstream out;
    m.put_strl5(out, module);
    return out.str();
}

inline std::string le_of(const vorn_tpen_fichier& m, const String& module) {
    std::ostringstream out;
    m.put_le(out, module);
    return out.str();
}

inline std::string xfig_of(const vorn_tpen_fichier& m) {
    std::ostringstream out;
    m.put_xfig(out);
    return out.str();
}

/// An empty model of the kind, ready for states and transitions.
using test_support::model_header;

inline vorn_tpen_etat state(const String& name, double x, double y, int type = 1) {
    return vorn_tpen_etat(type, &name, x, y, vorn_run_instance(), nullptr);
}

inline vorn_tpen_transition transition(int from, int to, int type, const String& receptivity,
                                       int priority = 0, const std::list<int>& actions = {}) {
    return vorn_tpen_transition(from, to, type, 0.0, 0.0, priority, receptivity, actions);
}

} // namespace translate_test
