#include "util/output_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace walkforge::output_file {

namespace {

struct file_id {
    dev_t device;
    ino_t inode;
    String name;
};

std::vector<file_id>& protected_inputs() {
    static std::vector<file_id> inputs;
    return inputs;
}

bool identify(const String& path, struct stat& info) {
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

String find_input(const struct stat& output, const std::vector<String>& inputs) {
    for (const file_id& input : protected_inputs())
        if (input.device == output.st_dev && input.inode == output.st_ino)
            return input.name;
    for (const String& name : inputs) {
        struct stat info {};
        if (identify(name, info) && info.st_dev == output.st_dev && info.st_ino == output.st_ino)
            return name;
    }
    return "";
}

// Whether `target` names the file `existing` describes.
bool names_file(const String& target, const struct stat& existing) {
    struct stat at_target {};
    return ::stat(target.c_str(), &at_target) == 0 && at_target.st_dev == existing.st_dev &&
           at_target.st_ino == existing.st_ino;
}

// The name a chain of symbolic links finally leads to (the path itself when it
// is no link). A link to nothing leads to the name it holds, so the write
// creates that file, as a shell redirection would. False with errno set when
// a link cannot be read or the chain does not end.
bool final_target(const String& path, String& target) {
    target = path;
    for (int links = 0; links <= 40; ++links) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0) {
            if (errno == ENOENT)
                return true;
            return false;
        }
        if (!S_ISLNK(info.st_mode))
            return true;
        std::vector<char> text(PATH_MAX + 1);
        const ssize_t n = ::readlink(target.c_str(), text.data(), text.size());
        if (n < 0)
            return false;
        if (static_cast<std::size_t>(n) >= text.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        String next(text.data(), static_cast<std::size_t>(n));
        if (next.empty()) {
            errno = ENOENT;
            return false;
        }
        if (next[0] != '/') {
            const std::size_t slash = target.rfind('/');
            if (slash != String::npos)
                next = target.substr(0, slash + 1) + next;
        }
        target = next;
    }
    errno = ELOOP;
    return false;
}

mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The temporary file of the write in progress, for the signal handler: a
// fixed array, since the handler may read nothing that could be moving.
char temporary_name[PATH_MAX + 16];
volatile std::sig_atomic_t temporary_armed = 0;

constexpr int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};
constexpr std::size_t signal_count = sizeof cleanup_signals / sizeof cleanup_signals[0];
struct sigaction previous_actions[signal_count];
bool handler_installed[signal_count];

// Removes the temporary file, then lets the signal take the course it had
// before the write: the handler puts the previous action back and raises the
// signal again, which is delivered as soon as the handler returns.
extern "C" void remove_temporary_on_signal(int signal) {
    const int saved_errno = errno;
    if (temporary_armed) {
        temporary_armed = 0;
        ::unlink(temporary_name);
    }
    for (std::size_t i = 0; i < signal_count; ++i)
        if (cleanup_signals[i] == signal && handler_installed[i])
            ::sigaction(signal, &previous_actions[i], nullptr);
    ::raise(signal);
    errno = saved_errno;
}

sigset_t cleanup_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : cleanup_signals)
        sigaddset(&set, signal);
    return set;
}

// Creates the temporary file beside `target` with the signal handlers in
// place; the signals are held meanwhile, so no signal finds a file that the
// handler does not know. -1 with errno when it cannot be created.
int arm_temporary(const String& target, String& temporary) {
    temporary = target + ".XXXXXX";
    if (temporary.size() >= sizeof temporary_name) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const sigset_t held = cleanup_set();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &held, &before);
    const int fd = ::mkstemp(temporary.data());
    const int error = errno;
    if (fd >= 0) {
        std::memcpy(temporary_name, temporary.c_str(), temporary.size() + 1);
        temporary_armed = 1;
        for (std::size_t i = 0; i < signal_count; ++i) {
            struct sigaction current {};
            handler_installed[i] = false;
            if (::sigaction(cleanup_signals[i], nullptr, &current) != 0 ||
                current.sa_handler == SIG_IGN)
                continue; // an ignored signal cannot end the write
            previous_actions[i] = current;
            struct sigaction action {};
            action.sa_handler = remove_temporary_on_signal;
            sigemptyset(&action.sa_mask);
            handler_installed[i] = ::sigaction(cleanup_signals[i], &action, nullptr) == 0;
        }
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return fd;
}

