#include "paths/report.h"

#include "paths/walk.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <string_view>

namespace walkforge {

namespace {

constexpr std::string_view rule = "------------------------------------------------\n";

/// Writes each path as its heading, its number, the lines of its transitions and the
/// rule. The lines of the current prefix are kept in one buffer, so a path is one copy.
class report_writer {
  public:
    report_writer(const path_graph& graph, int initial_state, const report_options& options,
                  path_output& out)
        : graph_(graph), initial_state_(initial_state), options_(options), out_(out) {}

    void step(std::size_t k, int t) {
        if (prefix_end_.size() <= k)
            prefix_end_.resize(k + 1);
        if (marked_ > k)
            marked_ = k;
        const String& line = graph_.line[t];
        const std::size_t start = k == 0 ? 0 : prefix_end_[k - 1];
        const std::size_t end = start + line.size();
        if (prefix_.size() < end)
            prefix_.resize(std::max(end, 2 * prefix_.size()));
        std::memcpy(prefix_.data() + start, line.data(), line.size());
        prefix_end_[k] = end;
        length_ = end;
    }

    /// False once a write has failed: the paths left would only be thrown away.
    bool path(std::int64_t number, bool complete, std::span<const int> transitions) {
        out_.write(complete ? std::string_view("PATH: ") : std::string_view("PATH (incomplete): "));
        char text[24];
        auto [stop, ec] = std::to_chars(text, text + sizeof text, number);
        (void)ec;
        *stop++ = '\n';
        out_.write(std::string_view(text, static_cast<std::size_t>(stop - text)));
        out_.write(std::string_view(prefix_.data(), length_));
        out_.write(rule);
        if (std::vector<char>* reached = options_.reached) {
            if (number == 1)
                (*reached)[initial_state_] = 1;
            for (; marked_ < transitions.size(); ++marked_)
                if (graph_.target[transitions[marked_]] >= 0)
                    (*reached)[graph_.target[transitions[marked_]]] = 1;
        }
        if (options_.progress && (number & 0x3fff) == 0)
            options_.progress(number);
        return !out_.failed();
    }

  private:
    const path_graph& graph_;
    const int initial_state_;
    const report_options& options_;
    path_output& out_;
    std::vector<char> prefix_;            // lines of the current path, then spare room
    std::size_t length_ = 0;              // bytes of prefix_ the current path holds
    std::vector<std::size_t> prefix_end_; // end of the first k + 1 lines in prefix_
    std::size_t marked_ = 0;              // the current path's first transitions already marked
};

} // namespace

std::int64_t write_report(const path_graph& graph, int initial_state, const report_options& options,
                          path_output& out) {
    if (options.reached != nullptr)
        options.reached->assign(static_cast<std::size_t>(graph.nbr_etats()), 0);
    report_writer writer(graph, initial_state, options, out);
    const std::int64_t count =
        walk_paths(graph, initial_state, walk_limits{options.diameter, options.noloop}, writer);
    if (options.progress)
        options.progress(count);
    return count;
}

path_outcome write_paths_to(int fd, const path_graph& graph, int initial_state,
                            const report_options& options, std::size_t buffer_size) {
    path_outcome outcome;
    path_output out(fd, buffer_size);
    try {
        outcome.paths = write_report(graph, initial_state, options, out);
    } catch (const std::bad_alloc&) {
        // A huge diameter over a cycle: the current path outgrew the memory.
        outcome.status = path_status::out_of_memory;
    }
    out.flush();
    if (outcome.status == path_status::written && out.failed()) {
        outcome.status = path_status::cannot_write;
        outcome.error = out.error();
    }
    return outcome;
}

} // namespace walkforge
