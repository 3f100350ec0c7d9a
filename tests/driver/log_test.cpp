// The final pass of the debug file: a skipped entry for exactly the keywords
// that no family handles.
#include "driver/log.hpp"

#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// Compares the debug file with exact text, for the closing pass over a whole deck and for the
// single entry writers. The pass reads the Fixture's deck from the start and writes an entry for
// each keyword that no family claims. The last test needs no deck: it sets cbuffer by hand and
// calls the writers in turn, so their order is the order of the expected lines.
TEST(FinalPass, SkipsOnlyKeywordsNoFamilyHandles) {
    // Longer names such as *DEFINE_CURVE_TITLE and *ELEMENT_SHELL_DOF belong to a family and leave
    // no entry. The lower-case *element_mass is reported in capitals, and nothing behind *END is
    // looked at.
    Fixture f(
        "*KEYWORD\n"
        "*INCLUDE\n"
        "other.k\n"
        "*DEFINE_TABLE\n"
        "*DEFINE_BOXES\n"
        "*DEFINE_CURVE_TITLE\n"
        "*DEFINE_COORDINATE_VECTOR\n"
        "*ELEMENT_BEAM\n"
        "*ELEMENT_DISCRETE\n"
        "*ELEMENT_SHELL_DOF\n"
        "*ELEMENT_SOLID_TET4TOTET10\n"
        "*element_mass\n"
        "*SET_BEAM\n"
        "*MAT_ELASTIC\n"
        "*NODE\n"
        "*TITLE\n"
        "*DAMPING_GLOBAL\n"
        "*END\n"
        "*AFTER_END\n");
    final_pass(f.r);
    EXPECT_TEXT(
        "\n*KEYWORD . . . skipped\n"
        "\n*INCLUDE . . . skipped\n"
        "\n*DEFINE_TABLE . . . skipped\n"
        "\n*ELEMENT_BEAM . . . skipped\n"
        "\n*ELEMENT_DISCRETE . . . skipped\n"
        "\n*ELEMENT_MASS . . . skipped\n"
        "\n*DAMPING_GLOBAL . . . skipped\n",
        f.debug());
}

TEST(FinalPass, EndsAtTheEndOfTheDeckWithoutEnd) {
    // The last keyword has no line break after it and must still get its entry.
    Fixture f("*KEYWORD\n*COMMENT");
    final_pass(f.r);
    EXPECT_TEXT("\n*KEYWORD . . . skipped\n\n*COMMENT . . . skipped\n", f.debug());
}

TEST(LogForms, FieldLinesAreRightAligned) {
    Fixture f;
    f.r.cbuffer = "*CONTROL_TERMINATION";
    log_recognized(f.r);
    log_note(f.r, Note::ignored_title);
    log_unused(f.r);
    log_real(f.r, "dtmin", 0.1f);
    log_int(f.r, "endcyc", -12);
    log_text(f.r, "title", " 0");
    log_changed(f.r, "ihq", 6, Changed::changing_to_1);
    log_changed(f.r, "ioopt", 2, Changed::changed_ioopt);
    log_changed_ilopt(f.r, "ilopt", 2.0f);
    log_applied(f.r, "sfa", 1.0f);
    log_truncated(f.r, "n5", 0);
    // Name and value are each padded to ten characters. This number has eleven digits, so it
    // widens the line instead of being cut.
    log_truncated_long(f.r, "a1", 12345678901LL);
    log_truncated_real(f.r, "da1", -1.5f);
    log_noloss(f.r);
    log_skipped(f.r);
    log_closing(f.r);
    EXPECT_TEXT(
        "\n*CONTROL_TERMINATION . . . recognized keyword\n"
        "ignored title line\n"
        "unused variables:\n"
        "     dtmin: 1.000e-01\n"
        "    endcyc:       -12\n"
        "     title:         0\n"
        "       ihq:         6 . . . Changing to 1 in Tessarin input\n"
        "     ioopt:         2 . . . Changed to ioopt=1 for Tessarin input\n"
        "     ilopt: 2.000e+00 . . . Changed ilopt to 0.0 in Tessarin input\n"
        "       sfa: 1.000e+00 . . . Applied to data points\n"
        "        n5:         0 . . . Not all values printed\n"
        "        a1:12345678901 . . . Not all values printed\n"
        "       da1:-1.500e+00 . . . Not all values printed\n"
        "no unused variables\n"
        "\n*CONTROL_TERMINATION . . . skipped\n"
        "\n **************** FINISHED **************** \n",
        f.debug());
}

}  // namespace
}  // namespace dekcon::test
