// Taking file paths apart.

#include "util/paths.h"
#include "util/string_edit.h"
#include "util/diagnostics.h"

#include <cstdlib>
#include <ostream>
#include <unistd.h>

using walkforge::diagnostics;

// With no `/` the whole path is the name; a path ending in `/` gives an empty name, as "a/b/"
// gives "".
String extract_filename_name(const String& path) {
    size_t slash = path.rfind('/');
    return slash == String::npos ? path : path.substr(slash + 1);
}

// Only the last `/` counts, so "a/b/" gives "a/b", not "a".
String extract_filename_path(const String& path) {
    size_t slash = path.rfind('/');
    if (slash == String::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// A dot counts only inside the last component, so "d.x/f" is returned whole. A name that is a
// single leading dot, as ".x" with no slash, gives "". "a..b" is kept whole because of the double
// dot.
String supress_filename_extension(const String& path) {
    size_t slash = path.rfind('/');
    size_t name = slash == String::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    if (dot == String::npos || dot < name)
        return path;
    if (dot + 1 == path.size())
        return path.substr(0, dot);
    if (path[dot + 1] == '\\' || path[dot + 1] == '/')
        return path;
    if (dot == 0)
        return String();
    if (path[dot - 1] == '.')
        return path;
    return path.substr(0, dot);
}

// getcwd with a null buffer and size 0 allocates the text, which is why it is freed after copying;
// a failure yields an empty string.
String my_current_directory() {
    // On this system `\` is an ordinary file-name byte: the directory is returned as is.
    char* cwd = getcwd(nullptr, 0);
    if (cwd == nullptr)
        return String();
    String directory(cwd);
    std::free(cwd);
    return directory;
}

String relative_directory_path(const String& target, const String& base_directory) {
    String base = base_directory.empty() ? my_current_directory() : base_directory;
    diagnostics() << "demarrage " << target << "|" << base << std::endl;
    String result;
    if (target == base) {
        result = ".";
    } else {
        // Drop the common leading components.
        String t = target;
        String r = base;
        // Components are compared pair by pair. Once one side is used up, next_record yields ""
        // for it, which still matches an empty component left by a doubled `/`.
        while (!(t.empty() && r.empty())) {
            String t_rest, r_rest;
            if (next_record(t, '/', t_rest) != next_record(r, '/', r_rest))
                break;
            t = t_rest;
            r = r_rest;
        }
        diagnostics() << "intermediaire: " << t << "|" << r << std::endl;
        if (t.empty() && r.empty()) {
            // The paths differ only by trailing or doubled `/`: the same directory.
            result = ".";
        } else {
            // Each leftover base component climbs one level: r = "d/e" gives "../..". For example,
            // target "/a/b/c" with base "/a/d" leaves t = "b/c" and r = "d", and the result is
            // "../b/c".
            if (!r.empty()) {
                for (char c : r)
                    if (c == '/')
                        result += "../";
                result += "..";
            }
            // A relative target that shares no first component with the base is returned
            // unchanged.
            if (t != target || (!target.empty() && target[0] == '/')) {
                if (!t.empty())
                    result = r.empty() ? t : result + "/" + t;
            } else {
                result = target;
            }
        }
    }
    diagnostics() << "--> " << result << std::endl;
    return result;
}
