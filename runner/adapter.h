#pragma once
/// The adapter: the user's program that drives the system under test, started
/// from an argument vector (no shell) in a process group of its own, talked to
/// in lines on its standard input and output. Its standard error is read all
/// along and its last lines kept for reports. Someone else's code: every
/// answer is waited for with a deadline, and nothing it does ends this process.

#include <chrono>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace walkforge::runner {

/// Longest line taken from an adapter, its line break excluded.
inline constexpr std::size_t max_line_bytes = 1024 * 1024;

class adapter_process {
  public:
    /// argv[0] is looked up in PATH when it holds no slash.
    explicit adapter_process(std::vector<std::string> argv);
    /// Ends the process group.
    ~adapter_process();
    adapter_process(const adapter_process&) = delete;
    adapter_process& operator=(const adapter_process&) = delete;

    /// Starts the program; false with the reason when it cannot be started.
    bool start(std::string& reason);
    bool running() const { return pid_ > 0; }

    /// How a wait for a line ended.
    enum class outcome { line, timeout, closed, too_long, write_failed };

    /// Writes `lines` (whole lines, each with its line break) before the
    /// deadline. While the adapter's input is full its output is read, so that
    /// an adapter answering lines sent earlier is never stuck on its output.
    /// `written`, when given, tells how many bytes went.
    outcome send(std::string_view lines, std::chrono::steady_clock::time_point deadline,
                 std::size_t* written = nullptr);
    /// Reads the next line of standard output (without its line break) before
    /// the deadline.
    outcome receive(std::string& line, std::chrono::steady_clock::time_point deadline);

    /// Words on how the process ended, after its output closed or a write
    /// failed: "the adapter exited with status 3", "... was killed by signal
    /// 11 (Segmentation fault)"; empty when it still runs a second later.
    std::string end_description();

    /// Why a send (`sending`) or a receive did not go through, in the words
    /// every test's verdict uses; `timeout` is the wait that ran out.
    std::string failure_reason(outcome what, std::chrono::milliseconds timeout, bool sending);

    /// Closes its input, lets it end within `grace`, then kills its whole
    /// process group and reaps it. Nothing happens when it is not running.
    void stop(std::chrono::milliseconds grace);

    /// The last lines of its standard error (up to a few kilobytes).
    std::string stderr_tail() const;

  private:
    void drain_stderr();
    std::size_t read_output();
    bool wait_exit(std::chrono::milliseconds limit);
    void close_all();

    std::vector<std::string> argv_;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string out_buffer_;
    std::size_t out_begin_ = 0;   ///< where the lines not yet taken start
    std::size_t out_scanned_ = 0; ///< out_buffer_ up to here holds no line break past out_begin_
    std::string err_tail_;
    bool exited_ = false; ///< the leader has ended (not yet reaped)
    int wait_status_ = 0;
};

/// From now on SIGPIPE is ignored (a write to an adapter that has gone fails
/// instead of ending the process) and SIGINT, SIGTERM and SIGHUP first kill the
/// process groups of every running adapter, then end the process as they would
/// have. Safe to call more than once.
void protect_process();

} // namespace walkforge::runner
