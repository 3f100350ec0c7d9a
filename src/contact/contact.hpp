// The Contact section of the main input deck: the contact pass and its
// converters (contacts, and automatic contacts turned into tied nodes).
#pragma once

namespace dekcon {

struct Run;

void contact_section(Run& r);  // banner, contact pass, templates

} // namespace dekcon
