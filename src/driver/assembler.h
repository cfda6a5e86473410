#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "driver/file_names.h"
#include "driver/options.h"
#include "hd61700/forms.h"
#include "output/diagnostics.h"
#include "output/listing.h"
#include "output/object_text.h"
#include "output/output_file.h"
#include "output/relocation.h"
#include "source/set_symbol.h"
#include "source/source_stack.h"
#include "source/statement.h"
#include "symbols/symbol_table.h"

namespace hdas {

// One complete assembly of one source file; returns the exit status: 0 after a complete
// run, 1 when the files cannot be prepared or an output fails, otherwise the number of
// the error that stopped the run. With /g the diagnostics go to `diagnostics`.
int assemble_file(const Options& options, std::span<const SetSymbol> set_symbols,
                  std::FILE* console, std::FILE* diagnostics = stderr);

// The run state of one assembly. Two runs never share anything.
class Assembler {
 public:
  Assembler(const Options& options, std::span<const SetSymbol> set_symbols, std::FILE* console,
            std::FILE* diagnostics = stderr);

  int assemble_file();

 private:
  // Where an error is reported: the line number the listing and the console show (the
  // index + 1), and the line that /g names with the #INCLUDE lines that led to it.
  struct ErrorPlace {
    int line_index = 0;
    SourcePlace at;
    std::vector<SourcePlace> included_from;
  };

  // Derives the names, refuses a source that an output would overwrite, loads the
  // source; 0 or 1 (a message has been printed).
  int prepare_files();
  // "hd61700-as: SOURCE: REASON" on standard error, with or without /g.
  void refuse_source(std::string reason);
  void begin_pass(Pass pass);
  // Everything after the files are prepared; returns the status for the clean-up.
  int run();
  int run_pass1();
  int run_pass2();
  int statement_loop(int& line_index);
  // The steps of the second pass for a statement that process_statement has handled.
  Error pass2_statement(int line_index);
  void list_statement_lines(int line_index);
  void list_kc_form(int line_index);
  void copy_into_image();
  void record_relocations();
  int finish_run();
  int write_outputs();
  bool write_object_text(std::span<const std::uint8_t> image);
  enum class Layout { DosText, Bytes };  // DosText: every "\n" is written as CR LF
  // Creates the file and writes `content`; false, with the failure printed, when it
  // cannot be created or written.
  bool write_output(const std::string& name, std::string_view content, Layout layout);
  // The same for a text that `produce` hands to its sink piece by piece.
  bool write_output(const std::string& name, Layout layout,
                    const std::function<void(const TextSink&)>& produce);
  void word_mode_correction();
  // Puts the listing and the relocation table in place; false, with the failure printed,
  // when either cannot be written. Once in a run: later calls do nothing.
  bool close_run_files();
  int clean_up(int status);
  // After a failure of the machine (no memory, a file that cannot be created): the
  // listing and the relocation table are not put in place, their names keeping the old
  // files.
  void drop_unfinished_outputs();
  // After memory ran out: every output still being written is discarded, the old file of
  // its name staying; prints the message and returns 1.
  int give_up_out_of_memory();
  void print(std::string_view text);
  // The error that stops the run, on the console, in the listing and with /g.
  void report(Error e, const ErrorPlace& place);
  // The line being processed, as report() names it.
  ErrorPlace line_place(int line_index) const;
  // The /g notes on an instruction's error.
  void explain_instruction_error(Error e);
  void note_expansions();
  void diagnose_failure(const std::string& name, int error_number);
  DiagnosticPlace named(SourcePlace place) const;
  std::vector<DiagnosticPlace> named(std::span<const SourcePlace> places) const;

  const Options& options_;
  std::span<const SetSymbol> set_symbols_;
  std::FILE* console_;
  std::FILE* errors_;  // standard error, with or without /g
  Diagnostics diagnostics_;
  // The instruction set as the notes of /g describe it; built for the first such note.
  std::unique_ptr<InstructionForms> forms_;

  FileNames names_;
  std::vector<std::string> outputs_;  // every output name of the run
  SymbolTable symbols_;
  SourceStack sources_;
  StatementContext context_{symbols_, sources_};
  Statement statement_;
  OutputFile listing_file_;
  std::optional<Listing> listing_;  // once the listing file is created
  RelocationFile relocation_;
  bool run_files_closed_ = false;
  std::vector<std::uint8_t> image_;
  // Wider than 16 bits on purpose: a program may fill all 65536 bytes, and a word-mode
  // program more than 65536.
  std::uint32_t image_size_ = 0;
  std::uint32_t image_fill_ = 0;
  std::uint32_t pass1_end_ = 0;  // the location counter at the end of the first pass
};

}  // namespace hdas
