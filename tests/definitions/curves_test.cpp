// Load curves: the pass over the curve keywords, scale factors and offsets
// applied in 32-bit arithmetic, and the fixed plot curve closing the section.
#include "conditions/convert_case.hpp"
#include "definitions/curves.hpp"
#include "definitions/definitions.hpp"

namespace dekcon::test {
namespace {

// Each coordinate becomes factor * (value + offset), in that order. In the first case offa is 1
// and sfo is 2, so the point (1, 3) becomes (2, 6) and (2, 4) becomes (3, 8). The blank line is
// still a point: (0, 0) becomes (1, 0). Scaling before adding the offset would give other results
// wherever both are in use.
TEST(Definecurve, PointsAreOffsetThenScaled) {
    // The debug entry shows the factors as applied, so a factor given as 0 or left blank is logged
    // as 1.000e+00. In the 32-bit case the exact results, 1.0005 and 2.3345, lie halfway between
    // two printable values, so the last digit reveals the precision used. A title is right-aligned
    // in 20 columns after four blanks, "load curve" stands in when there is none, and a longer
    // title runs past the column uncut. A curve ends at the next keyword, which stays unread, or
    // at the end of the deck, where a last line without a line break still counts.
    const ConvertCase cases[] = {
        {"scale factor 0 means 1; comments skipped; a blank line is the point (0, 0)",
         "*DEFINE_CURVE\n"
         "         1         0       0.0       2.0       1.0       0.0\n"
         "                 1.0                 3.0\n"
         "$ comment between points\n"
         "                 2.0                 4.0\n"
         "\n"
         "*END\n",
         "\n"
         "!---------------------------------- LCID    TITLE\n"
         " Load curve definition:                1              load curve\n"
         "!---------- abscissa ---------- ordinate\n"
         "           2.000e+00           6.000e+00\n"
         "           3.000e+00           8.000e+00\n"
         "           1.000e+00           0.000e+00\n",
         "\n"
         "*DEFINE_CURVE . . . recognized keyword\n"
         "unused variables:\n"
         "      sidr:         0\n"
         "       sfa: 1.000e+00 . . . Applied to data points\n"
         "       sfo: 2.000e+00 . . . Applied to data points\n"
         "      offa: 1.000e+00 . . . Applied to data points\n"
         "      offo: 0.000e+00 . . . Applied to data points\n"
         "    dattyp:         0\n",
         "", "*END\n"},
        // In double arithmetic the sum 1 + 0.0005 would print 1.001e+00 and the
        // product 7 * 0.3335 2.334e+00.
        {"sum and product rounded to 32 bits",
         "*DEFINE_CURVE\n"
         "         3         0       0.0    0.3335    0.0005       0.0\n"
         "                 1.0                 7.0\n"
         "*END\n",
         "\n"
         "!---------------------------------- LCID    TITLE\n"
         " Load curve definition:                3              load curve\n"
         "!---------- abscissa ---------- ordinate\n"
         "           1.000e+00           2.335e+00\n",
         "\n"
         "*DEFINE_CURVE . . . recognized keyword\n"
         "unused variables:\n"
         "      sidr:         0\n"
         "       sfa: 1.000e+00 . . . Applied to data points\n"
         "       sfo: 3.335e-01 . . . Applied to data points\n"
         "      offa: 5.000e-04 . . . Applied to data points\n"
         "      offo: 0.000e+00 . . . Applied to data points\n"
         "    dattyp:         0\n",
         "", "*END\n"},
        {"no point cards: the heading only",
         "*DEFINE_CURVE\n"
         "         4         1       1.0       1.0       0.0       0.0         2\n"
         "*DEFINE_CURVE_SMOOTH\n",
         "\n"
         "!---------------------------------- LCID    TITLE\n"
         " Load curve definition:                4              load curve\n"
         "!---------- abscissa ---------- ordinate\n",
         "\n"
         "*DEFINE_CURVE . . . recognized keyword\n"
         "unused variables:\n"
         "      sidr:         1\n"
         "       sfa: 1.000e+00 . . . Applied to data points\n"
         "       sfo: 1.000e+00 . . . Applied to data points\n"
         "      offa: 0.000e+00 . . . Applied to data points\n"
         "      offo: 0.000e+00 . . . Applied to data points\n"
         "    dattyp:         2\n",
         "", "*DEFINE_CURVE_SMOOTH\n"},
        {"title of 16 characters right-aligned in 20 columns",
         "*DEFINE_CURVE_TITLE\n"
         "pressure history\n"
         "         5\n"
         "                 0.0                 1.0\n"
         "*END\n",
         "\n"
         "!---------------------------------- LCID    TITLE\n"
         " Load curve definition:                5        pressure history\n"
         "!---------- abscissa ---------- ordinate\n"
         "           0.000e+00           1.000e+00\n",
         "\n"
         "*DEFINE_CURVE_TITLE . . . recognized keyword\n"
         "unused variables:\n"
         "      sidr:         0\n"
         "       sfa: 1.000e+00 . . . Applied to data points\n"
         "       sfo: 1.000e+00 . . . Applied to data points\n"
         "      offa: 0.000e+00 . . . Applied to data points\n"
         "      offo: 0.000e+00 . . . Applied to data points\n"
         "    dattyp:         0\n",
         "", "*END\n"},
        {"a title longer than 20 characters is written whole",
         "*DEFINE_CURVE_TITLE\n"
         "a rather long curve title\n"
         "        12\n"
         "*END\n",
         "\n"
         "!---------------------------------- LCID    TITLE\n"
         " Load curve definition:               12    a rather long curve title\n"
         "!---------- abscissa ---------- ordinate\n",
         "\n"
         "*DEFINE_CURVE_TITLE . . . recognized keyword\n"
         "unused variables:\n"
         "      sidr:         0\n"
         "       sfa: 1.000e+00 . . . Applied to data points\n"
         "       sfo: 1.000e+00 . . . Applied to data points\n"
         "      offa: 0.000e+00 . . . Applied to data points\n"
         "      offo: 0.000e+00 . . . Applied to data points\n"
         "    dattyp:         0\n",
         "", "*END\n"},
        {"the deck ends inside the curve",
         "*DEFINE_CURVE\n"
         "         6\n"
         "                 1.0                 2.0",
         "\n"
         "!---------------------------------- LCID    TITLE\n"
         " Load curve definition:                6              load curve\n"
         "!---------- abscissa ---------- ordinate\n"
         "           1.000e+00           2.000e+00\n",
         "\n"
         "*DEFINE_CURVE . . . recognized keyword\n"
         "unused variables:\n"
         "      sidr:         0\n"
         "       sfa: 1.000e+00 . . . Applied to data points\n"
         "       sfo: 1.000e+00 . . . Applied to data points\n"
         "      offa: 0.000e+00 . . . Applied to data points\n"
         "      offo: 0.000e+00 . . . Applied to data points\n"
         "    dattyp:         0\n",
         "", ""},
    };
    // Besides the two texts, each case checks where the reader stops. The keyword after the points
    // has to be left in place, or the pass over the deck would miss the next curve.
    run_cases(cases, definecurve);
}

// The first row that matches decides, and a row matches every line that begins with its name.
// *DEFINE_CURVE would therefore also catch *DEFINE_CURVE_SMOOTH and the other variants, whose
// cards are not plain points, so their rows have to come before it. A new variant needs its row
// above *DEFINE_CURVE too.
TEST(LoadcurvePass, DispatchOrder) {
    struct Case {
        const char* line;
        Act act;             // ignored when passed over
        // Null for the rows that skip or end, since these have nothing to call.
        Converter convert;   // for Act::convert
        // False means that no row matches at all, which differs from a row that says skip: a
        // skipped keyword gets a debug entry, an unmatched one does not.
        bool matched;
    };
    // "*DEFINE_CURV" is one letter short of a row name and must find nothing: the line has to hold
    // the whole name, not just a part of it. *DEFINE_CURVE_TITLE shares its converter with the
    // plain keyword, which reads the title itself.
    const Case cases[] = {
        {"*DEFINE_CURVE_COMPENSATION_CONSTRAINED", Act::skip, nullptr, true},
        {"*DEFINE_CURVE_DRAWBEAD", Act::skip, nullptr, true},
        {"*DEFINE_CURVE_ENTITY", Act::skip, nullptr, true},
        {"*DEFINE_CURVE_FEEDBACK", Act::skip, nullptr, true},
        {"*DEFINE_CURVE_FUNCTION", Act::skip, nullptr, true},
        {"*DEFINE_CURVE_SMOOTH", Act::skip, nullptr, true},
        {"*DEFINE_CURVE_TRIM_3D", Act::skip, nullptr, true},
        {"*DEFINE_CURVE_TITLE", Act::convert, definecurve, true},
        {"*DEFINE_CURVE_DUPLICATE", Act::skip, nullptr, true},
        {"*DEFINE_CURVE", Act::convert, definecurve, true},
        {"*END", Act::end, nullptr, true},
        {"*DEFINE_CURV", Act::skip, nullptr, false},
        {"*DEFINE_BOX", Act::skip, nullptr, false},
        {"*KEYWORD", Act::skip, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Rule* rule = find_rule(c.line, loadcurve_rules());
        // Has to be an ASSERT, because the checks below follow the pointer. It compares only
        // whether a row was found, so it serves the matched and the unmatched lines alike.
        ASSERT_EQ(rule != nullptr, c.matched);
        // Reached with a null pointer only for lines that are meant to find no row, and these have
        // nothing more to check.
        if (!rule) continue;
        EXPECT_EQ(rule->act, c.act);
        // Compares function addresses, so a row that converts with the wrong function fails even
        // though its action is right.
        EXPECT_EQ(rule->convert, c.convert);
    }
}

// Goes through the whole section: the heading, the curves of the deck up to *END, then a plot
// curve that no card asks for.
TEST(LoadcurveSection, CurvesOfTheDeckThenThePlotCurve) {
    // Curve 9 belongs to a skipped keyword and curve 3 stands after *END, so neither number may
    // show up in the output. Only curve 2 is converted.
    Fixture f("*KEYWORD\n"
              "*DEFINE_CURVE_SMOOTH\n"
              "         9\n"
              "*DEFINE_CURVE\n"
              "         2\n"
              "                 1.0                 1.0\n"
              "*END\n"
              "*DEFINE_CURVE\n"
              "         3\n");
    loadcurve_section(f.r);
    // The plot curve does not go through the same formatting as the deck's curves: its title
    // follows the id after four blanks without being right-aligned, and its six zero points have
    // four decimals instead of three. Its id is 1 whatever ids the deck uses, and two empty lines
    // close the section.
    EXPECT_TEXT("!------------------------------------------------\n"
                "! Load Curve Definitions\n"
                "!------------------------------------------------\n"
                "\n"
                "!---------------------------------- LCID    TITLE\n"
                " Load curve definition:                2              load curve\n"
                "!---------- abscissa ---------- ordinate\n"
                "           1.000e+00           1.000e+00\n"
                "\n"
                "!---------------------------------- LCID    TITLE\n"
                " Load curve definition:                1    Plot Curve\n"
                "!---------- abscissa ---------- ordinate\n"
                "          0.0000e+00          0.0000e+00\n"
                "          0.0000e+00          0.0000e+00\n"
                "          0.0000e+00          0.0000e+00\n"
                "          0.0000e+00          0.0000e+00\n"
                "          0.0000e+00          0.0000e+00\n"
                "          0.0000e+00          0.0000e+00\n"
                "\n"
                "\n",
                f.inp());
    // The plot curve leaves no trace in the debug file, since no keyword stands behind it.
    // *KEYWORD has no row in the table and is passed over silently, while *DEFINE_CURVE_SMOOTH has
    // one and is logged as skipped.
    EXPECT_TEXT("\n"
                "*DEFINE_CURVE_SMOOTH . . . skipped\n"
                "\n"
                "*DEFINE_CURVE . . . recognized keyword\n"
                "unused variables:\n"
                "      sidr:         0\n"
                "       sfa: 1.000e+00 . . . Applied to data points\n"
                "       sfo: 1.000e+00 . . . Applied to data points\n"
                "      offa: 0.000e+00 . . . Applied to data points\n"
                "      offo: 0.000e+00 . . . Applied to data points\n"
                "    dattyp:         0\n",
                f.debug());
}

} // namespace
} // namespace dekcon::test
