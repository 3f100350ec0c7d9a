#include "driver/platform.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace dekcon::platform {

#ifdef _WIN32

// The ANSI functions, as std::fopen takes its names: a name means the same
// file to every call.

Kind kind_of(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return Kind::none;
    if (a & FILE_ATTRIBUTE_DIRECTORY) return Kind::directory;
    if (a & FILE_ATTRIBUTE_DEVICE) return Kind::other;
    return Kind::file;
}

long long file_size(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d)) return -1;
    return static_cast<long long>((static_cast<std::uint64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow);
}

bool ReadAt::open(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : ENOENT;
        return false;
    }
    LARGE_INTEGER n;
    if (!GetFileSizeEx(h, &n)) {
        CloseHandle(h);
        errno = EIO;
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(h);
    size_ = static_cast<long long>(n.QuadPart);
    return true;
}

ReadAt::~ReadAt() {
    if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

long long ReadAt::read(char* to, std::size_t n, long long at) const {
    // Each read names its offset, so that threads reading the same handle
    // at once do not meet on a shared file position.
    std::size_t got = 0;
    while (got < n) {
        OVERLAPPED o{};
        const std::uint64_t off = static_cast<std::uint64_t>(at) + got;
        o.Offset = static_cast<DWORD>(off & 0xffffffffu);
        o.OffsetHigh = static_cast<DWORD>(off >> 32);
        const std::size_t left = n - got;
        const DWORD want = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD k = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(handle_), to + got, want, &k, &o)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            errno = EIO;
            return -1;
        }
        if (k == 0) break;
        got += k;
    }
    return static_cast<long long>(got);
}

bool file_id(const std::string& path, FileId& id) {
    // Opened for no access at all, which neither a reader nor a writer of the
    // file minds; a folder needs the backup flag to be opened.
    HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    if (!ok) return false;
    id.volume = info.dwVolumeSerialNumber;
    id.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

bool is_absolute(const std::string& name) {
    if (!name.empty() && is_separator(name[0])) return true;
    const unsigned char d = name.size() >= 2 ? static_cast<unsigned char>(name[0]) : 0;
    return ((d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z')) && name[1] == ':';
}

std::string native_name(const std::string& name) {
    std::string n = name;
    for (char& c : n)
        if (c == '\\') c = '/';
    return n;
}

namespace {
HANDLE handle_of(std::FILE* f) {
    const int fd = f ? _fileno(f) : -1;
    return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}
} // namespace

bool is_terminal(std::FILE* f) {
    DWORD mode;
    return f && _fileno(f) >= 0 && _isatty(_fileno(f)) && GetConsoleMode(handle_of(f), &mode);
}

int terminal_columns(std::FILE* f) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(handle_of(f), &info)) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

void binary_mode(std::FILE* f) {
    if (f && _fileno(f) >= 0) _setmode(_fileno(f), _O_BINARY);
}

std::FILE* open_memory_stream(char** buf, std::size_t* size) {
    *buf = nullptr;
    *size = 0;
    char folder[MAX_PATH + 1];
    char name[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof folder, folder);
    if (n == 0 || n > sizeof folder || !GetTempFileNameA(folder, "dkc", 0, name)) return nullptr;
    // "D": the file is deleted when it is closed.
    std::FILE* f = std::fopen(name, "w+bD");
    if (!f) return nullptr;
    // The buffer is there from the start, as open_memstream's is.
    *buf = static_cast<char*>(std::malloc(1));
    if (!*buf) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

void sync_memory_stream(std::FILE* f, char** buf, std::size_t* size) {
    if (!f || std::fflush(f) != 0) return;
    const long long at = _ftelli64(f);
    if (at < 0 || _fseeki64(f, 0, SEEK_END) != 0) return;
    const long long end = _ftelli64(f);
    if (end < 0) return;
    char* b = static_cast<char*>(std::realloc(*buf, static_cast<std::size_t>(end) + 1));
    if (b) {
        *buf = b;
        _fseeki64(f, 0, SEEK_SET);
        *size = std::fread(b, 1, static_cast<std::size_t>(end), f);
    }
    _fseeki64(f, at, SEEK_SET);
}

bool write_gathered(std::FILE* f, const std::string_view* texts, std::size_t n, long long* room) {
    if (room) *room = -1;
    for (std::size_t i = 0; i < n; ++i)
        if (std::fwrite(texts[i].data(), 1, texts[i].size(), f) != texts[i].size()) return false;
    return true;
}

void release_room(std::FILE*) {}

void prepare_terminal(std::FILE* f) {
    // The progress line redraws itself with "\r" and the "erase line"
    // sequence, which a console takes only with this mode set.
    HANDLE h = handle_of(f);
    DWORD mode;
    if (GetConsoleMode(h, &mode)) SetConsoleMode(h, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

#else

Kind kind_of(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return Kind::none;
    if (S_ISREG(st.st_mode)) return Kind::file;
    if (S_ISDIR(st.st_mode)) return Kind::directory;
    return Kind::other;
}

long long file_size(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.st_size);
}

bool ReadAt::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return false;
    }
    handle_ = fd;
    size_ = static_cast<long long>(st.st_size);
    return true;
}

ReadAt::~ReadAt() {
    if (handle_ != -1) ::close(static_cast<int>(handle_));
}

long long ReadAt::read(char* to, std::size_t n, long long at) const {
    std::size_t got = 0;
    while (got < n) {
        ssize_t k = ::pread(static_cast<int>(handle_), to + got, n - got,
                            static_cast<off_t>(at + static_cast<long long>(got)));
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) return -1;
        if (k == 0) break;
        got += static_cast<std::size_t>(k);
    }
    return static_cast<long long>(got);
}

bool file_id(const std::string& path, FileId& id) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    id.volume = static_cast<std::uint64_t>(st.st_dev);
    id.index = static_cast<std::uint64_t>(st.st_ino);
    return true;
}

