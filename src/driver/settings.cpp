/*
 * Turns the text of a settings file into a Settings value, and writes and echoes such values.
 * readinputs loads the file, parse_settings cuts it into lines, and settings_line splits each at
 * its colon and stores the value, passing switches through convert_switch. The key table ties
 * names to members for both settings_line and switch_field. writeinputs produces a file in the
 * form the parser accepts, filled from default_settings, whereas parsing itself starts from zeros.
 */
#include "driver/settings.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "driver/out.hpp"

namespace dekcon {

namespace {

// A settings line longer than this keeps its first max_line characters; the
// rest of the line is dropped.
constexpr std::size_t max_line = 4096;

// The keys in the order they are tried; a key matches when it begins with the
// name, except ICFLAG, which must be the whole key.
struct Key {
    std::string_view name;
    int Settings::*field;  // nullptr for SOURCEFILE
    // True asks for equality: "ICFLAGS" sets nothing, while "CARDFLAGS" still sets cardflag.
    bool whole;
};
// The first match ends the search, so a name that begins with another one in the table would have
// to stand before it.
constexpr Key keys[] = {
    {"SOURCEFILE", nullptr, false},
    {"CARDFLAG", &Settings::cardflag, false},
    {"SETFLAG", &Settings::setflag, false},
    {"GEOMFLAG", &Settings::geomflag, false},
    {"DEFFLAG", &Settings::defflag, false},
    {"STNDFLAG", &Settings::stndflag, false},
    {"CONTFLAG", &Settings::contflag, false},
    {"ICFLAG", &Settings::icflag, true},
    {"LCFLAG", &Settings::lcflag, false},
    {"TRANFLAG", &Settings::tranflag, false},
    {"AMRFLAG", &Settings::amrflag, false},
    {"SPHFLAG", &Settings::sphflag, false},
    {"PLOTFLAG", &Settings::plotflag, false},
    {"ACCELFLAG", &Settings::accelflag, false},
};

} // namespace

std::size_t convert_switch(const std::string& value, int& field) {
    // The "%i" conversion: leading white space, an optional sign, 0x or 0X for
    // hexadecimal, 0 for octal, decimal otherwise; conversion stops at the
    // first character that does not fit the base. Done by hand: newer C
    // libraries also take a 0b prefix in their automatic-base conversion,
    // which "%i" values such as "0b1" must not get.
    const char* start = value.c_str();
    const char* p = start;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
    bool neg = false;
    // The sign is consumed whether it is plus or minus; only a minus sets neg.
    if (*p == '+' || *p == '-') neg = *p++ == '-';
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        // Larger than every base, so any other character, the terminating null included, ends the
        // digit loop.
        return 99;
    };
    int base = 10;
    // The leading 0 is not skipped for octal, so a lone "0" still counts as a digit. "010" gives
    // 8, and "08" gives 0 because the 8 ends the number.
    if (p[0] == '0') {
        base = 8;
        // The prefix is taken only when a hexadecimal digit follows; "0xg" therefore reads as 0
        // and stops at the x.
        if ((p[1] == 'x' || p[1] == 'X') && digit(p[2]) < 16) {
            base = 16;
            p += 2;
        }
    }
    long long v = 0;
    bool any = false;
    for (; digit(*p) < base; ++p) {
        any = true;
        v = v * base + digit(*p);
        // Checked at every digit so that v cannot overflow however long the number is. The extra 1
        // lets 2147483648 through, which is valid once negated.
        if (v > static_cast<long long>(INT_MAX) + 1) return 0;
    }
    if (!any) return 0;
    if (neg) v = -v;
    // Catches 2147483648 without a minus sign, which the check in the loop let pass.
    if (v < INT_MIN || v > INT_MAX) return 0;
    field = static_cast<int>(v);
    // The count runs from the start of the value, blanks and sign included: " 12abc" sets 12 and
    // returns 3.
    return static_cast<std::size_t>(p - start);
}

// Unlike settings_line this accepts no longer keys: the sizes are compared first, which also keeps
// the index into k.name within range.
int Settings::* switch_field(std::string_view key) {
    for (const Key& k : keys) {
        if (!k.field || k.name.size() != key.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size() && same; ++i) {
            char c = key[i];
            same = (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) == k.name[i];
        }
        if (same) return k.field;
    }
    return nullptr;
}

namespace {

// A value without a digit, or one that does not fit an int, leaves the switch
// as it was.
void read_switch(const std::string& value, int& field) { convert_switch(value, field); }

// Only a colon ahead of any "!" makes a setting; comment lines, blank lines and text without a
// colon change nothing. Later colons stay in the value.
void settings_line(std::string_view line, Settings& in) {
    std::size_t colon = std::string_view::npos;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\n' || line[i] == '!') break;
        if (line[i] == ':') {
            colon = i;
            break;
        }
    }
    if (colon == std::string_view::npos) return;

    std::string key;
    // Spaces are dropped wherever they stand, so the padding before the colon does not spoil the
    // whole-key match of ICFLAG. Tabs are kept and count as part of the key.
    for (char c : line.substr(0, colon))
        if (c != ' ') key.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    std::string_view rest = line.substr(colon + 1);
    std::string value(rest.substr(0, rest.find_first_of("\n!")));

    for (const Key& k : keys) {
        // A key shorter than the name compares unequal, so abbreviations do not match.
        bool match = k.whole ? key == k.name : key.compare(0, k.name.size(), k.name) == 0;
        if (!match) continue;
        if (!k.field) {
            // Cleared first, so a repeated line replaces the earlier name, and an empty value
            // leaves it empty. A repeated switch with an unreadable value keeps its earlier number
            // instead.
            in.sourcefile.clear();
            for (char c : value)
                if (c != ' ') in.sourcefile.push_back(c);
        } else {
            read_switch(value, in.*k.field);
        }
        return;
    }
}

} // namespace

