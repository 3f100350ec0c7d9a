// Output files written behind (from a writer thread of their own) and
// directly: the same bytes as a string written with the same calls, whatever
// mix of writes, positions asked and back-patches, across a hand-over to
// another context, and a write that fails is an error, never a silent loss.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "driver/out.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// Writes the same random mix of texts, characters, printf lines (some
// longer than any line buffer), blocks larger than the hand-over size, texts
// to be taken over,
// position queries and a back-patch to `o`; returns the positions seen.
std::string write_mix(Out& o, std::uint64_t seed) {
    std::uint64_t s = seed;
    auto next = [&s] {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<unsigned>(s >> 33);
    };
    std::string seen;
    long long patch_at = -1;
    for (int k = 0; k < 3000; ++k) {
        switch (next() % 9) {
        case 0: o.put(std::string(next() % 200, static_cast<char>('a' + k % 26))); break;
        case 1: o.put('\n'); break;
        case 2: o.w("%10i%16.9e %s\n", k, k * 0.25, "text"); break;
        case 3: o.w("%s|\n", std::string(600 + next() % 900, 'w').c_str()); break;
        case 4:
            if (next() % 64 == 0) o.put(std::string((std::size_t{3} << 20) + next() % 1000, 'B'));
            break;
        case 5:
            if (next() % 16 == 0) seen += std::to_string(o.tell()) + " ";
            break;
        case 6:
            if (patch_at < 0 && k > 1000) {
                patch_at = o.tell();
                o.w("%10s\n", "later");
            }
            break;
        case 7:
            if (next() % 8 == 0) {
                // A chunk's output, which a file written behind takes over.
                std::string chunk(std::size_t{70000} + next() % 1000, static_cast<char>('A' + k % 26));
                o.put_taken(chunk);
            }
            break;
        default: o.put("block of text\n"); break;
        }
    }
    if (patch_at >= 0) {
        long long end = o.tell();
        o.seek(patch_at);
        o.w("%10s", "patched");
        o.seek(end);
    }
    o.put("the end\n");
    return seen;
}

TEST(WriteBehind, WritesTheBytesOfTheDirectFile) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        TempDir dir;
        Out direct, behind;
        direct.open(dir.file("direct"));
        behind.open(dir.file("behind"));
        behind.write_behind();
        EXPECT_EQ(write_mix(direct, seed), write_mix(behind, seed));
        direct.close();
        behind.close();
        const std::string want = dir.read("direct");
        ASSERT_GT(want.size(), std::size_t{1} << 20);
        EXPECT_TRUE(want == dir.read("behind"));
    }
}

// The geometry section takes the file into its own context for a while.
TEST(WriteBehind, GoesWithTheFileWhenItIsHandedToAnotherContext) {
    TempDir dir;
    Out file, other;
    file.open(dir.file("f"));
    file.write_behind();
    file.put(std::string(std::size_t{5} << 19, 'a'));
    other.swap(file);
    other.put("in the other context\n");
    other.put(std::string(std::size_t{3} << 19, 'b'));
    file.swap(other);
    file.put("back\n");
    file.close();
    other.close();
    const std::string want = std::string(std::size_t{5} << 19, 'a') + "in the other context\n" +
                             std::string(std::size_t{3} << 19, 'b') + "back\n";
    EXPECT_TRUE(dir.read("f") == want);
}

