#include "driver/out.hpp"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace dekcon {

namespace {
constexpr std::size_t buffer_size = std::size_t{1} << 20;
}

Out::~Out() {
    if (fp_ && owned_) std::fclose(fp_);
    std::free(mem_);
}

void Out::open(const std::string& path) {
    if (fp_ && owned_) std::fclose(fp_);
    str_ = nullptr;
    name_ = path;
    fp_ = std::fopen(path.c_str(), "wb");
    if (!fp_) fail("create");
    owned_ = true;
    std::setvbuf(fp_, nullptr, _IOFBF, buffer_size);
}

void Out::open_memory() {
    if (fp_ && owned_) std::fclose(fp_);
    str_ = nullptr;
    std::free(mem_);
    mem_ = nullptr;
    mem_size_ = 0;
    name_ = "(memory)";
    fp_ = open_memstream(&mem_, &mem_size_);
    if (!fp_) fail("create");
    owned_ = true;
}

void Out::attach(std::FILE* fp, const std::string& name) {
    if (fp_ && owned_) std::fclose(fp_);
    str_ = nullptr;
    fp_ = fp;
    owned_ = false;
    name_ = name;
}

void Out::open_string(std::string& text) {
    if (fp_ && owned_) std::fclose(fp_);
    fp_ = nullptr;
    owned_ = false;
    str_ = &text;
    name_ = "(string)";
}

void Out::swap(Out& o) noexcept {
    std::swap(fp_, o.fp_);
    std::swap(str_, o.str_);
    std::swap(owned_, o.owned_);
    name_.swap(o.name_);
    std::swap(mem_, o.mem_);
    std::swap(mem_size_, o.mem_size_);
}

void Out::fail(const char* what) {
    int e = errno;
    throw IoError(what, name_, e ? std::strerror(e) : "");
}

void Out::w(const char* fmt, ...) {
    if (str_) {
        char line[512];
        va_list ap;
        va_start(ap, fmt);
        int n = std::vsnprintf(line, sizeof line, fmt, ap);
        va_end(ap);
        if (n < 0) fail("write");
        if (static_cast<std::size_t>(n) < sizeof line) {
            str_->append(line, static_cast<std::size_t>(n));
        } else {
            std::size_t at = str_->size();
            str_->resize(at + static_cast<std::size_t>(n) + 1);
            va_start(ap, fmt);
            std::vsnprintf(str_->data() + at, static_cast<std::size_t>(n) + 1, fmt, ap);
            va_end(ap);
            str_->pop_back();
        }
        return;
    }
    if (!fp_) return;
    va_list ap;
    va_start(ap, fmt);
    int n = std::vfprintf(fp_, fmt, ap);
    va_end(ap);
    if (n < 0 || std::ferror(fp_)) fail("write");
}

void Out::put(std::string_view s) {
    if (str_) {
        str_->append(s);
        return;
    }
    if (!fp_ || s.empty()) return;
    if (std::fwrite(s.data(), 1, s.size(), fp_) != s.size()) fail("write");
}

void Out::put(char c) {
    if (str_) {
        str_->push_back(c);
        return;
    }
    if (!fp_) return;
    if (std::fputc(static_cast<unsigned char>(c), fp_) == EOF) fail("write");
}

long long Out::tell() {
    if (str_) return static_cast<long long>(str_->size());
    if (!fp_) return -1;
    return static_cast<long long>(ftello(fp_));
}

void Out::seek(long long pos) {
    if (!fp_ || pos < 0) return;
    if (fseeko(fp_, static_cast<off_t>(pos), SEEK_SET) != 0) fail("seek in");
}

void Out::flush() {
    if (fp_ && std::fflush(fp_) != 0) fail("write");
}

void Out::close() {
    str_ = nullptr;
    if (!fp_) return;
    std::FILE* fp = fp_;
    fp_ = nullptr;
    if (!owned_) {
        if (std::fflush(fp) != 0) fail("write");
        return;
    }
    bool bad = std::ferror(fp) != 0;
    errno = 0;
    if (std::fclose(fp) != 0 || bad) fail("write");
}

std::string Out::text() {
    if (str_) return *str_;
    if (fp_) std::fflush(fp_);
    return mem_ ? std::string(mem_, mem_size_) : std::string();
}

} // namespace dekcon
