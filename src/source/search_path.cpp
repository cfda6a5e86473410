/*
 * Works out which paths a file name may stand for and picks the first that is a regular file.
 * search_places() builds the ordered list from the name as written, the including file's directory
 * and the search directories; search_candidates() keeps just the paths, and find_file() tests them
 * on disk. Building the list is pure text work, so passing a PathStyle gives either system's rules
 * on any host.
 */
#include "source/search_path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/system_reason.h"

namespace hdas {
namespace {

bool is_separator(char c, PathStyle style) {
  return c == '/' || (style == PathStyle::Windows && c == '\\');
}

bool has_drive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// The error_code overload reports failure without throwing, so a path that cannot be examined
// counts as no regular file.
bool is_regular_file(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

}  // namespace

bool is_absolute_name(std::string_view name, PathStyle style) {
  if (name.empty()) return false;
  if (is_separator(name.front(), style)) return true;
  // "C:name" is relative to the drive's current directory, never to another directory.
  return style == PathStyle::Windows && has_drive(name);
}

std::string_view directory_part(std::string_view file, PathStyle style) {
  for (std::size_t k = file.size(); k > 0; --k) {
    if (is_separator(file[k - 1], style)) return file.substr(0, k);
  }
  // With no separator, "C:x.asm" still has the directory "C:". The result is a view into `file`
  // and lives no longer than its characters.
  if (style == PathStyle::Windows && has_drive(file)) return file.substr(0, 2);
  return {};
}

std::string join_directory(std::string_view dir, std::string_view name, PathStyle style) {
  std::string path(dir);
  // A bare drive gets no separator: "C:" and "x.inc" give "C:x.inc", in the drive's current
  // directory, where "C:/x.inc" would mean its root.
  const bool joined = dir.empty() || is_separator(dir.back(), style) ||
                      (style == PathStyle::Windows && dir.size() == 2 && has_drive(dir));
  if (!joined) path += '/';
  path += name;
  return path;
}

std::vector<SearchPlace> search_places(std::string_view name, std::string_view including_file,
                                       std::span<const std::string> search_dirs, PathStyle style) {
  std::vector<SearchPlace> places{{std::string(name), ".", SearchPlace::From::WorkingDirectory}};
  if (search_dirs.empty() || is_absolute_name(name, style)) return places;
  // Adds a place unless its path is already listed; the earlier one keeps its origin. Paths are
  // compared as text, so "x.inc" and "./x.inc" count as two.
  auto add = [&places, name, style](std::string_view dir, std::string shown,
                                    SearchPlace::From from) {
    std::string path = join_directory(dir, name, style);
    for (const SearchPlace& place : places) {
      if (place.path == path) return;
    }
    places.push_back({std::move(path), std::move(shown), from});
  };
  const std::string_view beside = directory_part(including_file, style);
  // "src/" is shown as "src"; a root ("/") or a drive ("C:", "C:\") stays as it is.
  std::string_view shown = beside;
  if (shown.size() > 1 && is_separator(shown.back(), style) &&
      !(style == PathStyle::Windows && shown.size() == 3 && has_drive(shown))) {
    shown.remove_suffix(1);
  }
  // For an including file without a directory part the joined path equals the name as written, so
  // add() drops it and no place with an empty directory is listed.
  add(beside, std::string(shown), SearchPlace::From::IncludingFile);
  for (const std::string& dir : search_dirs) add(dir, dir, SearchPlace::From::SearchDirectory);
  return places;
}

std::vector<std::string> search_candidates(std::string_view name, std::string_view including_file,
                                           std::span<const std::string> search_dirs,
                                           PathStyle style) {
  std::vector<std::string> candidates;
  // The list is a temporary that belongs to this loop, so its paths can be moved out.
  for (SearchPlace& place : search_places(name, including_file, search_dirs, style)) {
    candidates.push_back(std::move(place.path));
  }
  return candidates;
}

FoundFile find_file(std::string_view name, std::string_view including_file,
                    std::span<const std::string> search_dirs) {
  FoundFile result;
  // A directory, device or pipe on the way is passed over like a missing file.
  for (std::string& path : search_candidates(name, including_file, search_dirs)) {
    if (is_regular_file(path)) {
      result.found = true;
      result.path = std::move(path);
      return result;
    }
  }
  // The reason is asked for the name as written, whichever other directories were tried.
  result.path = std::string(name);
  result.reason = unusable_file_reason(result.path);
  return result;
}

}  // namespace hdas
