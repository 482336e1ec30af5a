#include "io/reader.h"

#include "run_error.h"

namespace io {

struct InputFile::State {};

InputFile::InputFile() : state_(new State) {}
InputFile::InputFile(const std::string&) : state_(new State) {}
InputFile InputFile::from_text(std::string) { return InputFile(); }
InputFile::InputFile(InputFile&& other) noexcept : state_(other.state_) { other.state_ = nullptr; }
InputFile& InputFile::operator=(InputFile&& other) noexcept {
  std::swap(state_, other.state_);
  return *this;
}
InputFile::~InputFile() { delete state_; }
void InputFile::read(std::initializer_list<Target>) {
  throw RunError('F', 6501, Op::read, "end of file");
}
void InputFile::close() {}

}  // namespace io
