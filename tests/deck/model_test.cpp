// The model as read: one scan of the main deck and the files it includes
// writes keywords.k and records the files, the spans of the spliced model and
// where keywords.k changes file. Both streams tell at every keyword line which
// file it comes from.
#include <filesystem>
#include <map>
#include <vector>

#include "deck/model.hpp"
#include "deck/offsets.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

struct Scanned {
    TempDir dir;
    Run r;
    std::string keywords;

    explicit Scanned(const std::map<std::string, std::string>& files) {
        for (const auto& [name, text] : files) {
            std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
            dir.write(name, text);
        }
        r.sourcefile = dir.file("model.k");
        Stream deck;
        EXPECT_TRUE(deck.open(r.sourcefile));
        Out kw;
        kw.open(dir.file("keywords.k"));
        build_model(r, deck, kw);
        kw.close();
        keywords = dir.read("keywords.k");
    }

    // Every keyword line of a stream with the tag of the file it stands in.
    static std::string tagged(Run& r) {
        std::string s;
        r.infile.rewind();
        while (keyword(r)) s += r.cbuffer + " " + std::to_string(r.keyword_tag) + "\n";
        return s;
    }
};

TEST(Model, OneScanRecordsFilesSpansAndTags) {
    Scanned m({
        {"model.k", "*KEYWORD\n*PART\n*INCLUDE\n$ the mesh\nmesh/a.k\n*SECTION_SOLID\n*END\n*NODE\n"},
        {"mesh/a.k", "*KEYWORD\n*NODE\n       1\n*INCLUDE\nb.k\n*ELEMENT_SOLID\n       1       1\n*END\n*PART\n"},
        {"mesh/b.k", "*mat_elastic\r\n         1\r\n*END\r\n"},
    });
    const Model& model = m.r.model;
    ASSERT_EQ(model.files.size(), 3u);
    EXPECT_EQ(model.files[1].path, m.dir.file("mesh/a.k"));
    EXPECT_EQ(model.files[1].parent, 0);
    EXPECT_EQ(model.files[1].depth, 1);
    EXPECT_EQ(model.files[2].path, m.dir.file("mesh/b.k"));
    EXPECT_EQ(model.files[2].parent, 1);
    EXPECT_EQ(model.files[2].depth, 2);
    EXPECT_FALSE(m.r.incomplete);
    ASSERT_EQ(model.includes.size(), 2u);
    EXPECT_EQ(model.includes[0].lines, std::vector<std::string>{"included file: " + m.dir.file("mesh/a.k") + "\n"});
    EXPECT_EQ(model.includes[1].lines, std::vector<std::string>{"included file: " + m.dir.file("mesh/b.k") + "\n"});

    // keywords.k: the expanded model, node and element data left out, each
    // included file up to its *END; the main deck whole.
    EXPECT_TEXT("*KEYWORD\n*PART\n*INCLUDE\n$ the mesh\nmesh/a.k\n"
                "*KEYWORD\n*NODE\n*INCLUDE\nb.k\n"
                "*mat_elastic\r\n         1\r\n"
                "*ELEMENT_SOLID\n"
                "*SECTION_SOLID\n*END\n*NODE\n",
                m.keywords);
    const std::string expected = "*KEYWORD 0\n*PART 0\n*INCLUDE 0\n*KEYWORD 1\n*NODE 1\n*INCLUDE 1\n*MAT_ELASTIC 2\n"
                                 "*ELEMENT_SOLID 1\n*SECTION_SOLID 0\n*END 0\n*NODE 0\n";
    ASSERT_TRUE(m.r.infile.open_spliced({m.dir.file("keywords.k")}, {Span{}}, model.keyword_tags));
    EXPECT_TEXT(expected, Scanned::tagged(m.r));

    // The spliced model: the same keyword lines, from the files themselves.
    ASSERT_TRUE(m.r.infile.open_spliced(model.paths(), model.spans));
    EXPECT_TEXT(expected, Scanned::tagged(m.r));
    m.r.infile.rewind();
    std::string all;
    for (int c; (c = m.r.infile.get()) != Stream::eof;) all.push_back(static_cast<char>(c));
    EXPECT_TEXT("*KEYWORD\n*PART\n*INCLUDE\n$ the mesh\nmesh/a.k\n"
                "*KEYWORD\n*NODE\n       1\n*INCLUDE\nb.k\n"
                "*mat_elastic\n         1\n"
                "*ELEMENT_SOLID\n       1       1\n"
                "*SECTION_SOLID\n*END\n*NODE\n",
                all);
}

