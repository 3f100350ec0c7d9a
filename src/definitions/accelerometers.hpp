// Converter of the accelerometer pass.
#pragma once

namespace dekcon {

struct Run;

// *DEFINE_COORDINATE_NODES(_TITLE): one accelerometer per data card (one for
// the titled form) into accelfile.
void coordnodes2accel(Run& r);

} // namespace dekcon
