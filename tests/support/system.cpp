/*
 * Gives the tests one set of helpers over two platforms. Folder creation is shared through
 * std::filesystem; the rest is defined twice, and the _WIN32 switch picks one set, so a changed
 * signature must change in both.
 */
#include "support/system.hpp"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

#include "driver/platform.hpp"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace dekcon::test {

std::string make_temp_dir(const std::string& prefix, const std::string& folder) {
    static std::mt19937_64 random{std::random_device{}()};
    const std::filesystem::path base = folder.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (int k = 0; k < 8; ++k) name.push_back(static_cast<char>('a' + random() % 26));
        std::error_code ec;
        // Without throwing, this yields false for a name already taken as for a real error, so
        // both just try another name; a missing base folder fails all 100 times and reaches the
        // throw.
        if (std::filesystem::create_directory(base / name, ec)) return (base / name).string();
    }
    throw std::runtime_error("cannot create a temporary directory");
}

#ifdef _WIN32

// An empty value removes the variable here, so "" and null act alike, unlike in the POSIX twin.
void set_env(const char* name, const char* value) { _putenv_s(name, value ? value : ""); }

int exit_status(int system_result) { return system_result; }

std::FILE* text_stream(const std::string& text) {
    char* buf = nullptr;
    std::size_t size = 0;
    std::FILE* f = platform::open_memory_stream(&buf, &size);
    std::free(buf);
    if (!f) return nullptr;
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    return f;
}

bool permissions_ignored() { return true; }

#else

void set_env(const char* name, const char* value) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

// On Linux exit code 3 arrives as 768 and gives 3; death by a signal gives -1.
int exit_status(int system_result) { return WIFEXITED(system_result) ? WEXITSTATUS(system_result) : -1; }

std::FILE* text_stream(const std::string& text) {
    std::FILE* f = std::tmpfile();
    if (!f) return nullptr;
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), f);
    // Writing left the position at the end, and C requires a reposition between writing and
    // reading.
    std::rewind(f);
    return f;
}

bool permissions_ignored() { return geteuid() == 0; }

#endif

} // namespace dekcon::test
