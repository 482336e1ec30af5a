#pragma once

#include "coef_layout.h"
#include "io/reader.h"

/// Reads zelcor1.dat and zelcor2.dat into massa, hform (then J/kg), acoef, micoef and kcoef, and
/// where each value stood into coef_sources(). Throws RunError.
void coef(io::Opening opening = io::Opening::create_missing);

/// Where the last coef() read each value, and the warnings of its reading. Held apart from the
/// data, in memory taken when coef() starts.
const layout::Sources& coef_sources();
