#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hdas {

// How the system writes file names: on Windows "\" separates directories like "/", and a
// drive letter ("C:") makes a name absolute; elsewhere only "/" does either.
enum class PathStyle { Posix, Windows };
#if defined(_WIN32)
inline constexpr PathStyle HostPathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle HostPathStyle = PathStyle::Posix;
#endif

// A name that starts at a root ("/x", on Windows also "\x" and "C:..."): it is looked up
// only as written.
bool is_absolute_name(std::string_view name, PathStyle style = HostPathStyle);

// The directory part of a file name, up to and including its last separator; empty for a
// name without one.
std::string_view directory_part(std::string_view file, PathStyle style = HostPathStyle);

// `name` inside the directory `dir`, joined with "/" unless `dir` is empty or already ends
// with a separator.
std::string join_directory(std::string_view dir, std::string_view name,
                           PathStyle style = HostPathStyle);

// Where the name of an #INCLUDE or #INCBIN is looked for, in this order, each path once:
// as written (from the working directory); then, for a relative name and when search
// directories are given (/i), beside `including_file` (the file that holds the
// directive) and in each search directory in turn. Without search directories a name is
// used only as written, as it always was.
std::vector<std::string> search_candidates(std::string_view name, std::string_view including_file,
                                           std::span<const std::string> search_dirs,
                                           PathStyle style = HostPathStyle);

// The same places with what each stands for, for a message that lists where a name was
// looked for: the path tried and the directory as the user knows it ("." for the name
// as written, the including file's directory, a /i directory as given).
struct SearchPlace {
  enum class From : std::uint8_t { WorkingDirectory, IncludingFile, SearchDirectory };
  std::string path;
  std::string directory;
  From from = From::WorkingDirectory;
};
std::vector<SearchPlace> search_places(std::string_view name, std::string_view including_file,
                                       std::span<const std::string> search_dirs,
                                       PathStyle style = HostPathStyle);

// The outcome of a look-up: the first candidate that is a regular file, or, when there
// is none, the name as written and the reason that it could not be used.
struct FoundFile {
  bool found = false;
  std::string path;
  std::string reason;  // the system's reason, for a name not found
};

FoundFile find_file(std::string_view name, std::string_view including_file,
                    std::span<const std::string> search_dirs);

}  // namespace hdas
