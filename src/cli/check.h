#pragma once
// zelcor --check: the inputs of the working directory read and computed as a run would, with
// nothing run, created or changed, and one line per finding.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "run_error.h"

namespace cli {

/// One finding of check(): where it lies, "error" or "warning", its text and, for an error, the
/// code of the failure report it would be ("F6103"; empty for a warning).
struct Finding {
  Place place;
  std::string severity;
  std::string text;
  std::string code;
};

/// The findings of check() in its order, with `fails` set when a run would fail. Reads and
/// computes as check() does, in the working directory, and changes no file.
std::vector<Finding> check_findings(bool& fails);
/// The diagnostic line of a finding: "FILE:RECORD:COLUMN: error: ... [F6103]".
std::string line(const Finding& finding);

/// Reads dados.dat, zelcor1.dat and zelcor2.dat with the run's reader and layouts, creates the
/// tables and computes them as a run does, and writes to `out` one line per finding,
/// "FILE:RECORD:COLUMN: error: ... [F6103]" or "...: warning: ...", in the order of the files.
/// Returns 0 when a run would complete (warnings or not), 1 when it would fail.
int check(std::ostream& out);
/// Writes to `err` the warnings of a run just made, while its tables exist: the likely mistakes in
/// its inputs that check() reports, in its form and order (without the notes of a grid beyond the
/// fits' ranges), ten at the most and then their count; for 0 points, what the table reports hold.
void warn_of_run(std::ostream& err);
/// The action of the option --check: check(out).
int check_option(std::string_view, std::ostream& out, std::ostream& err);

}  // namespace cli
