#pragma once
// Runs a program as a child process, as the benchmarks of the commands do: wall
// time and peak resident memory, the output sent where asked.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace bench_support {

struct run_result {
    int status = -1; ///< the exit status, -1 when a signal ended the child
    double seconds = 0;
    long peak_kib = 0;
};

/// Runs args (the program's path first) with standard output sent to out_path and,
/// when err_path is not empty, standard error to err_path. Ends the benchmark when
/// the program cannot be started.
inline run_result run(const std::vector<std::string>& args, const std::string& out_path,
                      const std::string& err_path = "") {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    if (!err_path.empty())
        posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    run_result result;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peak_kib = usage.ru_maxrss;
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

} // namespace bench_support
