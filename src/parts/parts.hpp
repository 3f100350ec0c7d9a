// The Part Descriptions section of the main input deck: its banner and column
// header, then the PART, SECTION, EOS, failure, HOURGLASS and materials passes.
#pragma once

#include <span>

namespace dekcon {

struct Run;
struct Rule;

void part_descriptions(Run& r);

// parts.cpp: *PART blocks into "Part definition:" lines.
void part(Run& r);
std::span<const Rule> part_pass_rules();

// sections.cpp: *SECTION_SOLID, *SECTION_SHELL and *SECTION_SPH into element
// formulation definitions.
void sectionsolid(Run& r);
void sectionshell(Run& r);
void sectionsph(Run& r);
std::span<const Rule> section_pass_rules();

// failure.cpp: one failure definition per converted *MAT keyword; the
// selector (the material kind) decides which cards carry failure values.
void failure(Run& r, int selector);
template <int selector>
void failure_as(Run& r) {
    failure(r, selector);
}
std::span<const Rule> failure_pass_rules();

// hourglass.cpp: *HOURGLASS into hourglass formulation definitions.
void hourglass(Run& r);
std::span<const Rule> hourglass_pass_rules();

} // namespace dekcon
