#include "io/record_writer.h"

#include "run_error.h"

namespace io {

struct Format::Parsed {};
Format::Format(std::string_view) : parsed_(new Parsed) {}
Format::Format(Format&& other) noexcept : parsed_(other.parsed_) { other.parsed_ = nullptr; }
Format& Format::operator=(Format&& other) noexcept {
  std::swap(parsed_, other.parsed_);
  return *this;
}
Format::~Format() { delete parsed_; }

struct RecordWriter::State {
  std::string text;
};
RecordWriter::RecordWriter(const std::string&) : state_(new State) {}
RecordWriter::RecordWriter() : state_(new State) {}
RecordWriter::~RecordWriter() { delete state_; }
void RecordWriter::write(const Format&, std::initializer_list<Item>) {}
void RecordWriter::close() {}
const std::string& RecordWriter::text() const { return state_->text; }

std::string write_to_string(std::string_view format, std::initializer_list<Item> items) {
  RecordWriter w;
  w.write(Format(format), items);
  return w.text();
}

}  // namespace io
