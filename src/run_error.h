#pragma once
// The one failure of a run: raised where the fault is seen, reported once by the host.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

enum class Op { open, read, write, close, math, storage };

/// Where in an input file a fault or a finding lies: the file's name, the record (its line,
/// from 1) and the column (from 1). An empty file name: no place in a file.
struct Place {
  std::string file;
  std::int64_t record = 0;
  std::int64_t column = 0;
};

class RunError : public std::runtime_error {
 public:
  /// kind 'F' (files, reading, formats, storage) or 'M' (math and floating point), a four-digit code.
  RunError(char kind, int code, Op op, const std::string& message)
      : std::runtime_error(message), kind_(kind), code_(code), op_(op) {}
  /// The same with the place of the fault: `message` is the whole text of the report (the place
  /// in words included), `finding` the same without the file, record and column, which a
  /// diagnostic line gives before it.
  RunError(char kind, int code, Op op, const std::string& message, Place place, std::string finding)
      : std::runtime_error(message),
        kind_(kind),
        code_(code),
        op_(op),
        place_(std::move(place)),
        finding_(std::move(finding)) {}
  char kind() const { return kind_; }
  int code() const { return code_; }
  Op op() const { return op_; }
  /// The place of the fault in an input file; an empty file name when it has none.
  const Place& place() const { return place_; }
  /// The message for a diagnostic line at place(); the whole message when there is no place.
  std::string finding() const { return place_.file.empty() ? what() : finding_; }

 private:
  char kind_;
  int code_;
  Op op_;
  Place place_;
  std::string finding_;
};

/// The text of the failure report: "F6501: READ() - ...", "M6202: MATH\n- log: SING error",
/// "F6772\n- ...".
std::string failure_text(const RunError& error);

/// "F6501", "M6202": the letter and the four digits that open the report.
std::string code_text(const RunError& error);
