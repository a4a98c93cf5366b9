/*
 * Runs an adapter program as a child in its own process group and exchanges lines with it over
 * three nonblocking pipes, with every wait bounded by a steady-clock deadline. start spawns it and
 * records its group in a fixed table that the handler installed by protect_process reads, so an
 * interrupt kills every running group before this process ends. send and receive share out_buffer_
 * with read_output, and both drain standard error into err_tail_ while they wait. stop, also run
 * by start and the destructor, closes the input, may wait, kills the group and reaps the leader;
 * wait_exit only peeks at the exit, so the group number stays valid until that kill.
 */
#include "runner/adapter.h"

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Passed to posix_spawnp so the adapter gets this process's environment.
extern char** environ;

namespace walkforge::runner {

namespace {

using clock = std::chrono::steady_clock;

// Process groups of the running adapters, for the signal handler: it may only
// read lock-free atomics.
constexpr int max_groups = 256;
// Zero marks a free slot, and static storage starts every slot at zero; the fixed size means the
// handler never allocates or locks.
std::atomic<pid_t> groups[max_groups];

// Claims the first free slot by compare-exchange, so two starts never take the same one; when all
// 256 slots are taken the group is not recorded.
void remember_group(pid_t pid) {
    for (auto& slot : groups) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, pid))
            return;
    }
}

// Frees the first slot holding pid; a pid not in the table changes nothing.
void forget_group(pid_t pid) {
    for (auto& slot : groups) {
        pid_t mine = pid;
        if (slot.compare_exchange_strong(mine, 0))
            return;
    }
}

// Calls only kill, signal and raise, and reads only the atomics. A negative pid sends SIGKILL to
// the whole group. Restoring the default and raising again ends this process by the same signal,
// so its parent sees it killed by sig.
extern "C" void end_groups_and_die(int sig) {
    for (auto& slot : groups) {
        const pid_t pid = slot.load();
        if (pid > 0)
            kill(-pid, SIGKILL);
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

// Milliseconds for poll until the deadline: 0 once it has passed, one more than the truncated
// count so poll does not wake just short of it and spin, capped at 2^30 to fit an int. Example:
// 2.4 ms left casts to 2, so poll gets 3.
int remaining_ms(clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
    if (left.count() <= 0)
        return 0;
    return static_cast<int>(std::min<long long>(left.count() + 1, 1 << 30));
}

// err_tail_ may grow to twice this before it is cut back, so the copy is made at most once per
// 4096 bytes read.
constexpr std::size_t tail_bytes = 4096;

} // namespace

void protect_process() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // With SIGPIPE ignored a write to a closed pipe fails with EPIPE, which send reports as
    // write_failed.
    sigaction(SIGPIPE, &ignore, nullptr);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        // Reads the current disposition without changing it.
        sigaction(sig, nullptr, &old);
        if (old.sa_handler == SIG_IGN) // as a shell leaves it for a background job
            continue;
        struct sigaction cleanup {};
        cleanup.sa_handler = end_groups_and_die;
        sigemptyset(&cleanup.sa_mask);
        sigaction(sig, &cleanup, nullptr);
    }
}

adapter_process::adapter_process(std::vector<std::string> argv) : argv_(std::move(argv)) {}

adapter_process::~adapter_process() {
    // No grace: the group is killed at once.
    stop(std::chrono::milliseconds(0));
}

bool adapter_process::start(std::string& reason) {
    // A restart first ends any adapter still running from an earlier start.
    stop(std::chrono::milliseconds(0));
    if (argv_.empty()) {
        reason = "no adapter program was named";
        return false;
    }
    int in[2], out[2], err[2];
    // O_CLOEXEC keeps every pipe end out of the spawned program except the copies the dup2 actions
    // place at 0, 1 and 2 (dup2 copies do not carry the flag), and out of adapters started later.
    if (pipe2(in, O_CLOEXEC) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        reason = std::strerror(errno);
        close(in[0]);
        close(in[1]);
        return false;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        reason = std::strerror(errno);
        for (int fd : {in[0], in[1], out[0], out[1]})
            close(fd);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own group, so that it and its children can be ended together; the
    // signals this process ignores or catches back to their defaults.
    sigset_t defaults, none;
    sigemptyset(&defaults);
    // SIGPIPE is ignored here and an ignored disposition survives exec, so it and the caught
    // signals are reset to default; the empty mask unblocks anything this process blocks.
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&defaults, sig);
    sigemptyset(&none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF |
                                              POSIX_SPAWN_SETSIGMASK);
    // posix_spawnp takes char* arguments, so these point into argv_'s own strings, which stay
    // unchanged during the call.
    std::vector<char*> args;
    for (std::string& a : argv_)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    // Returns an error number instead of setting errno, hence strerror(failed) below.
    const int failed = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The child's ends are closed on success and failure alike: a write end left open here would
    // keep out_ and err_ from ever reading end of file.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (failed != 0) {
        close(in[1]);
        close(out[0]);
        close(err[0]);
        reason = "cannot start " + argv_[0] + ": " + std::strerror(failed);
        return false;
    }
    pid_ = pid;
    remember_group(pid);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    // Nonblocking, so reads and writes return EAGAIN and every wait goes through poll with the
    // deadline.
    for (int fd : {in_, out_, err_})
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    out_buffer_.clear();
    out_begin_ = 0;
    out_scanned_ = 0;
    exited_ = false;
    wait_status_ = 0;
    return true;
}

