#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace hdas {

// True when the two names are the same string or name one existing file (another path,
// a link to it).
bool same_file(const std::string& a, const std::string& b);

// A set of file names, such as the outputs of a run, to test other names against in the
// sense of same_file(). The files the names lead to are looked up once, when the set is
// made: a test then looks up only the name tested.
class FileSet {
 public:
  FileSet() = default;
  explicit FileSet(std::span<const std::string> names);

  bool holds(const std::string& name) const;

 private:
  struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
  };
  std::vector<std::string> names_;
  std::vector<Identity> files_;  // of the names that lead to an existing file
};

}  // namespace hdas
