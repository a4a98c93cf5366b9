// Writing outputs: regular files replaced whole, links followed, devices and
// FIFOs written in place, protected inputs refused, temporary files removed
// when a signal ends the write.

#include "util/output_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; on a FIFO it waits for a writer and returns once that writer
// closes.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The unnamed stream is closed at the end of the statement, so the file is complete before the
// next line looks at it.
void write_plain(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Every name in the folder, sorted: a temporary file left behind shows here.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the library's write with a callback that streams the text; an empty inputs list protects no
// file from being overwritten.
walkforge::output_file::outcome write_text(const fs::path& path, const std::string& text,
                                const std::vector<String>& inputs = {}) {
    return walkforge::output_file::write(
        path.string(), [&text](std::ostream& out) { out << text; }, inputs);
}

// Each test works in a fresh folder under /tmp holding one subfolder, other, which is why every
// names_in check lists it; TearDown removes the whole tree.
class OutputFile : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/wf_output_file_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ASSERT_EQ(mkdir((dir_ / "other").c_str(), 0777), 0);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_F(OutputFile, RegularFileIsReplacedWholeAndKeepsItsMode) {
    const fs::path out = dir_ / "out.txt";
    write_plain(out, "old");
    ASSERT_EQ(chmod(out.c_str(), 0640), 0);
    ASSERT_TRUE(write_text(out, "new text").written);
    EXPECT_EQ(read_file(out), "new text");
    struct stat info {};
    ASSERT_EQ(stat(out.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // A new file gets the mode the umask gives, not mkstemp's private one.
    const mode_t mask = umask(027);
    // With umask 027, the usual creation mode 0666 becomes 0640, the mode checked below.
    ASSERT_TRUE(write_text(dir_ / "new.txt", "x").written);
    umask(mask);
    ASSERT_EQ(stat((dir_ / "new.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // A write that fails leaves the old file and no temporary file.
    const walkforge::output_file::outcome failed = walkforge::output_file::write(out.string(), [](std::ostream& o) {
        o << "partial";
        // Setting badbit after some output makes the stream report failure, so write must drop
        // what was written instead of installing it.
        o.setstate(std::ios::badbit);
    });
    EXPECT_FALSE(failed.written);
    EXPECT_EQ(read_file(out), "new text");
    EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"new.txt", "other", "out.txt"}));
}

// A chain of symbolic links to build and follow; a chain entry starting with '@' has that
// character replaced by the test folder's path, which makes an absolute link.
struct link_case {
    const char* name;
    const char* link;               // name of the link, in the test folder
    std::vector<std::string> chain; // each link's text, the first is `link`'s
    const char* target;             // the file finally written, from the test folder
};

TEST_F(OutputFile, LinksAreFollowedAndStay) {
    const std::vector<link_case> cases{
        {"relative", "rel", {"other/t1"}, "other/t1"},
        {"absolute to another folder", "abs", {"@/other/t2"}, "other/t2"},
        {"chain", "first", {"second", "other/../other/t3"}, "other/t3"},
        {"to a missing file", "dangling", {"other/t4"}, "other/t4"},
    };
    for (const link_case& c : cases) {
        const fs::path target = dir_ / c.target;
        // The dangling case has no target beforehand, so the write must create the file the link
        // points to.
        if (std::string(c.name) != "to a missing file")
            write_plain(target, "old");
        // links[0] is the named link, and each chain entry but the last also names the next link:
        // {"second", "other/../other/t3"} makes first point to second and second point to
        // other/../other/t3.
        std::vector<fs::path> links{dir_ / c.link};
        for (std::size_t i = 0; i < c.chain.size(); ++i) {
            std::string text = c.chain[i];
            if (text[0] == '@')
                text = dir_.string() + text.substr(1);
            if (i + 1 < c.chain.size())
                links.push_back(dir_ / text);
            fs::create_symlink(text, links[i]);
        }
        ASSERT_TRUE(write_text(dir_ / c.link, c.name).written) << c.name;
        EXPECT_EQ(read_file(target), c.name) << c.name;
        for (const fs::path& link : links)
            EXPECT_TRUE(fs::is_symlink(link)) << c.name << ": " << link;
    }
    // t4 exists only because the write went through the dangling link, and no temporary file sits
    // beside the targets.
    EXPECT_EQ(names_in(dir_ / "other"), (std::vector<std::string>{"t1", "t2", "t3", "t4"}));

    // A loop of links is an error, and both links stay.
    fs::create_symlink("loop2", dir_ / "loop1");
    fs::create_symlink("loop1", dir_ / "loop2");
    const walkforge::output_file::outcome loop = write_text(dir_ / "loop1", "x");
    EXPECT_FALSE(loop.written);
    EXPECT_EQ(loop.error, ELOOP);
    EXPECT_TRUE(fs::is_symlink(dir_ / "loop1"));
}

TEST_F(OutputFile, FifoIsWrittenInPlace) {
    const fs::path fifo = dir_ / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("pipe", dir_ / "to_pipe");
    const std::string text(200000, 'f'); // more than the pipe holds
    std::string received;
    // The reader thread is needed because opening a FIFO for writing waits for a reader, and
    // writes block once the pipe is full; without it write would never return.
    std::thread reader([&] { received = read_file(fifo); });
    const walkforge::output_file::outcome written = write_text(dir_ / "to_pipe", text);
    reader.join();
    EXPECT_TRUE(written.written) << written.reason();
    EXPECT_EQ(received, text);
    // The FIFO is still a FIFO and no temporary file appears, so the data went through the pipe
    // instead of replacing it.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"other", "pipe", "to_pipe"}));
}

TEST_F(OutputFile, DeviceNodeIsWrittenInPlace) {
    // The null and full devices, made here rather than taken from the machine's /dev.
    const fs::path null = dir_ / "null", full = dir_ / "full";
    // Creating device nodes usually needs privileges, so the test is skipped rather than failed
    // when mknod is refused.
    if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "mknod not permitted: " << std::strerror(errno);
    EXPECT_TRUE(write_text(null, "gone").written);
    const walkforge::output_file::outcome on_full = write_text(full, "no room");
    EXPECT_FALSE(on_full.written);
    EXPECT_EQ(on_full.error, ENOSPC);
    for (const fs::path& device : {null, full}) {
        struct stat info {};
        // lstat looks at the node itself, so a regular file put in its place would fail the check.
        ASSERT_EQ(lstat(device.c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode)) << device;
    }
    EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"full", "null", "other"}));
}