// Reads standard error until nothing is waiting and cuts err_tail_ back to its last tail_bytes
// once it exceeds twice that. Only end of file closes err_; EAGAIN or another error just returns.
void adapter_process::drain_stderr() {
    if (err_ < 0)
        return;
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(err_, chunk, sizeof chunk);
        if (n > 0) {
            err_tail_.append(chunk, static_cast<std::size_t>(n));
            if (err_tail_.size() > 2 * tail_bytes)
                err_tail_.erase(0, err_tail_.size() - tail_bytes);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0) { // closed: nothing more will come
            close(err_);
            err_ = -1;
        }
        return;
    }
}

// Takes what the adapter has written to its output: the bytes taken, 0 when
// none were there or the output is closed.
std::size_t adapter_process::read_output() {
    if (out_begin_ > 0) { // lines already taken go before more come
        out_buffer_.erase(0, out_begin_);
        out_scanned_ -= std::min(out_scanned_, out_begin_);
        out_begin_ = 0;
    }
    // One chunk per call; callers loop for more.
    char chunk[65536];
    for (;;) {
        const ssize_t n = read(out_, chunk, sizeof chunk);
        if (n > 0) {
            out_buffer_.append(chunk, static_cast<std::size_t>(n));
            return static_cast<std::size_t>(n);
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return 0;
        // End of file or an error other than EINTR and EAGAIN closes out_, which receive then
        // reports as closed.
        close(out_);
        out_ = -1;
        return 0;
    }
}

adapter_process::outcome adapter_process::send(std::string_view lines, clock::time_point deadline,
                                               std::size_t* written) {
    // Bytes written so far; finish reports them through written on every return, so a caller knows
    // how much of lines went when the wait fails.
    std::size_t done = 0;
    const auto finish = [&](outcome o) {
        if (written)
            *written = done;
        return o;
    };
    if (in_ < 0)
        return finish(outcome::write_failed);
    while (done < lines.size()) {
        const ssize_t n = write(in_, lines.data() + done, lines.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes is treated like EAGAIN and waits in poll.
        if (n < 0 && errno != EAGAIN)
            return finish(outcome::write_failed);
        // Full pipe: wait until it takes more, reading what the adapter says
        // meanwhile (its answers up to a bound: one that writes without
        // reading runs into the deadline).
        const bool take_output = out_ >= 0 && out_buffer_.size() <= 4 * max_line_bytes;
        // poll ignores entries with a negative descriptor, so a closed err_, or output not being
        // taken, drops out of the wait.
        pollfd fds[3] = {{in_, POLLOUT, 0}, {err_, POLLIN, 0}, {take_output ? out_ : -1, POLLIN, 0}};
        const int ready = poll(fds, 3, remaining_ms(deadline));
        if (ready < 0 && errno != EINTR)
            return finish(outcome::write_failed);
        // An early wake with nothing ready, or EINTR, loops back to another write.
        if (ready == 0 && clock::now() >= deadline)
            return finish(outcome::timeout);
        if (err_ >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
            drain_stderr();
        if (take_output && (fds[2].revents & (POLLIN | POLLHUP | POLLERR)))
            read_output();
    }
    return finish(outcome::line);
}

adapter_process::outcome adapter_process::receive(std::string& line, clock::time_point deadline) {
    // Answers to lines sent ahead are often there already: one read before the first wait.
    bool read_first = true;
    for (;;) {
        // The search starts past out_scanned_, so bytes already searched for a line break are not
        // searched again when more arrive.
        const std::size_t end = out_buffer_.find('\n', std::max(out_begin_, out_scanned_));
        if (end != std::string::npos) {
            // The length excludes the break: a line of exactly max_line_bytes is still taken.
            if (end - out_begin_ > max_line_bytes)
                return outcome::too_long;
            line.assign(out_buffer_, out_begin_, end - out_begin_);
            out_begin_ = end + 1;
            // Taking the last whole line empties the buffer outright rather than leaving the erase
            // to read_output.
            if (out_begin_ == out_buffer_.size()) {
                out_buffer_.clear();
                out_begin_ = 0;
            }
            out_scanned_ = out_begin_;
            return outcome::line;
        }
        out_scanned_ = out_buffer_.size();
        // No break yet and already more than max_line_bytes pending: waiting cannot make a line
        // short enough.
        if (out_buffer_.size() - out_begin_ > max_line_bytes)
            return outcome::too_long;
        // Reported only after every whole buffered line has been taken; trailing text without a
        // break is never returned.
        if (out_ < 0)
            return outcome::closed;
        if (read_first) {
            read_first = false;
            // When this read closed the output, the loop returns at the top instead of polling a
            // closed descriptor.
            if (read_output() > 0 || out_ < 0)
                continue;
        }
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        // With standard error closed only the output is polled.
        const int ready = poll(fds, err_ >= 0 ? 2 : 1, remaining_ms(deadline));
        if (ready < 0 && errno != EINTR)
            return outcome::closed;
        if (err_ >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
            drain_stderr();
        // Output is taken before the deadline is checked, so an answer arriving as the wait runs
        // out is still taken.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            read_output();
            continue;
        }
        if (ready == 0 && clock::now() >= deadline)
            return outcome::timeout;
    }
}

// True once the leader has ended, checking each millisecond up to limit; false when it still runs.
// An adapter not started counts as ended.
bool adapter_process::wait_exit(std::chrono::milliseconds limit) {
    if (pid_ <= 0 || exited_)
        return true;
    const auto deadline = clock::now() + limit;
    for (;;) {
        siginfo_t info{};
        // WNOWAIT: the group keeps its number until the leader is reaped, so
        // that the group can still be killed by it.
        if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid_) {
            exited_ = true;
            // Rebuilt in the layout waitpid uses, so the W macros in end_description can read it:
            // exit status 3 gives 0x300, a kill by signal 11 gives 11.
            wait_status_ =
                info.si_code == CLD_EXITED ? (info.si_status & 0xff) << 8 : (info.si_status & 0x7f);
            return true;
        }
        if (clock::now() >= deadline)
            return false;
        // Drained while waiting, so an adapter blocked on a full standard-error pipe can still
        // finish.
        drain_stderr();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string adapter_process::failure_reason(outcome what, std::chrono::milliseconds timeout,
                                            bool sending) {
    char seconds[32];
    // %g prints seconds without trailing zeros: 2500 ms gives "2.5", 10000 ms gives "10".
    std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(timeout.count()) / 1000.0);
    if (what == outcome::timeout)
        return sending ? "the adapter did not read its input within " + std::string(seconds) + " s"
                       : "the adapter did not answer within " + std::string(seconds) + " s";
    if (what == outcome::too_long && !sending)
        return "the adapter wrote a line over 1 MB";
    // Reached for closed and write_failed, and for too_long while sending.
    const std::string end = end_description();
    if (sending)
        return "the adapter stopped reading its input" + (end.empty() ? "" : ": " + end);
    // An empty end means it still ran a second later, though its output had closed.
    return end.empty() ? "the adapter closed its standard output" : end;
}

std::string adapter_process::end_description() {
    if (pid_ <= 0)
        return "the adapter is not running";
    if (!wait_exit(std::chrono::milliseconds(1000)))
        return {};
    // The last of standard error is read so that stderr_tail holds what the adapter wrote before
    // it ended.
    drain_stderr();
    if (WIFEXITED(wait_status_))
        return "the adapter exited with status " + std::to_string(WEXITSTATUS(wait_status_));
    const int sig = WTERMSIG(wait_status_);
    const char* name = strsignal(sig);
    return "the adapter was killed by signal " + std::to_string(sig) +
           (name ? " (" + std::string(name) + ")" : std::string());
}

void adapter_process::close_all() {
    for (int* fd : {&in_, &out_, &err_})
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
}

void adapter_process::stop(std::chrono::milliseconds grace) {
    if (pid_ <= 0) {
        close_all();
        return;
    }
    // Closing the input first lets an adapter that ends at end of input leave on its own during
    // grace.
    if (in_ >= 0) {
        close(in_);
        in_ = -1;
    }
    if (grace.count() > 0)
        wait_exit(grace);
    drain_stderr();
    close_all();
    // Whatever the leader left running in its group goes with it.
    kill(-pid_, SIGKILL);
    int status = 0;
    // The leader is reaped only after the group kill: until it is reaped its pid still names the
    // group.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    forget_group(pid_);
    pid_ = -1;
}

std::string adapter_process::stderr_tail() const {
    std::string tail = err_tail_;
    if (tail.size() > tail_bytes) {
        tail.erase(0, tail.size() - tail_bytes);
        const std::size_t first = tail.find('\n'); // a cut line is no line
        // The cut text is kept as it is when its only break is the last byte, so something
        // remains.
        if (first != std::string::npos && first + 1 < tail.size())
            tail.erase(0, first + 1);
    }
    // At most the last 20 lines.
    std::size_t pos = tail.size();
    if (pos > 0 && tail[pos - 1] == '\n')
        --pos;
    for (int lines = 0; pos > 0;) {
        const std::size_t nl = tail.rfind('\n', pos - 1);
        // Fewer than 20 lines: the whole tail is kept.
        if (nl == std::string::npos)
            break;
        if (++lines == 20) {
            tail.erase(0, nl + 1);
            break;
        }
        pos = nl;
    }
    return tail;
}

} // namespace walkforge::runner
