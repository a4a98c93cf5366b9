#pragma once
/// Taking file paths apart and relating directories.

#include "util/string_type.h"

/// Bytes after the last `/`.
String extract_filename_name(const String& path);
/// Bytes before the last `/`; "." without `/`, "/" for a file at the root.
String extract_filename_path(const String& path);
/// The path without the extension of its file name.
String supress_filename_extension(const String& path);
/// The process's current directory.
String my_current_directory();
/// Path leading from the base directory (the current one when empty) to the target.
String relative_directory_path(const String& target, const String& base);
