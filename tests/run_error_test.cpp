#include "run_error.h"

#include <gtest/gtest.h>

#include <cmath>

#include "checked.h"
#include "support/expect_run_error.h"

namespace {

std::string report_of(void (*f)()) {
  return failure_text(RUN_ERROR_OF(f()));
}

volatile double zero = 0.0;
volatile double one = 1.0;
volatile double huge = 1.0e308;
volatile double inf = HUGE_VAL;

struct Case {
  const char* what;
  void (*fault)();
  const char* report;
};

// clang-format off
const Case kFaults[] = {
    {"0/0",          [] { checked::div(zero, zero); },        "M6101: MATH\n- floating-point error: invalid"},
    {"x/0",          [] { checked::div(one, zero); },         "M6103: MATH\n- floating-point error: divide by zero"},
    {"-x/-0",        [] { checked::div(-one, -zero); },       "M6103: MATH\n- floating-point error: divide by zero"},
    {"x*y overflow", [] { checked::mul(huge, 10.0); },        "M6104: MATH\n- floating-point error: overflow"},
    {"x+y overflow", [] { checked::add(huge, huge); },        "M6104: MATH\n- floating-point error: overflow"},
    {"x-y overflow", [] { checked::sub(-huge, huge); },       "M6104: MATH\n- floating-point error: overflow"},
    {"x/y overflow", [] { checked::div(huge, 1.0e-10); },     "M6104: MATH\n- floating-point error: overflow"},
    {"0*inf",        [] { checked::mul(zero, inf); },         "M6101: MATH\n- floating-point error: invalid"},
    {"inf-inf",      [] { checked::sub(inf, inf); },          "M6101: MATH\n- floating-point error: invalid"},
    {"inf/inf",      [] { checked::div(inf, -inf); },         "M6101: MATH\n- floating-point error: invalid"},
    {"log 0",        [] { checked::log(zero); },              "M6202: MATH\n- log: SING error"},
    {"log -0",       [] { checked::log(-zero); },             "M6202: MATH\n- log: SING error"},
    {"log -1",       [] { checked::log(-one); },              "M6201: MATH\n- log: DOMAIN error"},
    {"exp 710",      [] { checked::exp(710.0); },             "M6203: MATH\n- exp: OVERFLOW error"},
    {"pow 1e62^5",   [] { checked::pow(1.0e62, 5.0); },       "M6203: MATH\n- pow: OVERFLOW error"},
    {"pow -8^0.5",   [] { checked::pow(-8.0, 0.5); },         "M6201: MATH\n- pow: DOMAIN error"},
    {"pow 0^-1",     [] { checked::pow(zero, -1.0); },        "M6202: MATH\n- pow: SING error"},
    // The first fault wins: 1/0 ends the run before (1/0)*0 could be an invalid operation.
    {"first wins",   [] { checked::Real z = zero; (void)((checked::Real(one) / z) * z); }, "M6103: MATH\n- floating-point error: divide by zero"},
    {"Real chain",   [] { checked::Real x = huge; (void)(x * x - x); }, "M6104: MATH\n- floating-point error: overflow"},
};
// clang-format on

TEST(CheckedMath, EachFaultGivesItsReport) {
  for (const Case& c : kFaults) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(report_of(c.fault), c.report);
  }
}

TEST(CheckedMath, ResultsAreThePlainOperations) {
  EXPECT_EQ(checked::div(1.0, 3.0), 1.0 / 3.0);
  EXPECT_EQ(checked::exp(-800.0), 0.0);      // underflow is no fault
  EXPECT_EQ(checked::pow(-2.0, 3.0), -8.0);  // a negative base to a whole power is signed
  EXPECT_EQ(checked::log(1.0), 0.0);
  EXPECT_EQ(checked::mul(huge, 1.0e-300), 0x1.7d784p+26);
  // An infinity or a NaN given as an operand propagates without a fault, as in hardware.
  EXPECT_EQ(checked::add(inf, 1.0), inf);
  EXPECT_EQ(checked::div(inf, 0.0), inf);
  EXPECT_TRUE(std::isnan(checked::div(std::nan(""), 0.0)));
  const checked::Real a = 0.1, b = 0.2, c = 0.3;
  EXPECT_EQ((a + b * c).value(), 0x1.47ae147ae147bp-3);  // each operation rounded once
}

TEST(RunError, ReportFrames) {
  EXPECT_EQ(failure_text(RunError('F', 6501, Op::read, "end of file")),
            "F6501: READ() - end of file");
  EXPECT_EQ(failure_text(RunError('F', 6206, Op::write, "x")), "F6206: WRITE() - x");
  EXPECT_EQ(failure_text(RunError('F', 6772, Op::storage, "no memory")), "F6772\n- no memory");
}

}  // namespace