TEST(Model, PlainDeckIsOneOpenSpan) {
    Scanned m(std::map<std::string, std::string>{{"model.k", "*KEYWORD\n*NODE\n       1\n*END"}});
    ASSERT_EQ(m.r.model.spans.size(), 1u);
    EXPECT_EQ(m.r.model.spans[0].begin, 0);
    EXPECT_EQ(m.r.model.spans[0].end, -1);
    EXPECT_FALSE(m.r.model.spans[0].newline);
    EXPECT_EQ(m.keywords, "*KEYWORD\n*NODE\n*END");
}

// Include paths count from where they are met, for the whole model, after
// the main deck's and the including file's folders; command-line folders
// come last.
TEST(Model, NamesAreLookedForInTheFoldersInOrder) {
    Scanned m({
        {"model.k", "*INCLUDE\nx.k\n*INCLUDE_PATH\np1\n*INCLUDE\nsub/s.k\n*INCLUDE\ny.k\n*END\n"},
        {"x.k", "*PART\n"},            // the main folder
        {"p1/x.k", "*SECTION_SOLID\n"}, // not taken: the main folder wins
        {"sub/s.k", "*INCLUDE\nx.k\nz.k\n"},
        {"sub/x.k", "*MAT_ELASTIC\n"},  // not taken either
        {"p1/z.k", "*EOS\n"},           // through the path declared before
        {"p1/y.k", "*HOURGLASS\n"},
    });
    std::vector<std::string> opened;
    for (const ModelFile& f : m.r.model.files) opened.push_back(f.path.substr(m.dir.path().size() + 1));
    EXPECT_EQ(opened, (std::vector<std::string>{"model.k", "x.k", "sub/s.k", "x.k", "p1/z.k", "p1/y.k"}));
    // x.k twice: once from the main deck, once from sub/s.k (no cycle).
    EXPECT_FALSE(m.r.incomplete);
}

// The attributes of each file, looked up at every keyword of both streams:
// a positioned file's offsets reach the file it includes plainly, and not
// the rest of the including file.
TEST(Model, FileAttributesFollowTheReadPosition) {
    Scanned m({
        {"model.k", "*KEYWORD\n*INCLUDE_TRANSFORM\na.k\n       100         0        20\n\n\n         3\n"
                    "*PART\n*INCLUDE_TRANSFORM\nb.k\n\n\n\n\n*END\n"},
        {"a.k", "*NODE\n*INCLUDE\nb.k\n*SECTION_SHELL\n*END\n"},
        {"b.k", "*MAT_ELASTIC\n"},
    });
    const Model& model = m.r.model;
    ASSERT_EQ(model.files.size(), 4u);
    ASSERT_EQ(m.r.file_attrs.size(), 4u);
    EXPECT_EQ(m.r.file_attrs[2].idnoff, 100);  // b.k through a.k
    EXPECT_EQ(m.r.file_attrs[2].tranids, std::vector<long long>{3});
    EXPECT_FALSE(m.r.file_attrs[3].any_offset());  // b.k again, from the main deck
    ASSERT_EQ(model.includes.size(), 3u);
    EXPECT_EQ(model.includes[0].attrs, 1);
    EXPECT_EQ(model.includes[1].attrs, -1);  // a plain *INCLUDE lists no attributes
    EXPECT_EQ(model.includes[2].attrs, 3);
    auto walk = [&] {
        std::string s;
        m.r.infile.rewind();
        while (keyword(m.r)) {
            const IncludeAttrs& a = attrs_here(m.r);
            s += m.r.cbuffer + " " + std::to_string(a.idnoff) + " " + std::to_string(a.idpoff) + "\n";
        }
        return s;
    };
    const std::string expected = "*KEYWORD 0 0\n*INCLUDE_TRANSFORM 0 0\n*NODE 100 20\n*INCLUDE 100 20\n"
                                 "*MAT_ELASTIC 100 20\n*SECTION_SHELL 100 20\n*PART 0 0\n*INCLUDE_TRANSFORM 0 0\n"
                                 "*MAT_ELASTIC 0 0\n*END 0 0\n";
    ASSERT_TRUE(m.r.infile.open_spliced({m.dir.file("keywords.k")}, {Span{}}, model.keyword_tags));
    EXPECT_TEXT(expected, walk());
    ASSERT_TRUE(m.r.infile.open_spliced(model.paths(), model.spans));
    EXPECT_TEXT(expected, walk());
}

