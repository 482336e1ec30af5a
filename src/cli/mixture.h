#pragma once
// zelcor --mixture: the six-gas mixture of mistura.dat over the grid, and its flame.

#include <iosfwd>
#include <string_view>

namespace cli {

/// Runs the mixture under the host in the working directory; the process status.
int mixture_option(std::string_view, std::ostream& out, std::ostream& err);

}  // namespace cli
