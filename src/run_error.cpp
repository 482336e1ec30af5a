#include "run_error.h"

#include <cstdio>

namespace {

const char* op_word(Op op) {
  switch (op) {
  case Op::open: return "OPEN";
  case Op::read: return "READ";
  case Op::write: return "WRITE";
  case Op::close: return "CLOSE";
  case Op::math: return "MATH";
  case Op::storage: return "";
  }
  return "";
}

}  // namespace

std::string code_text(const RunError& error) {
  char head[16];
  std::snprintf(head, sizeof head, "%c%04d", error.kind(), error.code() % 10000);
  return head;
}

std::string failure_text(const RunError& error) {
  const std::string head = code_text(error);
  if (error.op() == Op::storage) return head + "\n- " + error.what();
  if (error.kind() == 'M') return head + ": MATH\n- " + error.what();
  return head + ": " + op_word(error.op()) + "() - " + error.what();
}
