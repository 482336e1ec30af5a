// The host with a stand-in for the main program, for the host's tests: "fail" raises a file
// failure, "mode N" sets the end-of-run mode to N and returns, no argument returns at once.

#include <cstdlib>
#include <cstring>

#include "run_error.h"
#include "sys/host.h"

namespace {

int requested_mode = 0;
bool fail = false;

void program() {
  if (fail) throw RunError('F', 6416, Op::open, "file not found");
  if (requested_mode != 0) sys::set_end_mode(requested_mode);
}

}  // namespace

int main(int argc, char** argv) {
  fail = argc > 1 && std::strcmp(argv[1], "fail") == 0;
  if (argc > 2 && std::strcmp(argv[1], "mode") == 0) requested_mode = std::atoi(argv[2]);
  return sys::run_host(program);
}
