// The real decks that hold comma cards convert their values: each converts
// exactly as its twin written in fixed columns, every value right-justified
// in its field, and the values show in the outputs.
#include <filesystem>
#include <sstream>

#include "support/fixture.hpp"

namespace fs = std::filesystem;

namespace dekcon::test {
namespace {


std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The deck with every comma card written in fixed columns: 8 and 16 for
// node lines, 8 for element lines, 20 for curve points, 10 for the rest.
// Title lines are kept. `commas` counts the cards rewritten.
std::string fixed_twin(const std::string& deck, int& commas) {
    std::istringstream in(deck);
    std::string line, out, kw;
    int card = 0;
    commas = 0;
    while (std::getline(in, line)) {
        bool cr = !line.empty() && line.back() == '\r';
        if (cr) line.pop_back();
        if (!line.empty() && line[0] == '*') {
            kw = upper(line.substr(0, line.find(' ')));
            card = 0;
        } else if (!line.empty() && line[0] == '$') {
        } else {
            bool titled = kw.size() > 6 && kw.compare(kw.size() - 6, 6, "_TITLE") == 0;
            bool title = kw == "*TITLE" ? card == 0 : kw.rfind("*PART", 0) == 0 ? card % 2 == 0 : titled && card == 0;
            int n = card - (titled ? 1 : 0);
            ++card;
            if (!title && line.find(',') != std::string::npos) {
                ++commas;
                std::vector<std::string> values;
                std::stringstream s(line);
                for (std::string v; std::getline(s, v, ',');) {
                    std::size_t b = v.find_first_not_of(" \t"), e = v.find_last_not_of(" \t");
                    values.push_back(b == std::string::npos ? "" : v.substr(b, e - b + 1));
                }
                std::string fixed;
                for (std::size_t k = 0; k < values.size(); ++k) {
                    int w = 10;
                    if (kw == "*NODE") w = k == 0 || k > 3 ? 8 : 16;
                    if (kw.rfind("*ELEMENT", 0) == 0) w = 8;
                    if (kw.rfind("*DEFINE_CURVE", 0) == 0 && n > 0) w = 20;
                    std::string v = values[k];
                    // An inline expression that cannot be read leaves its
                    // field blank.
                    if (!v.empty() && v[0] == '<') v.clear();
                    EXPECT_LE(v.size(), static_cast<std::size_t>(w)) << v;
                    fixed += std::string(static_cast<std::size_t>(w) - std::min<std::size_t>(v.size(), w), ' ') + v;
                }
                line = fixed;
            }
        }
        out += line + (cr ? "\r\n" : "\n");
    }
    return out;
}

DeckRun convert(const std::string& deck) { return convert_all_on(deck); }

TEST(CommaDecks, ConvertAsTheirFixedColumnTwins) {
    fs::path decks = fs::path(shared_folder()) / "decks";
    if (!fs::exists(decks)) GTEST_SKIP() << "no decks at " << decks;
    int seen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(decks)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".k") continue;
        const std::string deck = read_file(entry.path().string());
        int commas = 0;
        const std::string twin = fixed_twin(deck, commas);
        if (commas == 0) continue;
        ++seen;
        SCOPED_TRACE(entry.path().filename().string() + ", " + std::to_string(commas) + " comma cards");
        DeckRun comma = convert(deck), fixed = convert(twin);
        // An undefined name in an inline expression is the only difference:
        // the twin's field is blank without a warning.
        if (deck.find('<') == std::string::npos) {
            EXPECT_EQ(comma.res.status, fixed.res.status);
            EXPECT_EQ(comma.res.err, fixed.res.err);
        } else {
            EXPECT_EQ(comma.res.status, 3);
        }
        EXPECT_TEXT(fixed.res.out, comma.res.out);
        EXPECT_TEXT(fixed.card, comma.card);
        EXPECT_TEXT(fixed.geom, comma.geom);
        EXPECT_TEXT(fixed.sets, comma.sets);
        EXPECT_TEXT(fixed.debug, comma.debug);
        EXPECT_TEXT(fixed.accel, comma.accel);
    }
    EXPECT_GE(seen, 4);
}

TEST(CommaDecks, ValuesShowInTheOutputs) {
    fs::path decks = fs::path(shared_folder()) / "decks";
    if (!fs::exists(decks)) GTEST_SKIP() << "no decks at " << decks;
    // *MAT_ELASTIC "1,1.0,10000.0,0.45,..." and *HOURGLASS "1,4,0.1,1".
    DeckRun arfi = convert(read_file((decks / "arfi_vf105_main_freeformat.k").string()));
    EXPECT_NE(arfi.card.find("1.000e+04"), std::string::npos);
    EXPECT_NE(arfi.card.find("4.500e-01"), std::string::npos);
    // *LOAD_NODE_POINT "314669,3,1,-2.74e-03,0".
    DeckRun loads = convert(read_file((decks / "arfi_point_loads_freeformat.k").string()));
    EXPECT_NE(loads.card.find("314669"), std::string::npos);
    EXPECT_NE(loads.card.find("-2.740e-03"), std::string::npos);
    // *define_curve "2" / "0,0" / "1.0,191".
    DeckRun joint = convert(read_file((decks / "joint_revolute_lowercase_commas.k").string()));
    EXPECT_NE(joint.card.find("1.910e+02"), std::string::npos);
}

} // namespace
} // namespace dekcon::test