// The writer makes disk space ready ahead of its writes: what was not
// written is given back when the file is closed, so the file takes the room
// of its bytes, not of a step more.
TEST(WriteBehind, TakesNoMoreDiskThanItsBytes) {
    TempDir dir;
    Out o;
    o.open(dir.file("f"));
    o.write_behind();
    const std::string block(std::size_t{1} << 20, 'x');
    for (int k = 0; k < 3; ++k) o.put(block);
    o.put("end\n");
    o.close();
    struct stat st;
    ASSERT_EQ(stat(dir.file("f").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, (3 << 20) + 4);
#ifndef _WIN32
    EXPECT_LT(static_cast<long long>(st.st_blocks) * 512, (4LL << 20)) << "space made ready was kept";
#endif
}

TEST(WriteBehind, AFailedWriteIsAnError) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    for (std::size_t bytes : {std::size_t{100}, std::size_t{10} << 20}) {
        SCOPED_TRACE(bytes);
        Out o;
        o.open("/dev/full");
        o.write_behind();
        try {
            for (std::size_t k = 0; k < bytes; k += 1000) o.put(std::string(1000, 'x'));
            o.close();
            ADD_FAILURE() << "no error";
        } catch (const IoError& e) {
            EXPECT_NE(std::string(e.what()).find("/dev/full: No space left on device"), std::string::npos)
                << e.what();
        }
    }
}

// Two files written behind, closed together: each gets all its bytes, and a
// write that failed in one is the error raised once both are closed.
TEST(WriteBehind, FilesClosedTogetherEachGetTheirBytes) {
    TempDir dir;
    const std::string a(std::size_t{3} << 20, 'a'), b(std::size_t{5} << 19, 'b');
    Out fa, fb;
    fa.open(dir.file("a"));
    fb.open(dir.file("b"));
    fa.write_behind();
    fb.write_behind();
    fa.put(a);
    fa.put("end of a\n");
    fb.put(b);
    fb.put("end of b\n");
    Out::close_all({&fa, nullptr, &fb});
    EXPECT_TRUE(dir.read("a") == a + "end of a\n");
    EXPECT_TRUE(dir.read("b") == b + "end of b\n");
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    Out full, fine;
    full.open("/dev/full");
    fine.open(dir.file("fine"));
    full.write_behind();
    fine.write_behind();
    full.put(a);
    fine.put(b);
    try {
        Out::close_all({&full, &fine});
        ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find("/dev/full: No space left on device"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(dir.read("fine") == b);
}

// A file opened here gathers short texts before they reach the C library:
// whatever the mix, the bytes and positions are those of a stream attached
// (written call by call), also when the file is handed to another context
// or written behind from the middle on.
TEST(OutFile, WritesTheBytesOfAStreamWrittenCallByCall) {
    for (std::uint64_t seed : {4u, 5u}) {
        SCOPED_TRACE(seed);
        TempDir dir;
        std::FILE* fp = std::fopen(dir.file("plain").c_str(), "wb");
        ASSERT_NE(fp, nullptr);
        Out plain, file;
        plain.attach(fp, "plain");
        file.open(dir.file("file"));
        EXPECT_EQ(write_mix(plain, seed), write_mix(file, seed));
        plain.close();
        std::fclose(fp);
        file.close();
        const std::string want = dir.read("plain");
        ASSERT_GT(want.size(), std::size_t{1} << 20);
        EXPECT_TRUE(dir.read("file") == want);
    }
    TempDir dir;
    Out file, other;
    file.open(dir.file("f"));
    file.put("one ");
    file.put('2');
    file.w(" %s ", "three");
    other.swap(file);
    other.put("four ");
    file.swap(other);
    EXPECT_EQ(file.tell(), 17);
    file.put("five ");
    file.seek(0);
    file.put("ONE");
    file.seek(22);
    file.put("six ");
    file.write_behind();
    file.put("seven\n");
    file.close();
    EXPECT_EQ(dir.read("f"), "ONE 2 three four five six seven\n");
}

TEST(OutFile, AFailedWriteIsAnError) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    // A few bytes still gathered when the file is closed, and far more than
    // gather at once.
    for (std::size_t bytes : {std::size_t{100}, std::size_t{10} << 20}) {
        SCOPED_TRACE(bytes);
        Out o;
        o.open("/dev/full");
        try {
            for (std::size_t k = 0; k < bytes; k += 100) o.put(std::string(100, 'x'));
            o.close();
            ADD_FAILURE() << "no error";
        } catch (const IoError& e) {
            EXPECT_NE(std::string(e.what()).find("/dev/full: No space left on device"), std::string::npos)
                << e.what();
        }
    }
}

} // namespace
} // namespace dekcon::test
