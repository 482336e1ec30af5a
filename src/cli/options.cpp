#include "cli/options.h"

#include <iostream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/check.h"
#include "cli/import_export.h"
#include "cli/init.h"
#include "coef.h"
#include "dados.h"
#include "io/reader.h"
#include "sys/host.h"
#include "zelcor.h"

namespace cli {

namespace {

struct Option {
  std::string_view name;
  bool takes_file;           // the option's one argument, a file name
  std::string_view synopsis;  // the usage line's words after the name
  std::string_view help;      // one line of --help
  int (*action)(std::string_view file, std::ostream& out, std::ostream& err);
};

// The run, then what its reading accepted but a user very likely did not mean (a decimal comma):
// told only after a complete run, so that a failure report stays the only text of a failed one.
void run_and_warn() {
  zelcor();
  for (const std::vector<io::Warning>* found :
       {&std::as_const(dados_sources.warnings), &coef_sources().warnings})
    for (const io::Warning& w : *found)
      std::cerr << io::finding_line(w.place, "warning", w.text) << '\n';
  std::cerr << std::flush;
}

int show_help(std::string_view, std::ostream& out, std::ostream&);
int show_version(std::string_view, std::ostream& out, std::ostream&);

// In the order --help lists them.
constexpr Option kOptions[] = {
    {"--help", false, "", "show this help and end", show_help},
    {"--version", false, "", "show the version and end", show_version},
    {"--check", false, "", "read and compute the inputs as a run would, report what is wrong",
     check_option},
    {"--init", false, "", "write the example inputs and plot scripts here and end", init},
    {"--import-thermo", true, "FILE", "zelcor1.dat from NASA 7-coefficient data", import_thermo},
    {"--import-transport", true, "FILE", "zelcor2.dat from NASA transport data", import_transport},
    {"--export-thermo", false, "", "zelcor1.dat to standard output, NASA form", export_thermo},
    {"--export-transport", false, "", "zelcor2.dat to standard output, NASA form",
     export_transport},
};

constexpr std::string_view kUsage = "Usage: zelcor [OPTION]\n";

void print_usage(std::ostream& err) {
  err << kUsage << "Try 'zelcor --help' for more information.\n";
}

int show_help(std::string_view, std::ostream& out, std::ostream&) {
  out << kUsage
      << "Computes the thermodynamic and transport property tables of the species of\n"
         "hydrogen-oxygen combustion and writes the reports saida1.dat ... saida8.dat.\n"
         "\n"
         "With no option, a run in the working directory: 'notepad dados.dat', then the\n"
         "inputs dados.dat, zelcor1.dat and zelcor2.dat are read, the tables computed and\n"
         "the eight reports written, then 'notepad saida1.dat' and 'wgnuplot saida2.gnu'\n"
         "... 'wgnuplot saida8.gnu' are run.\n"
         "\n"
         "Options:\n";
  for (const Option& o : kOptions) {
    std::string left = "  " + std::string(o.name);
    if (!o.synopsis.empty()) left += " " + std::string(o.synopsis);
    if (left.size() < 28) left.resize(28, ' ');
    else left += "  ";
    out << left << o.help << '\n';
  }
  out << "\n"
         "Exit status: 0 after a complete run, 1 after a failure (its report on standard\n"
         "error), 2 for a usage error or a file that --init or an import would overwrite.\n"
         "\n"
         "Full documentation: the README and docs/ (installed under share/doc/zelcor),\n"
         "and 'man zelcor'.\n";
  return 0;
}

int show_version(std::string_view, std::ostream& out, std::ostream&) {
  out << "zelcor " << version() << '\n';
  return 0;
}

}  // namespace

std::string_view version() { return ZELCOR_VERSION; }

int main(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return sys::run_host_in_working_directory(run_and_warn);
  const std::string_view arg = args[0];
  for (const Option& o : kOptions) {
    if (arg != o.name) continue;
    const std::size_t wanted = o.takes_file ? 2 : 1;
    if (args.size() < wanted) {
      err << "zelcor: option '" << arg << "' requires an argument\n";
      print_usage(err);
      return 2;
    }
    if (args.size() > wanted) {
      err << "zelcor: unexpected argument '" << args[wanted] << "'\n";
      print_usage(err);
      return 2;
    }
    return o.action(o.takes_file ? args[1] : std::string_view{}, out, err);
  }
  if (arg.starts_with("-")) err << "zelcor: unknown option '" << arg << "'\n";
  else err << "zelcor: unexpected argument '" << arg << "'\n";
  print_usage(err);
  return 2;
}

}  // namespace cli
