// The system calls behind the deck reader, on Linux and on Windows (the
// Windows build runs this under Wine): file identity through other spellings
// of a name, folder listings, what a name means there, and the include
// lookup and output guard built on them, end to end through the binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "driver/platform.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

using platform::dos_names;

TEST(Platform, NamesAsTheSystemSpellsThem) {
    struct Row {
        const char* name;
        bool absolute_posix, absolute_windows;
        std::size_t last_posix, last_windows;  // last separator
        const char* native_windows;            // native_name there
    } rows[] = {
        {"model.k", false, false, std::string::npos, std::string::npos, "model.k"},
        {"/abs/model.k", true, true, 4, 4, "/abs/model.k"},
        {"sub/model.k", false, false, 3, 3, "sub/model.k"},
        {"..\\mesh\\part.k", false, false, std::string::npos, 7, "../mesh/part.k"},
        {"\\root\\part.k", false, true, std::string::npos, 5, "/root/part.k"},
        {"D:\\Modified_Wing\\LS-DYNA\\WingLattice_v2.k", false, true, std::string::npos, 24,
         "D:/Modified_Wing/LS-DYNA/WingLattice_v2.k"},
        {"c:/lower/drive.k", false, true, 8, 8, "c:/lower/drive.k"},
        {"C:relative.k", false, true, std::string::npos, std::string::npos, "C:relative.k"},
        {"1:\\not_a_drive.k", false, false, std::string::npos, 2, "1:/not_a_drive.k"},
        {"", false, false, std::string::npos, std::string::npos, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(platform::is_absolute(r.name), dos_names ? r.absolute_windows : r.absolute_posix);
        EXPECT_EQ(platform::last_separator(r.name), dos_names ? r.last_windows : r.last_posix);
        EXPECT_EQ(platform::native_name(r.name), dos_names ? std::string(r.native_windows) : std::string(r.name));
    }
    EXPECT_TRUE(platform::is_separator('/'));
    EXPECT_EQ(platform::is_separator('\\'), dos_names);
}

TEST(Platform, OneFileUnderEverySpellingOfItsName) {
    TempDir t;
    t.write("a.k", "*END\n");
    t.write("b.k", "*END\n");
    std::filesystem::create_directory(t.file("sub"));
    platform::FileId a, other;
    ASSERT_TRUE(platform::file_id(t.file("a.k"), a));
    std::vector<std::string> same = {t.file("sub/../a.k"), t.path() + "/./a.k", t.path() + "//a.k"};
    if (dos_names) {
        same.push_back(t.file("A.K"));
        same.push_back(platform::native_name(t.path()) + "\\sub\\..\\a.k");
    }
    for (const std::string& name : same) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(platform::file_id(name, other));
        EXPECT_EQ(a, other);
        EXPECT_EQ(platform::kind_of(name), platform::Kind::file);
    }
    ASSERT_TRUE(platform::file_id(t.file("b.k"), other));
    EXPECT_FALSE(a == other);
    EXPECT_FALSE(platform::file_id(t.file("none.k"), other));
    EXPECT_EQ(platform::kind_of(t.file("none.k")), platform::Kind::none);
    EXPECT_EQ(platform::kind_of(t.file("sub")), platform::Kind::directory);
    EXPECT_EQ(platform::file_size(t.file("a.k")), 5);
    EXPECT_EQ(platform::file_size(t.file("none.k")), -1);
}

TEST(Platform, FolderListingHoldsTheNamesAsWritten) {
    TempDir t;
    std::vector<std::string> want = {"Mesh.K", "part.k", "sub"};
    if (!dos_names) want.push_back("mesh.k");  // a second file, not a second name of the first
    for (const std::string& n : want) {
        if (n == "sub") std::filesystem::create_directory(t.file(n));
        else t.write(n, n);
    }
    std::vector<std::string> got;
    ASSERT_TRUE(platform::list_folder(t.path(), got));
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    EXPECT_FALSE(platform::list_folder(t.file("none"), got));
    if (!dos_names) {
        EXPECT_EQ(t.read("Mesh.K"), "Mesh.K");
        EXPECT_EQ(t.read("mesh.k"), "mesh.k");
    }
}

