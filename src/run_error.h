#pragma once
// The one failure of a run: raised where the fault is seen, reported once by the host.

#include <stdexcept>
#include <string>

enum class Op { open, read, write, close, math, storage };

class RunError : public std::runtime_error {
 public:
  /// kind 'F' (files, reading, formats, storage) or 'M' (math and floating point), a four-digit code.
  RunError(char kind, int code, Op op, const std::string& message)
      : std::runtime_error(message), kind_(kind), code_(code), op_(op) {}
  char kind() const { return kind_; }
  int code() const { return code_; }
  Op op() const { return op_; }

 private:
  char kind_;
  int code_;
  Op op_;
};

/// The text of the failure report: "F6501: READ() - ...", "M6202: MATH\n- log: SING error",
/// "F6772\n- ...".
std::string failure_text(const RunError& error);