TEST_F(OutputFile, DescriptorNamesWriteThroughTheDescriptor) {
    // As a shell redirection: /dev/stdout appended to a file keeps appending.
    const fs::path log = dir_ / "log.txt";
    write_plain(log, "old\n");
    const int fd = open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    // Both folders name the descriptor opened above, and each write appends that folder's own name
    // as text, which gives the expected content below; after close the same name gives EBADF.
    for (const char* folder : {"/dev/fd/", "/proc/self/fd/"})
        EXPECT_TRUE(write_text(folder + std::to_string(fd), folder).written) << folder;
    close(fd);
    EXPECT_EQ(read_file(log), "old\n/dev/fd//proc/self/fd/");
    EXPECT_EQ(write_text("/dev/fd/" + std::to_string(fd), "closed").error, EBADF);
    EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"log.txt", "other"}));
}

TEST_F(OutputFile, OtherThingsAreNotReplaced) {
    const walkforge::output_file::outcome folder = write_text(dir_ / "other", "x");
    // A folder is refused with EISDIR and left as it is, and a missing parent folder gives ENOENT;
    // neither leaves a temporary file.
    EXPECT_EQ(folder.error, EISDIR);
    EXPECT_TRUE(fs::is_directory(dir_ / "other"));
    const walkforge::output_file::outcome no_folder = write_text(dir_ / "nosuch" / "x", "x");
    EXPECT_EQ(no_folder.error, ENOENT);
    EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"other"}));
}

TEST_F(OutputFile, ProtectedInputIsRefusedHoweverNamed) {
    const fs::path model = dir_ / "m.vorn";
    write_plain(model, "model");
    // A hard link and a symbolic link give the model two more names; neither matches the model's
    // path as text, so the refusal has to recognise the file itself.
    ASSERT_EQ(link(model.c_str(), (dir_ / "other" / "hard").c_str()), 0);
    fs::create_symlink("../m.vorn", dir_ / "other" / "soft");
    const std::vector<fs::path> names{model, dir_ / "other" / ".." / "m.vorn",
                                      dir_ / "other" / "hard", dir_ / "other" / "soft"};
    for (const fs::path& name : names) {
        const walkforge::output_file::outcome refused = write_text(name, "pdf", {model.string()});
        EXPECT_FALSE(refused.written) << name;
        // The reason names the input as given in inputs, not the name the write was asked to use.
        EXPECT_EQ(refused.reason(), "it is the input file " + model.string()) << name;
    }
    EXPECT_EQ(read_file(model), "model");
    EXPECT_TRUE(walkforge::output_file::same_file((dir_ / "other" / "soft").string(), model.string()));
    EXPECT_FALSE(walkforge::output_file::same_file((dir_ / "nosuch").string(), model.string()));
    EXPECT_EQ(walkforge::output_file::protected_input_at((dir_ / "other" / "hard").string(), {model.string()}),
              model.string());
    // Only the listed inputs are protected; another name in the same folder is written normally.
    EXPECT_TRUE(write_text(dir_ / "out", "other files are fine", {model.string()}).written);
}

