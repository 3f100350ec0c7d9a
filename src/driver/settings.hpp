// The settings file input.dekcon: the source deck's name and thirteen integer
// switches, one "key : value" line each; "!" starts a comment.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dekcon {

class Out;

struct Settings {
    std::string sourcefile;
    int cardflag = 0;
    int setflag = 0;
    int geomflag = 0;
    int defflag = 0;
    int stndflag = 0;
    int contflag = 0;
    int icflag = 0;
    int lcflag = 0;
    int tranflag = 0;
    int amrflag = 0;
    int sphflag = 0;
    int plotflag = 0;
    int accelflag = 0;
};

// The values a new settings file is written with.
Settings default_settings();

// Reads a settings file that is known to exist. A key the file lacks stays 0.
Settings readinputs(const std::string& name);
// Parses the text of a settings file (the lines of readinputs).
Settings parse_settings(const std::string& text);
// Writes the default settings file under that name; IoError when it cannot.
void writeinputs(const std::string& name);
// The "%i" conversion of a switch value, as the settings file reads it: the
// number of characters taken from the start of `value` (leading blanks
// included), and the switch set to the number; 0, and the switch left as it
// was, when there is no digit or the number does not fit an int.
std::size_t convert_switch(const std::string& value, int& field);
// The switch of that settings key, the whole key compared without regard to
// case ("cardflag", "ICFLAG"); nullptr for any other key, SOURCEFILE too.
int Settings::* switch_field(std::string_view key);
// The echo of the settings on standard output.
void echo_settings(const Settings& in, Out& console);

} // namespace dekcon
