#include <iostream>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "sys/host.h"

int main(int argc, char** argv) {
  sys::start_process();
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return cli::close_standard_output(cli::main(args, std::cout, std::cerr), std::cerr);
}