// Runs `write` in a child process and returns its wait status.
template <class Child> int in_child(Child child) {
    const pid_t pid = fork();
    if (pid == 0) {
        // Core dumps are turned off in the child, so a child ended by a signal leaves no core file
        // behind.
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        child();
        // _exit skips the static destructors and exit handlers the child shares with the test
        // process.
        _exit(0);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

struct signal_case {
    int signal;
    const char* name;
};

class OutputFileSignal : public testing::TestWithParam<signal_case> {};

TEST_P(OutputFileSignal, EndsTheWriteWithoutATemporaryFileLeft) {
    char pattern[] = "/tmp/wf_output_signal_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern, out = dir / "out.txt";
    write_plain(out, "old");
    // The pipe tells the parent when the child has flushed 100000 bytes, so the signal arrives
    // while a temporary file with content exists.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        walkforge::output_file::write(out.string(), [&](std::ostream& o) {
            o << std::string(100000, 'x') << std::flush;
            if (::write(ready[1], "r", 1) != 1)
                _exit(3);
            for (;;)
                pause(); // a slow write, ended by the signal
        });
        _exit(2);
    }
    // The parent closes its write end, so that if the child dies before signalling, the read
    // returns 0 and the assertion fails instead of blocking forever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    kill(pid, GetParam().signal);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The child must end by the very signal sent, so write has to remove its temporary file and
    // still let that signal end the process.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam().signal) << status;
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"out.txt"});
    EXPECT_EQ(read_file(out), "old");
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Signals, OutputFileSignal,
                         testing::Values(signal_case{SIGINT, "int"}, signal_case{SIGTERM, "term"},
                                         signal_case{SIGHUP, "hup"}),
                         [](const testing::TestParamInfo<signal_case>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(OutputFile, FileSizeLimitEndsTheWriteWithoutATemporaryFileLeft) {
    const fs::path out = dir_ / "out.txt";
    write_plain(out, "old");
    const int status = in_child([&] {
        // SIGXFSZ is reset to its default action, so going past the 4096-byte file size limit
        // kills the child whatever disposition it inherited.
        signal(SIGXFSZ, SIG_DFL);
        const rlimit small{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &small);
        write_text(out, std::string(100000, 'x'));
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"other", "out.txt"}));
    EXPECT_EQ(read_file(out), "old");

    // With the signal ignored, the write fails and says why.
    const int ignored = in_child([&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit small{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &small);
        const walkforge::output_file::outcome result = write_text(out, std::string(100000, 'x'));
        // The exit status carries the verdict back: 0 only when write failed with EFBIG.
        _exit(!result.written && result.error == EFBIG ? 0 : 1);
    });
    EXPECT_TRUE(WIFEXITED(ignored) && WEXITSTATUS(ignored) == 0) << ignored;
    EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"other", "out.txt"}));

    // After a write, the signals take their own course again.
    struct sigaction action {};
    // A successful write must leave the signal dispositions as it found them, so SIGTERM is back
    // to its default action.
    ASSERT_TRUE(write_text(out, "new").written);
    sigaction(SIGTERM, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_DFL);
}

TEST_F(OutputFile, SignalDuringAWriteToAFifoLeavesTheFifo) {
    const fs::path fifo = dir_ / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        // One MiB is more than the pipe holds, so the child is blocked inside the write when the
        // signal comes.
        write_text(fifo, std::string(1 << 20, 'x')); // blocks once the pipe is full
        _exit(0);
    }
    // Opening the read end waits for the child to open the write end, and reading a few bytes
    // confirms the write has begun.
    const int fd = open(fifo.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    char some[100];
    ASSERT_GT(read(fd, some, sizeof some), 0);
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The read end stays open until the child is reaped, so the child cannot get SIGPIPE before
    // SIGTERM reaches it.
    close(fd);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_TRUE(fs::is_fifo(fifo));
    // Writing to a FIFO leaves no temporary file, and the FIFO itself survives the signal.
    EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"other", "pipe"}));
}

} // namespace
