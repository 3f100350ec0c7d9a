// References: an id that a written line names and the run did not write is a
// warning at the referring keyword's file and line, naming the kind and the
// id; when a keyword of the model that was not converted defines it, the run
// ends with status 3, and when nothing defines it, the model is at fault and
// the status stays.
#include <string>

#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// A plate of one shell with its part, section and material, after the lines
// a case puts first.
std::string plate(const std::string& first) {
    return "*KEYWORD\n" + first +
           "*PART\nplate\n         1         1         1\n"
           "*SECTION_SHELL\n         1         2\n       1.0       1.0       1.0       1.0\n"
           "*MAT_ELASTIC\n         1    7.8e-9     2.1e5       0.3\n"
           "*NODE\n       1             0.0             0.0             0.0\n"
           "       2             1.0             0.0             0.0\n"
           "       3             1.0             1.0             0.0\n"
           "*ELEMENT_SHELL\n       1       1       1       2       3       3\n"
           "*END\n";
}

Result convert(TempDir& dir, const std::string& deck, int setflag = 1, int lcflag = 0) {
    dir.write("deck.k", deck);
    dir.write("input.dekcon", settings("deck.k", 1, setflag, 1, 0, 0, 1, 1, lcflag, 0, 0, 1, 1, 0));
    return run_dekcon(dir.path());
}

TEST(References, ContactNamingASkippedSetMakesTheRunIncomplete) {
    TempDir dir;
    // Line 2: the contact (node set 5, type 4; part 1, type 3); line 7: the
    // column set that defines node set 5 and is not converted.
    Result res = convert(dir, plate("*CONTACT_AUTOMATIC_NODES_TO_SURFACE\n"
                                    "         5         1         4         3\n"
                                    "       0.1\n"
                                    "       1.0\n"
                                    "$ node set 5 by columns\n"
                                    "*SET_NODE_COLUMN\n"
                                    "         5\n"
                                    "         1       1.0\n"));
    EXPECT_EQ(res.status, 3);
    EXPECT_EQ(res.err, "dekcon: deck.k:2: warning: *CONTACT_AUTOMATIC_NODES_TO_SURFACE names node set 5, which this "
                       "run did not write: the model defines it by *SET_NODE_COLUMN (deck.k:7), which was not "
                       "converted\n"
                       "dekcon: converted, but part of the model was not read\n");
}

TEST(References, LoadNamingASetDefinedNowhereIsTheModelsFault) {
    TempDir dir;
    Result res = convert(dir, plate("*SET_NODE_LIST\n         4\n         1         2\n"
                                    "*LOAD_NODE_SET\n"
                                    "        77         3         0       1.0\n"
                                    "         4         3         0       1.0\n"));
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.err, "dekcon: deck.k:5: warning: *LOAD_NODE_SET names node set 77, which this run did not write: "
                       "the model does not define it (the model itself is at fault)\n");
    // The set file is not written: nothing is checked against it.
    TempDir off;
    Result quiet = convert(off, plate("*LOAD_NODE_SET\n        77         3         0       1.0\n"), 0);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
}

// The places are the model's own: a reference in an included file is at its
// line there, and a *SET_SOLID block (which keywords.k leaves out) before it
// moves nothing.
TEST(References, PlacesAreTheModelFilesLines) {
    TempDir dir;
    dir.write("loads.k", "*KEYWORD\n$ loads\n*LOAD_NODE_SET\n        88         3         0       1.0\n*END\n");
    Result res = convert(dir, plate("*SET_SOLID\n         3\n         1\n"
                                    "*INCLUDE\nloads.k\n"
                                    "*MAT_PIECEWISE_LINEAR_PLASTICITY\n         9    7.8e-9     2.1e5       0.3\n"
                                    "*PART\nother\n         2         1         9\n"));
    EXPECT_EQ(res.status, 3);
    EXPECT_EQ(res.err, "dekcon: loads.k:3: warning: *LOAD_NODE_SET names node set 88, which this run did not write: "
                       "the model does not define it (the model itself is at fault)\n"
                       "dekcon: deck.k:9: warning: *PART names material 9, which this run did not write: the model "
                       "defines it by *MAT_PIECEWISE_LINEAR_PLASTICITY (deck.k:7), which was not converted\n"
                       "dekcon: converted, but part of the model was not read\n");
}

// Curves are checked when the load curve section is written.
TEST(References, CurvesAreCheckedWhenTheirSectionIsWritten) {
    const std::string deck = plate("*LOAD_NODE_POINT\n         1         3         6       1.0\n"
                                   "*DEFINE_CURVE\n         5\n                 0.0                 0.0\n");
    TempDir off, on;
    EXPECT_EQ(convert(off, deck).err, "");
    Result res = convert(on, deck, 1, 1);
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.err, "dekcon: deck.k:2: warning: *LOAD_NODE_POINT names curve 6, which this run did not write: the "
                       "model does not define it (the model itself is at fault)\n");
}

} // namespace
} // namespace dekcon::test
