#include "cli/mixture.h"

#include <iostream>

#include "io/reader.h"
#include "mixture/table.h"
#include "sys/host.h"

namespace cli {

namespace {

// As after a run, what the reading accepted but a user very likely did not mean is told only
// after the reports are complete.
void run_mixture() {
  mixture::mistura(false);
  io::report_warnings(std::cerr);
  sys::set_end_mode(sys::kClose);
}

}  // namespace

int mixture_option(std::string_view, std::ostream&, std::ostream&) {
  return sys::run_host_in_working_directory(run_mixture);
}

}  // namespace cli