// The layout of the main deck at every keyword line, in the model as read
// and in keywords.k: what the *KEYWORD lines before it set (those of included
// files set none), and an included file's own, resolved where it is named.
TEST(Model, LayoutsHoldFromTheirKeywordLineOn) {
    Scanned m({
        {"model.k", "*KEYWORD\n*PART\n*INCLUDE\na.k\n*KEYWORD I10=Y\n*SECTION_SOLID\n*INCLUDE\nb.k\n"
                    "*KEYWORD LONG=Y\n*MAT_ELASTIC\n*INCLUDE +\nc.k\n*END\n"},
        {"a.k", "*KEYWORD LONG=Y\n*NODE\n"},
        {"b.k", "*ELEMENT_SOLID\n"},
        {"c.k", "*SET_NODE\n"},
    });
    const Model& model = m.r.model;
    ASSERT_EQ(model.files.size(), 4u);
    EXPECT_EQ(model.files[1].format, Format::standard);
    EXPECT_EQ(model.files[2].format, Format::wide);
    EXPECT_EQ(model.files[3].format, Format::large);
    const char* const expected = "*KEYWORD 0\n*PART 0\n*INCLUDE 0\n*KEYWORD 0\n*NODE 0\n*KEYWORD 2\n"
                                 "*SECTION_SOLID 2\n*INCLUDE 2\n*ELEMENT_SOLID 2\n*KEYWORD 1\n*MAT_ELASTIC 1\n"
                                 "*INCLUDE 1\n*SET_NODE 1\n*END 1\n";
    // The layout of the main deck at each keyword line (that of a line in an
    // included file too, though its cards read in the file's own).
    for (bool keywords : {false, true}) {
        SCOPED_TRACE(keywords ? "keywords.k" : "the model as read");
        if (keywords) {
            ASSERT_TRUE(m.r.infile.open_spliced({m.dir.file("keywords.k")}, {Span{}}, model.keyword_tags));
            m.r.infile.attach_layouts(&model.keyword_layouts);
        } else {
            ASSERT_TRUE(m.r.infile.open_spliced(model.paths(), model.spans));
            m.r.infile.attach_layouts(&model.layouts);
        }
        std::string s;
        m.r.infile.rewind();
        while (keyword(m.r)) {
            const long long at = m.r.infile.tell();
            const int layout = m.r.infile.layout_at(at - 1);
            s += m.r.cbuffer.substr(0, m.r.cbuffer.find(' ')) + " " + std::to_string(layout) + "\n";
        }
        m.r.infile.close();
        EXPECT_EQ(s, expected);
    }
}

} // namespace
} // namespace dekcon::test
