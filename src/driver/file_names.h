#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "driver/options.h"

namespace hdas {

// Every file name of a run, derived from the source name.
struct FileNames {
  std::string source;
  std::string listing;          // extension ".lst"
  std::string object;           // ".bas", ".pbf", ".ql" or ".pas"
  std::string relocation;       // ".roc"; empty without /r
  std::string raw_image;        // ".bin"; empty without /b
  std::string intel_hex;        // ".hex"; empty without /h
  std::string symbol_file;      // ".sym"; empty without /y
  std::string dependency_file;  // ".d"; empty without /d
  std::string target_name;      // the /O name, or the source's file part upper-cased
};

FileNames derive_file_names(const Options& options);

// Every output name of the run that is in use, none of them empty.
std::vector<const std::string*> output_names(const FileNames& names);

// True when more than 8 characters stand before the last "." of the name; a name
// without "." never counts as too long.
bool target_name_too_long(std::string_view target_name);

}  // namespace hdas
