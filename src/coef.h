#pragma once

#include <functional>

#include "coef_layout.h"
#include "io/reader.h"

/// Reads zelcor1.dat and zelcor2.dat into massa, hform (then J/kg), acoef, micoef and kcoef, and
/// where each value stood into coef_sources(). Throws RunError.
void coef(io::Opening opening = io::Opening::create_missing);

/// The reading of coef() from files that `open` opens by their names, "zelcor1.dat" and then,
/// once it is read and closed, "zelcor2.dat", into `to` (hform then in J/kg) and the places into
/// `at`. Throws RunError.
void coef_from(const std::function<io::InputFile(const char* name)>& open, const layout::Values& to,
               layout::Sources& at);

/// Where the last coef() read each value, and the warnings of its reading. Held apart from the
/// data, in memory taken when coef() starts.
const layout::Sources& coef_sources();
