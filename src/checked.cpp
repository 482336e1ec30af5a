#include "checked.h"

#include <charconv>
#include <string>

#include "codes.h"
#include "run_error.h"
#include "species.h"

namespace checked {

namespace {

// A math function's report names the function before the kind of fault: "log: SING error".
[[noreturn]] void function_fault(const codes::Code& code, const char* function) {
  throw codes::error_saying(code, std::string(function) + ": " + std::string(code.text));
}

}  // namespace

void fault_invalid() {
  throw codes::error(codes::kInvalid);
}
void fault_divide_by_zero() {
  throw codes::error(codes::kDivideByZero);
}
void fault_overflow() {
  throw codes::error(codes::kOverflow);
}
void fault_domain(const char* function) {
  function_fault(codes::kDomain, function);
}
void fault_singularity(const char* function) {
  function_fault(codes::kSingularity, function);
}
void fault_function_overflow(const char* function) {
  function_fault(codes::kFunctionOverflow, function);
}

RunError at_point(const RunError& fault, std::int64_t point, double temperature,
                  std::string_view property, int species) {
  char t[32];
  const auto shown = std::to_chars(t, t + sizeof t, temperature);  // the shortest that reads back
  return RunError(fault.kind(), fault.code(), fault.op(),
                  std::string(fault.what()) + " at point " + std::to_string(point) +
                      ", T = " + std::string(t, shown.ptr) + " K, " + std::string(property) +
                      " of " + species_name(species));
}

RunError at_point(const RunError& fault, std::int64_t point) {
  return RunError(
      fault.kind(), fault.code(), fault.op(),
      std::string(fault.what()) + " at point " + std::to_string(point) + ", temperature");
}

void fault_sum(double a, double b) {
  // inf + (-inf) is invalid; anything else that leaves the finite range overflowed.
  if (std::isinf(a) && std::isinf(b)) fault_invalid();
  fault_overflow();
}

void fault_product(double a, double b) {
  if ((a == 0.0 && std::isinf(b)) || (std::isinf(a) && b == 0.0)) fault_invalid();
  fault_overflow();
}

void fault_quotient(double a, double b) {
  if (b == 0.0) {
    if (a == 0.0) fault_invalid();
    fault_divide_by_zero();
  }
  if (std::isinf(a) && std::isinf(b)) fault_invalid();
  fault_overflow();
}

double log(double x) {
  if (x == 0.0) fault_singularity("log");
  if (x < 0.0) fault_domain("log");
  return std::log(x);
}

double exp(double x) {
  const double r = std::exp(x);
  if (std::isinf(r) && std::isfinite(x)) fault_function_overflow("exp");
  return r;
}

double pow(double x, double y) {
  if (std::isfinite(x) && std::isfinite(y)) {
    if (x < 0.0 && std::trunc(y) != y) fault_domain("pow");
    if (x == 0.0 && y < 0.0) fault_singularity("pow");
  }
  const double r = std::pow(x, y);
  if (std::isinf(r) && std::isfinite(x) && std::isfinite(y)) fault_function_overflow("pow");
  return r;
}

}  // namespace checked
