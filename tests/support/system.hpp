// Test support for what the tests ask of the system they run on (Linux, or
// Windows under Wine): fresh folders, the environment, the exit status of a
// command, a stream that reads a given text.
#pragma once

#include <cstdio>
#include <string>

namespace dekcon::test {

// A new folder below `base` (the system's temporary folder when empty), its
// name `prefix` followed by random letters.
std::string make_temp_dir(const std::string& prefix, const std::string& base = "");

// Sets an environment variable of this process; a null value removes it.
void set_env(const char* name, const char* value);

// The exit status of a program from what std::system returned; -1 when it
// did not exit normally.
int exit_status(int system_result);

// A stream that reads `text` from its start; the caller closes it.
std::FILE* text_stream(const std::string& text);

// Whether the tests run with every file permission (root): a file made
// unreadable is read all the same. On Windows file modes do not make a file
// unreadable at all.
bool permissions_ignored();

} // namespace dekcon::test