// These differ from the zeros of a plain Settings: a file that omits cardflag reads as 0, although
// a newly written file says 1.
Settings default_settings() {
    Settings d;
    d.sourcefile = "tessarin.k";
    d.cardflag = 1;
    d.setflag = 1;
    d.geomflag = 1;
    d.defflag = 0;
    d.stndflag = 0;
    d.contflag = 1;
    d.icflag = 1;
    d.lcflag = 0;
    d.tranflag = 0;
    d.amrflag = 0;
    d.sphflag = 1;
    d.plotflag = 1;
    d.accelflag = 0;
    return d;
}

Settings parse_settings(const std::string& text) {
    Settings in;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        // The last line may lack a newline; it then runs to the end of the text, and start passes
        // the size and ends the loop.
        std::size_t end = nl == std::string::npos ? text.size() : nl;
        std::string_view line(text.data() + start, end - start);
        // A carriage return before the newline belongs to the line end.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The cut comes after the carriage return is removed, so that character does not count
        // towards the limit.
        if (line.size() > max_line) line = line.substr(0, max_line);
        settings_line(line, in);
        start = end + 1;
    }
    return in;
}

Settings readinputs(const std::string& name) {
    // Binary mode leaves line ends untouched; parse_settings deals with the carriage returns.
    std::FILE* fp = std::fopen(name.c_str(), "rb");
    if (!fp) throw IoError("read", name, std::strerror(errno));
    std::string text;
    char buf[65536];
    std::size_t n;
    // The settings file is small; a huge one is read no further than needed.
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0 && text.size() < (std::size_t{16} << 20))
        text.append(buf, n);
    // The error state has to be read before fclose, after which fp is no longer valid. Throwing
    // waits until the file is closed.
    bool bad = std::ferror(fp) != 0;
    std::fclose(fp);
    if (bad) throw IoError("read", name, "read error");
    return parse_settings(text);
}

// Every line written must survive settings_line: the heading starts with "!", and the padding
// around keys and values is ignored on reading.
void writeinputs(const std::string& name) {
    Settings d = default_settings();
    Out f;
    f.open(name);
    f.w("!-------------------------------------------------------------------------------\n");
    f.w("! input.dekcon\n");
    f.w("!-------------------------------------------------------------------------------\n\n");
    f.w(" sourcefile   :  %10s\n\n", d.sourcefile.c_str());
    // Starts the remark after each switch value; its "!" ends the value, so the digits in the
    // descriptions are not read as settings.
    const char* c = "         !--- ";
    f.w(" cardflag     :  %i%s.card file switch 0=don't print, 1=print\n\n", d.cardflag, c);
    f.w(" setflag      :  %i%s.set file switch 0=don't print, 1=print\n\n", d.setflag, c);
    f.w(" geomflag     :  %i%s.geom file switch 0=don't print, 1=print\n\n", d.geomflag, c);
    f.w(" defflag      :  %i%sinput deck defaults switch 0=concise output, 1=comprehensive output\n\n",
        d.defflag, c);
    f.w(" stndflag     :  %i%s0=don't use standards file; 1=use krns standards file; 2=use zul standards file\n\n",
        d.stndflag, c);
    f.w(" contflag     :  %i%scontact section switch 0=don't print, 1=print, 2=print using auto contact to tied "
        "node conversion funtionality\n\n",
        d.contflag, c);
    f.w(" icflag       :  %i%sinitial conditions section 0=don't print, 1=print\n\n", d.icflag, c);
    f.w(" lcflag       :  %i%sload curve section 0=don't print, 1=print\n\n", d.lcflag, c);
    f.w(" tranflag     :  %i%stransformation section 0=don't print, 1=print\n\n", d.tranflag, c);
    f.w(" amrflag      :  %i%samr section 0=don't print, 1=print\n\n", d.amrflag, c);
    f.w(" sphflag      :  %i%ssph section 0=don't print, 1=print\n\n", d.sphflag, c);
    f.w(" plotflag     :  %i%splot section 0=don't print, 1=print\n\n", d.plotflag, c);
    f.w(" accelflag    :  %i%s0=don't use accelerometer functionality, 1=convert locally defined coordinate "
        "systems to accelerometer keywords\n\n",
        d.accelflag, c);
    f.close();
}

// A defflag other than 0 or 1 prints neither sentence, but its number still appears in the table.
void echo_settings(const Settings& in, Out& console) {
    if (in.defflag == 1) console.w("Printing comprehensive input deck\n");
    if (in.defflag == 0) console.w("Printing concise input deck\n");
    console.w("\n%10s%10s%10s%10s%10s%10s%10s%10s%10s%10s%10s%10s%10s%10s\n", "sourcefile", "cardflag", "setflag",
              "geomflag", "defflag", "stndflag", "contflag", "icflag", "lcflag", "tranflag", "amrflag", "sphflag",
              "plotflag", "accelflag");
    // The values must follow the order of the headings above, as only position links them. A
    // source name longer than ten characters is not cut and pushes the rest of the row to the
    // right.
    console.w("%10s%10i%10i%10i%10i%10i%10i%10i%10i%10i%10i%10i%10i%10i\n\n", in.sourcefile.c_str(), in.cardflag,
              in.setflag, in.geomflag, in.defflag, in.stndflag, in.contflag, in.icflag, in.lcflag, in.tranflag,
              in.amrflag, in.sphflag, in.plotflag, in.accelflag);
}

} // namespace dekcon
