#pragma once
// What both sides of the n-queens benchmark share: the measures of one run,
// written by the child process as one line and read back by the driver.

#include <sys/resource.h>

#include <cstdio>
#include <ctime>

namespace queens {

struct Figures {
    double cpu_seconds = 0;
    double wall_seconds = 0;
    long peak_kib = 0;
    long size = 0;
    double solutions = 0;
};

inline double cpu_now() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double wall_now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline long peak_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

inline void print(const Figures& f) {
    std::printf("%.3f %.3f %ld %ld %.0f\n", f.cpu_seconds, f.wall_seconds, f.peak_kib, f.size,
                f.solutions);
}

} // namespace queens