bool is_absolute(const std::string& name) { return !name.empty() && name[0] == '/'; }

std::string native_name(const std::string& name) { return name; }

bool is_terminal(std::FILE* f) { return f && fileno(f) >= 0 && isatty(fileno(f)); }

int terminal_columns(std::FILE* f) {
    struct winsize ws {};
    if (!f || ioctl(fileno(f), TIOCGWINSZ, &ws) != 0) return 0;
    return ws.ws_col;
}

void binary_mode(std::FILE*) {}

void release_room(std::FILE* f) {
    // Cutting the file to its own size frees the space made ready past it.
    struct stat st;
    const int fd = fileno(f);
    if (fd >= 0 && std::fflush(f) == 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const int kept = errno;
        if (ftruncate(fd, st.st_size) != 0) errno = kept;
    }
}

namespace {
constexpr long long room_step = 64LL << 20;
}

bool write_gathered(std::FILE* f, const std::string_view* texts, std::size_t n, long long* room) {
    if (std::fflush(f) != 0) return false;
    const int fd = fileno(f);
    if (fd < 0) return false;
#ifdef __linux__
    if (room && *room >= 0) {
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < n; ++i) bytes += texts[i].size();
        const off_t at = lseek(fd, 0, SEEK_CUR);
        const long long end = static_cast<long long>(at) + static_cast<long long>(bytes);
        if (at < 0) {
            *room = -1;
        } else if (end > *room) {
            const long long from = std::max(*room, static_cast<long long>(at));
            const long long to = std::max(end, from + room_step);
            // Space only (the size stays): a failure (a file system that
            // cannot, a full disk) leaves the writes to find their own.
            if (fallocate(fd, FALLOC_FL_KEEP_SIZE, from, to - from) == 0)
                *room = to;
            else
                *room = -1;
            errno = 0;
        }
    }
#else
    if (room) *room = -1;
#endif
    constexpr std::size_t most = 64; // texts per call (the system takes 1,024)
    iovec parts[most];
    std::size_t next = 0;  // the first text not yet in parts
    std::size_t done = 0;  // bytes of texts[next - count] already written
    while (next < n) {
        std::size_t count = 0;
        for (std::size_t i = next; i < n && count < most; ++i) {
            const std::size_t skip = count == 0 ? done : 0;
            if (texts[i].size() == skip) continue;
            parts[count].iov_base = const_cast<char*>(texts[i].data() + skip);
            parts[count].iov_len = texts[i].size() - skip;
            ++count;
        }
        if (count == 0) break;
        const ssize_t wrote = writev(fd, parts, static_cast<int>(count));
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (wrote == 0) {
            errno = EIO;
            return false;
        }
        // Steps over what was written: whole texts, then part of one.
        std::size_t left = static_cast<std::size_t>(wrote) + done;
        done = 0;
        while (next < n && left >= texts[next].size()) {
            left -= texts[next].size();
            ++next;
        }
        done = left;
    }
    // The stream keeps its own idea of the file position: brought up to
    // where the writes left it, so that a tell or seek after is right.
    const off_t at = lseek(fd, 0, SEEK_CUR);
    return at >= 0 && fseeko(f, at, SEEK_SET) == 0;
}

void prepare_terminal(std::FILE*) {}

std::FILE* open_memory_stream(char** buf, std::size_t* size) { return open_memstream(buf, size); }

void sync_memory_stream(std::FILE* f, char**, std::size_t*) {
    if (f) std::fflush(f);
}

#endif

bool list_folder(const std::string& folder, std::vector<std::string>& names) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder.empty() ? std::string(".") : folder, ec);
    if (ec) return false;
    names.clear();
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) return false;
        try {
            names.push_back(it->path().filename().string());
        } catch (const std::exception&) {
            // A name the narrow character set cannot spell cannot be opened
            // by its narrow name either.
        }
    }
    return !ec;
}

std::size_t last_separator(const std::string& name) {
    for (std::size_t k = name.size(); k > 0; --k)
        if (is_separator(name[k - 1])) return k - 1;
    return std::string::npos;
}

} // namespace dekcon::platform
