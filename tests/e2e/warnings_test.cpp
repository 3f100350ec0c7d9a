// Warnings on standard error: every one as "dekcon: FILE:LINE: warning: TEXT",
// FILE and LINE the model's own (the file the user wrote and the line in it,
// never a line of keywords.k), whichever pass finds it, on one thread or many;
// and the map from keywords.k to the model that gives them.
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "deck/places.hpp"
#include "support/fixture.hpp"

namespace fs = std::filesystem;

namespace dekcon::test {
namespace {

// The warning lines of a standard error text, sorted (passes find them in
// their own order).
std::vector<std::string> warning_lines(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    // getline splits at "\n" alone and also returns a last line that has no line end. Other text
    // on standard error, such as the closing "converted, but part of the model was not read",
    // lacks "warning:" and is passed over.
    for (std::string line; std::getline(in, line);)
        if (line.find("warning:") != std::string::npos) lines.push_back(line);
    // The order is by bytes, not by line number: "params.k:10:" comes before "params.k:8:" because
    // '1' is less than '8'.
    std::sort(lines.begin(), lines.end());
    return lines;
}

const std::string nodes3 = "       1             0.0             0.0             0.0\n"
                           "       2             1.0             0.0             0.0\n"
                           "       3             0.0             1.0             0.0\n";

TEST(Warnings, NameTheModelsOwnFileAndLine) {
    struct Case {
        const char* name;
        // Keys are paths relative to the run's directory and may name a folder, as "sub/a.k" does.
        std::map<std::string, std::string> files; // model.k is the main deck
        std::vector<std::string> expected;        // the warning lines, sorted
    };
    const Case cases[] = {
        {"a parameter after a node block, whose lines keywords.k leaves out",
         {{"model.k", "*KEYWORD\n*NODE\n" + nodes3 + "*CONTROL_TERMINATION\n     &tend\n*END\n"}},
         {"dekcon: model.k:7: warning: the parameter \"tend\" is not defined; the field reads blank"}},
        {"parameters in an included file and after the include",
         {{"model.k", "*KEYWORD\n*INCLUDE\nmesh.k\n*CONTROL_TERMINATION\n     &tend\n*END\n"},
          {"mesh.k", "*NODE\n" + nodes3 + "*SET_SOLID\n         1\n         1         2\n*MAT_ELASTIC\n"
                     "         1       &ro\n*END\n"}},
         {"dekcon: mesh.k:9: warning: the parameter \"ro\" is not defined; the field reads blank",
          "dekcon: model.k:5: warning: the parameter \"tend\" is not defined; the field reads blank"}},
        {"an included file with Windows line ends",
         {{"model.k", "*KEYWORD\n*INCLUDE\nmesh.k\n*END\n"},
          {"mesh.k", "*NODE\r\n       1             0.0             0.0             0.0\r\n"
                     "*CONTROL_TERMINATION\r\n     &tend\r\n*END\r\n"}},
         {"dekcon: mesh.k:4: warning: the parameter \"tend\" is not defined; the field reads blank"}},
        {"definitions of parameters: named twice, an expression that does not evaluate",
         {{"model.k", "*KEYWORD\n*INCLUDE\nparams.k\n*END\n"},
          {"params.k", "*NODE\n" + nodes3 + "*PARAMETER\nR a             1.0\n$ again\nR a             2.0\n"
                       "*PARAMETER_EXPRESSION\nR b       a/0\n*END\n"}},
         {"dekcon: params.k:10: warning: the expression of the parameter \"b\" does not evaluate (division by zero)",
          "dekcon: params.k:8: warning: the parameter \"a\" is defined again; the first definition holds"}},
        {"an included file not found, named in an included file after its nodes",
         {{"model.k", "*KEYWORD\n*INCLUDE\na.k\n*END\n"},
          {"a.k", "*NODE\n" + nodes3 + "*INCLUDE\nnone.k\n*END\n"}},
         {"dekcon: a.k:6: warning: included file \"none.k\" is not found; folders tried: \".\""}},
        {"an include form that is not read, in a folder",
         {{"model.k", "*KEYWORD\n*INCLUDE\nsub/a.k\n*END\n"}, {"sub/a.k", "$\n$\n*INCLUDE_BINARY\nx.bin\n*END\n"}},
         {"dekcon: sub/a.k:3: warning: *INCLUDE_BINARY is not read: the content of \"x.bin\" is not converted"}},
        {"unit factors of an include transform",
         {{"model.k", "*KEYWORD\n*NODE\n" + nodes3 + "*INCLUDE_TRANSFORM\npart.k\n\n\n    1000.0\n\n*END\n"},
          {"part.k", "*PART\n*END\n"}},
         {"dekcon: model.k:7: warning: *INCLUDE_TRANSFORM of \"part.k\": unit factors (FCTMAS 1000, FCTTIM 0, "
          "FCTLEN 0, FCTTEM \"\") are not supported; the file is not read"}},
        {"a transformation not defined",
         {{"model.k", "*KEYWORD\n*INCLUDE_TRANSFORM\npart.k\n\n\n\n         7\n*END\n"}, {"part.k", "*PART\n*END\n"}},
         {"dekcon: model.k:3: warning: *INCLUDE_TRANSFORM of \"part.k\" names the transformation 7, which is not "
          "defined; the file is not moved by it"}},
        {"rows of a transformation that cannot be applied",
         {{"model.k", "*KEYWORD\n*INCLUDE_TRANSFORM\npart.k\n\n\n\n         1\n*NODE\n" + nodes3 +
                          "*DEFINE_TRANSFORMATION\n         1\n$ the axis of two points never defined\n"
                          "ROTATE             1         2      90.0\nBOGUS\n*END\n"},
          {"part.k", "*NODE\n" + nodes3 + "*END\n"}},
         {"dekcon: model.k:16: warning: *DEFINE_TRANSFORMATION 1: row BOGUS is not known; the row is not applied",
          "dekcon: model.k:15: warning: *DEFINE_TRANSFORMATION 1: row ROTATE names a point not defined before it; "
          "the row is not applied"}},
        {"ten-node solids in an included file (the geometry pass, which reads the model itself)",
         {{"model.k", "*KEYWORD\n*INCLUDE\nmesh.k\n*END\n"},
          {"mesh.k", "*NODE\n" + nodes3 + "$\n*ELEMENT_SOLID\n       1       1\n"
                     "       1       2       3       1       1       2       3       1       2       3\n*END\n"}},
         {"dekcon: mesh.k:6: warning: 1 ten-node solid elements are written with their first eight nodes only",
          "dekcon: mesh.k:6: warning: *ELEMENT_SOLID names part 1, which this run did not write: the model does not "
          "define it (the model itself is at fault)"}},
        {"a composite shell block after an included file",
         {{"model.k", "*KEYWORD\n*INCLUDE\nmesh.k\n*ELEMENT_SHELL_COMPOSITE\n       1       1       1       2       3"
                      "       3\n         1       0.5       0.0\n*END\n"},
          {"mesh.k", "*NODE\n" + nodes3 + "*END\n"}},
         {"dekcon: model.k:4: warning: 1 composite shell block (*ELEMENT_SHELL_..._COMPOSITE) not converted: their "
          "elements are missing from the geometry file"}},
    };
    for (const Case& c : cases) {
        for (const char* jobs : {"--jobs 1", "--jobs 4"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + jobs);
            // A fresh directory for each thread count, so that no output of the first run is there
            // for the second to find.
            TempDir dir;
            for (const auto& [name, text] : c.files) {
                // Needed for "sub/a.k", whose folder does not exist yet. For a plain name the
                // parent is the temporary directory itself, and create_directories leaves an
                // existing directory as it is.
                fs::create_directories(fs::path(dir.file(name)).parent_path());
                dir.write(name, text);
            }
            dir.write("input.dekcon", settings("model.k", 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1));
            Result res = run_dekcon(dir.path(), "", jobs);
            std::vector<std::string> expected = c.expected;
            std::sort(expected.begin(), expected.end());
            // Whole lists are compared, so a warning that is missing, extra or given twice fails
            // as well as one with a wrong file, line or text.
            EXPECT_EQ(warning_lines(res.err), expected) << res.err;
            // A warning must not stop the conversion: the run still has to reach its list of
            // output files.
            EXPECT_NE(res.out.find("The following output files were generated:"), std::string::npos);
        }
    }
}

// The map from keywords.k to the model: a mark only where the two part, and
// every position between marks one for one.
TEST(Places, KeywordPositionsMapOntoTheModel) {
    Places p;
    // keywords.k: 0..99 as the model's 0..99, then the model's 500.. (lines
    // dropped), then, after an included file's spliced lines, 900..
    p.note(0, 0);
    p.note(50, 50);    // no jump: no mark
    // Without a mark 100 would map to 100, so this is the first jump.
    p.note(100, 500);
    p.note(100, 600);  // two stretches dropped at one place: the last holds
    p.note(180, 680);  // no jump
    p.note(200, 900);
    // The marks left are 100 to 600 and 200 to 900. The second note at 100 replaced the first
    // instead of adding a mark, and 180 to 680 is what the mark at 100 already gives (600 + 80).
    EXPECT_EQ(p.marks(), 2u);
    // A position takes the last mark at or before it and adds the distance from it: 150 gives 600
    // + 50 = 650, and 1000 gives 900 + 800 = 1700. Before the first mark a position maps to
    // itself. The pairs 99 and 100, 199 and 200 check that a mark holds from its own position on.
    const struct {
        long long at, model;
    } cases[] = {{0, 0}, {99, 99}, {100, 600}, {150, 650}, {199, 699}, {200, 900}, {1000, 1700}};
    for (const auto& c : cases) EXPECT_EQ(p.model_of(c.at), c.model) << c.at;
}

TEST(Places, LinesAreCountedInTheFileFromTheNearestOffsetCounted) {
    TempDir dir;
    // The lines begin at offsets 0, 4, 9, 15 and 16. The CR LF at 7 and 8 ends one line, the
    // fourth line is empty, and the last has no line end.
    dir.write("a.k", "one\ntwo\r\nthree\n\nfive");
    Places p;
    // Asked out of order, and again: the same answers.
    const struct {
        long long offset;
        long long line;
    } cases[] = {{9, 3}, {0, 1}, {3, 1}, {4, 2}, {15, 4}, {16, 5}, {19, 5}, {4, 2}, {9, 3}};
    for (const auto& c : cases) EXPECT_EQ(p.line_of(dir.file("a.k"), c.offset), c.line) << c.offset;
    // A file that cannot be found gives 0, which no real line has, since lines count from 1.
    EXPECT_EQ(p.line_of(dir.file("none.k"), 3), 0);
}

} // namespace
} // namespace dekcon::test
