#pragma once

// All that the plain engine takes from the engine it checks: the parameter
// rows (identifier, range, default, kind of mapping, display), the parameter
// indices, and the names of the modes in the order of the Mode choice (with
// their tap and line counts).  Everything that turns those into sound (the
// mapping to real values and coefficients, the control step, the lines, the
// networks, the filters and the frame) is written out again in this folder,
// so that a fault in any of it shows as a difference in the samples.
#include "engine/ParameterSlot.h"
#include "engine/modes/ModeTable.h"