TEST(Platform, MemoryStreamSeeksAndKeepsItsTextAfterClosing) {
    char* buf = nullptr;
    std::size_t size = 0;
    std::FILE* f = platform::open_memory_stream(&buf, &size);
    ASSERT_NE(f, nullptr);
    // A count written over a reserved field and the writing going on at the
    // end, as the back-patch of the main input deck does.
    std::fputs("abcdef\n", f);
    const long long end = std::ftell(f);
    std::fseek(f, 2, SEEK_SET);
    std::fputs("XY", f);
    std::fseek(f, end, SEEK_SET);
    std::fputs("end\n", f);
    platform::sync_memory_stream(f, &buf, &size);
    EXPECT_EQ(std::string(buf, size), "abXYef\nend\n");
    std::fputs("more\n", f);
    platform::sync_memory_stream(f, &buf, &size);
    std::fclose(f);
    EXPECT_EQ(std::string(buf, size), "abXYef\nend\nmore\n");
    std::free(buf);
}

// The lines of debug.dekcon that say which file an include read.
std::string include_lines(const std::string& debug) {
    std::string lines;
    for (std::size_t p = debug.find("included file"); p != std::string::npos; p = debug.find("included file", p + 1))
        lines += debug.substr(p, debug.find('\n', p) + 1 - p);
    return lines;
}

std::string settings_for(const std::string& deck) { return settings(deck, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0); }

// Include names as a deck written on either system spells them: on Linux
// read through the other spellings with a warning, on Windows as the file
// system reads them; a second name of an open file is a cycle everywhere.
// The writer of a large file hands the system many texts at once: every
// byte lands in order, after what the stream held in its buffer, and the
// stream knows where the file stands afterwards.
TEST(Platform, GatheredWritesLandInOrderAndKeepTheStreamPosition) {
    TempDir dir;
    const std::string name = dir.file("gathered");
    std::FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("buffered|", f);
    // More texts than one call takes, empty ones among them, and one larger
    // than a call may write at once.
    std::vector<std::string> texts;
    for (int k = 0; k < 150; ++k) texts.push_back(k % 7 == 3 ? std::string() : std::string(1 + k * 37 % 500, static_cast<char>('a' + k % 26)));
    texts.push_back(std::string(std::size_t{3} << 20, 'Z'));
    texts.push_back("end\n");
    std::vector<std::string_view> views(texts.begin(), texts.end());
    ASSERT_TRUE(platform::write_gathered(f, views.data(), views.size()));
    std::string want = "buffered|";
    for (const std::string& t : texts) want += t;
    EXPECT_EQ(ftell(f), static_cast<long>(want.size()));
    std::fputs("after", f);
    ASSERT_EQ(std::fseek(f, 0, SEEK_SET), 0);
    std::fputs("B", f);
    ASSERT_EQ(std::fclose(f), 0);
    want += "after";
    want[0] = 'B';
    EXPECT_TRUE(dir.read("gathered") == want);
}

