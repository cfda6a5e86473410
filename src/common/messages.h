#pragma once

#include <string>
#include <string_view>

namespace hdas {

// Console messages of the assembler.
inline constexpr std::string_view InvalidParameters = "Invalid Parameters.\n";
inline constexpr std::string_view InvalidSourceFileName = "Invalid Source File Name.\n";
inline constexpr std::string_view InvalidOParameters = "Invalid /O Parameters.\n";
inline constexpr std::string_view InvalidIParameters = "Invalid /I Parameters.\n";
inline constexpr std::string_view InvalidSetParameters = "Invalid /SET Parameters.\n";
inline constexpr std::string_view InvalidSetName = "Invalid /SET name.\n";
inline constexpr std::string_view TooManySetDefinitions = "Too Many /SET Definitions.\n";
inline constexpr std::string_view NameOver8Characters = "Warning! File Name Over 8 Chracters.\n";
inline constexpr std::string_view FileCreateError = "File Create Error.\n";
inline constexpr std::string_view FileWriteError = "File Write Error.\n";
inline constexpr std::string_view OutputBufferNotAllocated = "Output Buffer Not Allocated.\n";
inline constexpr std::string_view RocFileCreateError = "Roc File Create Error.\n";
inline constexpr std::string_view OutOfMemory = "Out of Memory.\n";
inline constexpr std::string_view DependencyNameError =
    "File Name Not Usable In Dependency File.\n";
inline constexpr std::string_view Pass1End = " PASS 1 END \n";
inline constexpr std::string_view Pass2End = " PASS 2 END\n";
inline constexpr std::string_view AssemblyComplete = "ASSEMBLY COMPLETE, NO ERRORS FOUND\n";
inline constexpr std::string_view KcWarningPrefix = "LINE ";

// A mnemonic read in its KC form: "'ldm' was interpreted to 'LDD' of the KC form", in the
// /g warning; on the console after the line, as "WARNING: " ... ".\n".
inline std::string kc_form_text(std::string_view written, std::string_view read_as) {
  return "'" + std::string(written) + "' was interpreted to '" + std::string(read_as) +
         "' of the KC form";
}
inline std::string kc_form_warning(std::string_view written, std::string_view read_as) {
  return "WARNING: " + kc_form_text(written, read_as) + ".\n";
}

// Ends the standard error line of a rejected command line.
inline constexpr std::string_view HelpHint = " (hd61700-as --help lists the options)";

}  // namespace hdas
