// Definitions: the discrete element and transformation template sections, the
// load curve section and the accelerometer file.
#pragma once

namespace dekcon {

struct Run;

void discrete_section(Run& r);        // discrete element template (defflag 1)
void loadcurve_section(Run& r);       // load curve pass and the fixed plot curve
void transformation_section(Run& r);  // transformation template (tranflag 1)
void accel_section(Run& r);           // accelerometer pass into accel_def.zeph

} // namespace dekcon
