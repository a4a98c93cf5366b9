#pragma once
// What both sides of the n-queens benchmark share: the measures of one run,
// written by the child process as one line and read back by the driver.

#include <sys/resource.h>

#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace queens {

struct Figures {
    double cpu_seconds = 0;
    double wall_seconds = 0;
    long peak_kib = 0;
    long size = 0;
    double solutions = 0;
    long dropped_kib = 0;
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

/// The process's peak resident size so far.
inline long peak_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/// The process's resident size now.
inline long resident_kib() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        resident = -1;
    std::fclose(statm);
    return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024);
}

inline void print(const Figures& f) {
    std::printf("%.3f %.3f %ld %ld %.0f %ld\n", f.cpu_seconds, f.wall_seconds, f.peak_kib, f.size,
                f.solutions, f.dropped_kib);
}

} // namespace queens
