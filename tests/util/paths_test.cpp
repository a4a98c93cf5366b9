/*
 * Checks the path helpers: splitting a path into its folder and last name, removing an extension,
 * reading the current folder, and computing one folder relative to another. The relative-path
 * function also writes a trace to the diagnostic stream. captured_diagnostics collects that trace,
 * so each case can compare the exact lines.
 */
#include "util/Stringpp.h"
#include "tests/support/captured_diagnostics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using test_support::captured_diagnostics;

TEST(Paths, NameAndDirectory) {
    struct Case {
        const char* path;
        const char* directory;
        const char* name;
    };
    // A path without a slash has folder ".", the root keeps "/", and a trailing slash leaves an
    // empty name.
    const Case cases[] = {{"dir/sub/file", "dir/sub", "file"},
                          {"file", ".", "file"},
                          {"/file", "/", "file"},
                          {"dir/", "dir", ""},
                          {"", ".", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(extract_filename_path(c.path), c.directory) << c.path;
        EXPECT_EQ(extract_filename_name(c.path), c.name) << c.path;
    }
}

TEST(Paths, Extension) {
    struct Case {
        const char* path;
        const char* expected;
    };
    // Only a dot in the last name counts, so "a.b/c" is unchanged. A name starting with a dot
    // loses everything after its folder, and "a.tar.gz" loses only its last extension. "x..y" and
    // "a.\b" come back as given.
    const Case cases[] = {{"dir/model.vorn", "dir/model"},
                          {"a.b/c", "a.b/c"},
                          {"x..y", "x..y"},
                          {"dir/.profile", "dir/"},
                          {".profile", ""},
                          {"name.", "name"},
                          {"noext", "noext"},
                          {"a.\\b", "a.\\b"},
                          {"", ""},
                          {"a.tar.gz", "a.tar"}};
    for (const auto& c : cases)
        EXPECT_EQ(supress_filename_extension(c.path), c.expected) << c.path;
}

TEST(Paths, CurrentDirectoryKeepsBackslashes) {
    char directory[] = "/tmp/wf_util_cwd_XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    String odd = String(directory) + "/a\\b";
    ASSERT_EQ(mkdir(odd.c_str(), 0700), 0);
    // getcwd with a null buffer and size 0 allocates the name, hence the free; the old folder is
    // restored before any check, so later tests run where they started.
    char* previous = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(odd.c_str()), 0);
    String seen = my_current_directory();
    ASSERT_EQ(chdir(previous), 0);
    std::free(previous);
    rmdir(odd.c_str());
    rmdir(directory);
    EXPECT_EQ(seen, odd);
}

struct RelativeCase {
    const char* target;
    const char* base;
    const char* expected;
    const char* middle; // the "intermediaire: " line's text, or null when none is written
};

TEST(Paths, RelativeDirectory) {
    // The middle line shows what is left of each path after their common leading folders, and the
    // result climbs one ".." per part left in base: /a/x/y from /a/b/c gives x/y|b/c, then
    // ../../x/y. Equal paths write no middle line, and the relative pair x/y and u/v gives x/y.
    const RelativeCase cases[] = {
        {"/a/b", "/a/c", "../b", "b|c"},
        {"/a/b/c", "/a/b", "c", "c|"},
        {"/a/b", "/a/b/c", "..", "|c"},
        {"/a/x/y", "/a/b/c", "../../x/y", "x/y|b/c"},
        {"/a/b", "/a/b", ".", nullptr},
        {"x/y", "u/v", "x/y", "x/y|u/v"},
        {"/x", "/u/v", "../../x", "x|u/v"},
        // Paths that differ only by trailing slashes name the same directory.
        {"/a/b", "/a/b/", ".", "|"},
        {"a/b/", "a/b", ".", "|"},
        {"/a", "/a//", ".", "|"},
    };
    for (const auto& c : cases) {
        captured_diagnostics err;
        EXPECT_EQ(relative_directory_path(c.target, c.base), c.expected)
            << c.target << " " << c.base;
        String trace = "demarrage " + String(c.target) + "|" + c.base + "\n";
        if (c.middle != nullptr)
            trace += "intermediaire: " + String(c.middle) + "\n";
        trace += "--> " + String(c.expected) + "\n";
        EXPECT_EQ(err.take(), trace) << c.target << " " << c.base;
    }
}

TEST(Paths, RelativeToTheCurrentDirectory) {
    String here = my_current_directory();
    captured_diagnostics err;
    // An empty base stands for the current folder, and the trace shows it replaced by that
    // folder's path.
    EXPECT_EQ(relative_directory_path(here, ""), ".");
    EXPECT_EQ(err.take(),
              "demarrage " + here + "|" + here + "\n--> .\n");
}

} // namespace
