// Placeholder until the section is written.
#include "contact/contact.hpp"

namespace dekcon {
void contact_section(Run&) {}
} // namespace dekcon
