#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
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
#include "source/pass_state.h"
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
  // Derives the names, refuses a source that an output would overwrite, loads the
  // source; 0 or 1 (a message has been printed).
  int prepare_files();
  // "hd61700-as: SOURCE: REASON" on standard error, with or without /g.
  void refuse_source(std::string reason);
  void reset_pass_state();
  void begin_pass(StatementContext& context, int pass);
  // Everything after the files are prepared; returns the status for the clean-up.
  int run();
  int run_pass1(Listing& listing, StatementContext& context);
  int run_pass2(Listing& listing, StatementContext& context);
  int statement_loop(Listing& listing, StatementContext& context, int& line_index);
  // The steps of pass 2 for a statement that process_statement has handled.
  Error pass2_statement(Listing& listing, StatementContext& context, int line_index);
  void list_skipped_statement(Listing& listing, int line_index);
  void list_statement_lines(Listing& listing, int line_index);
  void list_kc_form(Listing& listing, int line_index);
  void copy_into_image();
  void record_relocations();
  int finish_run(Listing& listing);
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
  // The /g side of a report (the console and the listing have theirs already).
  void explain_instruction_error(Error e);
  void note_expansions();
  void diagnose_line_error(Error e);
  void diagnose_open_if();
  void diagnose_failure(const std::string& name, int error_number);
  DiagnosticPlace named(SourcePlace place) const;
  // The #INCLUDE lines that lead to the line being processed, innermost first.
  std::vector<DiagnosticPlace> inclusion_chain() const;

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
  PassState pass_;
  SourceStack sources_;
  Statement statement_;
  OutputFile listing_file_;
  RelocationFile relocation_;
  bool run_files_closed_ = false;
  std::vector<std::uint8_t> image_;
  // Wider than 16 bits on purpose: a program may fill all 65536 bytes, and a word-mode
  // program more than 65536.
  std::uint32_t image_size_ = 0;
  std::uint32_t image_fill_ = 0;
  std::uint32_t pass1_end_ = 0;  // the location counter at the end of pass 1
};

}  // namespace hdas
