/*
 * Turns parsed options into the names of a run's files. An output that was not asked for keeps an
 * empty name, and that emptiness is the test by which the names in use are collected.
 */
#include "driver/file_names.h"

#include "common/names.h"
#include "common/upper_case.h"

namespace hdas {

FileNames derive_file_names(const Options& options) {
  FileNames names;
  names.source = options.source_name;
  if (options.target_name_given) {
    names.target_name = options.target_name;
  } else {
    copy_upper(names.target_name, file_part(options.source_name));
  }
  names.listing = replace_extension(names.source, ".lst");
  names.object = replace_extension(names.source, object_extension(options.output_format));
  if (options.relocation) names.relocation = replace_extension(names.source, ".roc");
  if (options.raw_image) names.raw_image = replace_extension(names.source, ".bin");
  if (options.intel_hex) names.intel_hex = replace_extension(names.source, ".hex");
  if (options.symbol_file) names.symbol_file = replace_extension(names.source, ".sym");
  if (options.dependency_file) names.dependency_file = replace_extension(names.source, ".d");
  return names;
}

// The pointers refer to the strings inside `names`, so the result may be used only while that
// object lives and stays unmoved.
std::vector<const std::string*> output_names(const FileNames& names) {
  std::vector<const std::string*> outputs;
  for (const std::string* name :
       {&names.object, &names.listing, &names.relocation, &names.raw_image, &names.intel_hex,
        &names.symbol_file, &names.dependency_file}) {
    if (!name->empty()) outputs.push_back(name);
  }
  return outputs;
}

bool target_name_too_long(std::string_view target_name) {
  const std::size_t dot = target_name.rfind('.');
  // "ABCDEFGH.BAS" has its dot at index 8 and passes; "ABCD.EFGH.BAS" has its last one at 9 and is
  // too long.
  return dot != std::string_view::npos && dot > 8;
}

}  // namespace hdas