TEST(Platform, IncludeNamesResolveAsTheSystemDoes) {
    struct Case {
        std::string what;
        std::string main;  // model.k
        std::map<std::string, std::string> files;
        int status;
        std::string lines;                 // include lines of debug.dekcon
        std::vector<std::string> err;      // parts of standard error; none at all when empty
    };
    const std::string part = "*PART\npart\n         1         1         1\n*END\n";
    std::vector<Case> cases = {
        {"a cycle through a second spelling of the deck", "*INCLUDE\nsub/../model.k\n*END\n", {{"sub/x.k", ""}}, 3,
         "included file not found: sub/../model.k\n", {"\"sub/../model.k\"", "an include cycle"}},
        {"a cycle through another letter case", "*INCLUDE\na.k\n*END\n", {{"a.k", "*INCLUDE\n./MODEL.K\n*END\n"}}, 3,
         "included file: a.k\nincluded file not found: ./MODEL.K\n", {"dekcon: a.k:2: warning: included file \"./MODEL.K\"", "an include cycle"}},
        {"a name in another letter case", "*INCLUDE\nPart.K\n*END\n", {{"part.k", part}}, 0,
         dos_names ? "included file: Part.K\n" : "included file: part.k\n",
         dos_names ? std::vector<std::string>{} : std::vector<std::string>{"\"Part.K\"", "is read as \"part.k\""}},
        {"folders separated by backslashes", "*INCLUDE\nsub\\lib\\part.k\n*END\n", {{"sub/lib/part.k", part}}, 0,
         "included file: sub/lib/part.k\n",
         dos_names ? std::vector<std::string>{} : std::vector<std::string>{"is read as \"sub/lib/part.k\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir t;
        t.write("model.k", c.main);
        for (const auto& [name, text] : c.files) {
            std::filesystem::create_directories(std::filesystem::path(t.file(name)).parent_path());
            t.write(name, text);
        }
        t.write("input.dekcon", settings_for("model.k"));
        Result res = run_dekcon(t.path());
        EXPECT_EQ(res.status, c.status) << res.err;
        EXPECT_EQ(include_lines(t.read("debug.dekcon")), c.lines);
        for (const std::string& p : c.err) EXPECT_NE(res.err.find(p), std::string::npos) << p << "\n" << res.err;
        if (c.err.empty()) {
            EXPECT_EQ(without_reference_warnings(res.err), "");
        }
    }
}

// An absolute include name, a drive-letter name on Windows: read from where
// it points, not below the folders of the model. On Linux a drive-letter name
// is a relative name like any other.
TEST(Platform, AbsoluteAndDriveLetterIncludeNames) {
    const std::string part = "*PART\npart\n         1         1         1\n*END\n";
    TempDir t;
    std::filesystem::create_directory(t.file("deck"));
    std::filesystem::create_directory(t.file("lib"));
    t.write("lib/part.k", part);
    // The absolute name of lib/part.k as a deck on this system spells it.
    std::string absolute = t.file("lib/part.k");
    if (dos_names) {
        for (char& ch : absolute)
            if (ch == '/') ch = '\\';
    }
    ASSERT_TRUE(platform::is_absolute(absolute)) << absolute;
    t.write("deck/model.k", "*INCLUDE\n" + absolute + "\n*INCLUDE\nQ:\\nowhere\\x.k\n*END\n");
    Result res = run_dekcon(t.path(), "", "deck/model.k");
    EXPECT_EQ(res.status, 3) << res.err;
    EXPECT_EQ(include_lines(t.read("debug.dekcon")),
              "included file: " + platform::native_name(absolute) + "\nincluded file not found: Q:\\nowhere\\x.k\n");
    // The drive-letter name is looked up where it points (the current
    // folder tried only for show) on Windows, below the deck's folder on
    // Linux.
    const std::string tried = dos_names ? "folders tried: \".\"\n" : "folders tried: \"deck\"\n";
    EXPECT_NE(res.err.find("dekcon: deck/model.k:4: warning: included file \"Q:\\nowhere\\x.k\" is not found; " + tried),
              std::string::npos)
        << res.err;
}

// The guard against reading an output: a deck named with another letter
// case of an output name is that output on Windows, another file on Linux.
TEST(Platform, OutputGuardSeesTheSameFileUnderAnotherCase) {
    TempDir t;
    const std::string deck = "*KEYWORD\n*TITLE\ncase\n*END\n";
    t.write("KEYWORDS.K", deck);
    Result res = run_dekcon(t.path(), "", "KEYWORDS.K");
    if (dos_names) {
        EXPECT_EQ(res.status, 2);
        EXPECT_NE(res.err.find("would be overwritten by the output file keywords.k"), std::string::npos) << res.err;
    } else {
        EXPECT_EQ(res.status, 0) << res.err;
        EXPECT_TRUE(t.exists("keywords.k"));
    }
    EXPECT_EQ(t.read("KEYWORDS.K"), deck);
}

} // namespace
} // namespace dekcon::test
