// The Part Descriptions section of the main input deck: its banner and column
// header, then the PART, SECTION, EOS, failure, HOURGLASS and materials passes.
#pragma once

namespace dekcon {

struct Run;

void part_descriptions(Run& r);

} // namespace dekcon