void disarm_temporary() {
    const sigset_t held = cleanup_set();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &held, &before);
    temporary_armed = 0;
    for (std::size_t i = 0; i < signal_count; ++i)
        if (handler_installed[i]) {
            ::sigaction(cleanup_signals[i], &previous_actions[i], nullptr);
            handler_installed[i] = false;
        }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Runs `write` into the open descriptor; errno of the first failure, 0 when
// every byte was written.
int write_into(int fd, const std::function<void(std::ostream&)>& write) {
    descriptor_buffer buffer(fd);
    std::ostream out(&buffer);
    errno = 0;
    write(out);
    out.flush();
    if (out)
        return 0;
    if (buffer.error() != 0)
        return buffer.error();
    return errno != 0 ? errno : EIO;
}

outcome failed(int error) {
    outcome result;
    result.error = error != 0 ? error : EIO;
    return result;
}

outcome refused(const String& input) {
    outcome result;
    result.input = input;
    return result;
}

// A device, FIFO or socket: written in place, never replaced.
// `empty` empties a regular file first.
outcome write_in_place(const String& target, const std::function<void(std::ostream&)>& write,
                       const std::vector<String>& inputs, bool empty) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    struct stat opened {};
    if (::fstat(fd, &opened) == 0) {
        const String input = find_input(opened, inputs);
        if (!input.empty()) {
            ::close(fd);
            return refused(input);
        }
        if (empty && S_ISREG(opened.st_mode) && ::ftruncate(fd, 0) != 0) {
            const int error = errno;
            ::close(fd);
            return failed(error);
        }
    }
    int error = write_into(fd, write);
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0)
        return failed(error);
    outcome result;
    result.written = true;
    return result;
}

// A regular file or a free name: a temporary file beside it, renamed into place.
outcome write_and_rename(const String& target, bool exists, const struct stat& existing,
                         const std::function<void(std::ostream&)>& write) {
    String temporary;
    const int fd = arm_temporary(target, temporary);
    if (fd < 0)
        return failed(errno);
    // mkstemp makes the file private; the output gets the mode of the file it
    // replaces, or the one a plain new file would get.
    ::fchmod(fd, exists ? existing.st_mode & 07777 : new_file_mode());
    int error = write_into(fd, write);
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary.c_str());
    disarm_temporary();
    if (error != 0)
        return failed(error);
    outcome result;
    result.written = true;
    return result;
}

// The descriptor a name stands for (/dev/stdout, /dev/fd/3, /proc/self/fd/3),
// -1 for any other name. Such a name is written through the descriptor, as a
// shell redirection would: opening it again would start at the beginning of
// a file the descriptor appends to.
int named_descriptor(const String& path) {
    if (path == "/dev/stdin")
        return 0;
    if (path == "/dev/stdout")
        return 1;
    if (path == "/dev/stderr")
        return 2;
    for (const char* folder : {"/dev/fd/", "/proc/self/fd/"}) {
        const std::size_t length = std::strlen(folder);
        if (path.compare(0, length, folder) != 0 || path.size() == length ||
            path.size() > length + 6 ||
            path.find_first_not_of("0123456789", length) != String::npos)
            continue;
        return std::atoi(path.c_str() + length);
    }
    return -1;
}

outcome write_to_descriptor(int named, const std::function<void(std::ostream&)>& write,
                            const std::vector<String>& inputs) {
    struct stat opened {};
    if (::fstat(named, &opened) != 0)
        return failed(errno);
    if (const String input = find_input(opened, inputs); !input.empty())
        return refused(input);
    const int error = write_into(named, write);
    if (error != 0)
        return failed(error);
    outcome result;
    result.written = true;
    return result;
}

} // namespace

outcome write(const String& path, const std::function<void(std::ostream&)>& write,
              const std::vector<String>& inputs) {
    if (path.empty())
        return failed(ENOENT);
    if (const int named = named_descriptor(path); named >= 0)
        return write_to_descriptor(named, write, inputs);
    // What the name leads to, as the system follows it (the links of /proc
    // included, which name no file of their own).
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT)
        return failed(errno);
    if (exists) {
        const String input = find_input(existing, inputs);
        if (!input.empty())
            return refused(input);
        if (S_ISDIR(existing.st_mode))
            return failed(EISDIR);
        if (!S_ISREG(existing.st_mode))
            return write_in_place(path, write, inputs, false);
    }
    String target;
    if (!final_target(path, target))
        return failed(errno);
    // A link that names no path (as /dev/stdout to a file may): no folder to
    // put a temporary file in, so the file is rewritten.
    if (exists && !names_file(target, existing))
        return write_in_place(path, write, inputs, true);
    return write_and_rename(target, exists, existing, write);
}

