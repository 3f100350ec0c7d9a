// What differs between the systems dekcon runs on (Linux and other POSIX
// systems, 64-bit Windows): what stands at a path and whether two names are
// one file, the entries of a folder, how file names are spelled, the
// terminal, and byte-exact output streams. Everything else is the same code
// on every system and calls these instead of the system.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace dekcon::platform {

#ifdef _WIN32
inline constexpr bool windows = true;
#else
inline constexpr bool windows = false;
#endif

// Windows names: "\" separates folders as "/" does, "C:" starts an absolute
// name, and the file system matches names without regard to case.
inline constexpr bool dos_names = windows;

enum class Kind { none, file, directory, other };

// What stands at a path (links followed).
Kind kind_of(const std::string& path);

// The size in bytes of the file at a path; -1 when there is none.
long long file_size(const std::string& path);

// A file open for reads at any offset, from any thread at once.
class ReadAt {
public:
    ReadAt() = default;
    ~ReadAt();
    ReadAt(const ReadAt&) = delete;
    ReadAt& operator=(const ReadAt&) = delete;
    // False, with errno set, when the file cannot be opened.
    bool open(const std::string& path);
    long long size() const { return size_; }
    // Up to n bytes at offset `at`, fewer only at the end of the file; -1,
    // with errno set, when the read fails.
    long long read(char* to, std::size_t n, long long at) const;

private:
    std::intptr_t handle_ = -1;
    long long size_ = 0;
};

// The identity of a file: equal for every name of the same file (another
// spelling, a link, another letter case where the file system ignores it).
struct FileId {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileId&) const = default;
};
// False when there is nothing at the path.
bool file_id(const std::string& path, FileId& id);

// The names of the entries of a folder ("" is the current one), without "."
// and "..". False when the folder cannot be listed.
bool list_folder(const std::string& folder, std::vector<std::string>& names);

// A character that separates folders in a file name.
constexpr bool is_separator(char c) { return c == '/' || (dos_names && c == '\\'); }

// A name that does not depend on the current folder.
bool is_absolute(const std::string& name);

// The position of the last folder separator of a name, npos when there is
// none.
std::size_t last_separator(const std::string& name);

// A file name as the system reads it: on Windows every "\" becomes "/",
// which the system takes the same, so that a name is spelled one way
// whatever the deck used. Elsewhere the name as it stands.
std::string native_name(const std::string& name);

// Whether a stream is a terminal (a console on Windows).
bool is_terminal(std::FILE* f);

// The width in columns of the terminal a stream writes to; 0 when unknown.
int terminal_columns(std::FILE* f);

// Makes a terminal ready for the progress line's "\r" and erase-line
// sequence (a console needs to be told).
void prepare_terminal(std::FILE* f);

// Sets a standard stream to write and read bytes as they are: no line end
// translation (Windows turns "\n" into "\r\n" otherwise).
void binary_mode(std::FILE* f);

// Writes texts one after the other at a stream's position, in as few system
// calls as the system allows (a large file is written faster in large
// pieces); what the stream holds in its buffer is written first. False, with
// errno set, when a write fails.
// With `room` (the end of the disk space made ready so far, 0 at first),
// space on the disk is made ready ahead of the writes, a large step at a
// time, without changing the file's size: writing into it costs the system
// less than finding space page by page. *room becomes -1 where the system
// cannot (writes go on without). release_room frees what was not written.
bool write_gathered(std::FILE* f, const std::string_view* texts, std::size_t n, long long* room = nullptr);
void release_room(std::FILE* f);

// A stream that writes into memory and can seek: open_memstream where the C
// library has it; elsewhere a temporary file, deleted when it is closed.
// *buf is set at once, as open_memstream sets it (an Out tells a memory
// stream by it). sync_memory_stream brings *buf and *size up to what the
// stream holds (on every system they keep it after the stream is closed,
// when synced last just before). The caller frees *buf.
std::FILE* open_memory_stream(char** buf, std::size_t* size);
void sync_memory_stream(std::FILE* f, char** buf, std::size_t* size);

} // namespace dekcon::platform
