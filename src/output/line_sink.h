#pragma once

#include <cstddef>
#include <string>

namespace hdas {

// Where text is written in place, a line at a time: reserve() gives room for at most
// `bound` bytes (never null), the line is written there, and commit() hands back where it
// ends. Nothing is converted: the writer puts its own line ends.
class LineSink {
 public:
  virtual char* reserve(std::size_t bound) = 0;
  virtual void commit(const char* end) = 0;

 protected:
  ~LineSink() = default;
};

// The lines appended to a string.
class StringSink final : public LineSink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}

  char* reserve(std::size_t bound) override {
    start_ = out_.size();
    out_.resize(start_ + bound);
    return out_.data() + start_;
  }
  void commit(const char* end) override {
    out_.resize(static_cast<std::size_t>(end - out_.data()));
  }

 private:
  std::string& out_;
  std::size_t start_ = 0;
};

}  // namespace hdas