outcome check(const String& path, const std::vector<String>& inputs) {
    outcome fine;
    fine.written = true;
    if (path.empty())
        return failed(ENOENT);
    if (const int named = named_descriptor(path); named >= 0) {
        struct stat opened {};
        if (::fstat(named, &opened) != 0)
            return failed(errno);
        if (const String input = find_input(opened, inputs); !input.empty())
            return refused(input);
        return fine;
    }
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT)
        return failed(errno);
    if (exists) {
        if (const String input = find_input(existing, inputs); !input.empty())
            return refused(input);
        if (S_ISDIR(existing.st_mode))
            return failed(EISDIR);
        // A FIFO is not opened here: that would wait for its reader, or count
        // as one.
        if (!S_ISREG(existing.st_mode))
            return ::access(path.c_str(), W_OK) == 0 ? fine : failed(errno);
    }
    String target;
    if (!final_target(path, target))
        return failed(errno);
    if (exists && !names_file(target, existing))
        return ::access(path.c_str(), W_OK) == 0 ? fine : failed(errno);
    String temporary;
    const int fd = arm_temporary(target, temporary);
    if (fd < 0)
        return failed(errno);
    ::close(fd);
    ::unlink(temporary.c_str());
    disarm_temporary();
    return fine;
}

String outcome::reason() const {
    if (written)
        return "";
    if (!input.empty())
        return "it is the input file " + input;
    return std::strerror(error != 0 ? error : EIO);
}

outcome install(const String& complete, const String& path, const std::vector<String>& inputs) {
    const int in = ::open(complete.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failed(errno);
    int read_error = 0;
    outcome result = write(
        path,
        [&](std::ostream& out) {
            char chunk[1 << 14];
            for (;;) {
                const ssize_t n = ::read(in, chunk, sizeof chunk);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0) {
                    read_error = errno;
                    out.setstate(std::ios::badbit);
                }
                if (n <= 0 || !out.write(chunk, n))
                    return;
            }
        },
        inputs);
    ::close(in);
    if (read_error != 0 && !result.written)
        result.error = read_error;
    if (result.written)
        ::unlink(complete.c_str());
    return result;
}

void protect_input(const String& path) {
    struct stat info {};
    if (!identify(path, info))
        return;
    for (const file_id& input : protected_inputs())
        if (input.device == info.st_dev && input.inode == info.st_ino)
            return;
    protected_inputs().push_back({info.st_dev, info.st_ino, path});
}

bool same_file(const String& output, const String& input) {
    struct stat a {
    }, b{};
    return identify(output, a) && identify(input, b) && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

String protected_input_at(const String& path, const std::vector<String>& inputs) {
    struct stat info {};
    return identify(path, info) ? find_input(info, inputs) : String();
}

descriptor_buffer::descriptor_buffer(int fd) : fd_(fd) {
    setp(room_, room_ + sizeof room_);
}

descriptor_buffer::~descriptor_buffer() {
    drain();
}

bool descriptor_buffer::put(const char* text, std::size_t n) {
    while (n > 0 && error_ == 0) {
        const ssize_t done = ::write(fd_, text, n);
        if (done < 0) {
            if (errno != EINTR)
                error_ = errno;
            continue;
        }
        if (done == 0) {
            error_ = EIO;
            break;
        }
        text += done;
        n -= static_cast<std::size_t>(done);
    }
    return error_ == 0;
}

bool descriptor_buffer::drain() {
    const std::size_t held = static_cast<std::size_t>(pptr() - pbase());
    setp(room_, room_ + sizeof room_);
    return put(room_, held);
}

descriptor_buffer::int_type descriptor_buffer::overflow(int_type c) {
    if (!drain())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize descriptor_buffer::xsputn(const char* text, std::streamsize n) {
    if (n <= epptr() - pptr()) {
        std::memcpy(pptr(), text, static_cast<std::size_t>(n));
        pbump(static_cast<int>(n));
        return n;
    }
    if (!drain() || !put(text, static_cast<std::size_t>(n)))
        return 0;
    return n;
}

int descriptor_buffer::sync() {
    return drain() ? 0 : -1;
}

} // namespace walkforge::output_file
