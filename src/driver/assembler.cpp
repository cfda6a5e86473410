#include "driver/assembler.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "common/file_identity.h"
#include "common/format.h"
#include "common/messages.h"
#include "common/shown_text.h"
#include "common/system_reason.h"
#include "common/upper_case.h"
#include "driver/error_notes.h"
#include "output/dependency_file.h"
#include "output/intel_hex.h"
#include "output/object_text.h"
#include "output/symbol_file.h"
#include "source/include.h"
#include "source/line_reader.h"

namespace hdas {

int assemble_file(const Options& options, std::span<const SetSymbol> set_symbols,
                  std::FILE* console, std::FILE* diagnostics) {
  try {
    Assembler assembler(options, set_symbols, console, diagnostics);
    return assembler.assemble_file();
  } catch (const std::bad_alloc&) {
    // Not even the run state could be made; no file has been touched.
    std::fwrite(OutOfMemory.data(), 1, OutOfMemory.size(), console);
    return 1;
  }
}

Assembler::Assembler(const Options& options, std::span<const SetSymbol> set_symbols,
                     std::FILE* console, std::FILE* diagnostics)
    : options_(options),
      set_symbols_(set_symbols),
      console_(console),
      errors_(diagnostics),
      diagnostics_(options.diagnostics ? diagnostics : nullptr) {}

void Assembler::print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), console_);
}

int Assembler::assemble_file() {
  // Memory can run out at almost any step. Where a step has its own answer (a symbol that
  // cannot be stored, the image, an #INCBIN buffer) it gives that; everywhere else the
  // run ends here, and no output that was being written replaces an existing file.
  try {
    if (prepare_files() != 0) return 1;
    return clean_up(run());
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return give_up_out_of_memory();
}

int Assembler::prepare_files() {
  symbols_.clear();
  names_ = derive_file_names(options_);
  // Only a regular file is read: a device or a pipe could block or never end, and a
  // directory holds no lines.
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(names_.source, ignored)) {
    print(InvalidSourceFileName);
    refuse_source(unusable_file_reason(names_.source));
    return 1;
  }
  // Checked for every output before any file is created.
  for (const std::string* output : output_names(names_)) {
    if (same_file(*output, names_.source)) {
      print(InvalidSourceFileName);
      refuse_source(OutputOfTheRun);
      return 1;
    }
    outputs_.push_back(*output);
  }
  sources_.main_name = names_.source;
  if (int error_number = 0; !load_source(names_.source, sources_.main, &error_number)) {
    print(InvalidSourceFileName);
    refuse_source(system_reason(error_number != 0 ? error_number : EIO));
    return 1;
  }
  std::string input;
  append_format(input, "Input : %s \n", names_.source.c_str());
  print(input);
  if (target_name_too_long(names_.target_name)) print(NameOver8Characters);
  return 0;
}

// With or without /g, one line names the source and the reason. A name that begins with
// "-" was perhaps meant as an option: the line points to the help.
void Assembler::refuse_source(std::string reason) {
  if (names_.source.starts_with('-')) reason += HelpHint;
  Diagnostics(errors_).failure(names_.source, reason);
}

void Assembler::begin_pass(Pass pass) {
  Location start;
  start.level_flag = options_.level_default;
  start.current_dialect = options_.dialect;
  start.word_mode = options_.word_mode;
  context_.begin_pass(pass, start);
}

int Assembler::run() {
  const Error entered = enter_set_symbols(set_symbols_, symbols_, console_, errors_);
  if (entered != Ok) return entered;
  if (!listing_file_.create(names_.listing)) {
    print(FileCreateError);
    diagnose_failure(names_.listing, listing_file_.error_number());
    return 1;
  }
  listing_.emplace(listing_file_, console_, options_.tab_listing, names_.source, context_.listing);
  context_.set_symbols = set_symbols_;
  context_.search_dirs = options_.search_dirs;
  // The files the outputs lead to, taken once the listing exists (in place, where it is
  // written so): an #INCLUDE or #INCBIN of any of them is refused.
  context_.outputs = FileSet(outputs_);
  if (const int status = run_pass1(); status != 0) return status;
  if (const int status = run_pass2(); status != 0) return status;
  return finish_run();
}

// In word mode the location counter counts 16-bit words: every statement takes whole
// words. A later ORG has already set the counter to its (word) operand; its gap leaves
// two zero bytes per word in the image.
void Assembler::word_mode_correction() {
  Statement& s = statement_;
  if (s.kind == KindOrg) {
    s.byte_count *= 2;
    return;
  }
  std::uint32_t& location_counter = context_.location.location_counter;
  location_counter -= s.byte_count;
  s.byte_count += s.byte_count & 1;
  location_counter += s.byte_count / 2;
}

// Processes every statement of the main source; in the second pass each one is also
// listed and placed. Stops at the first error, which is reported with its line.
// `line_index` is left at the last statement's: the end of the main source after a pass
// without errors.
int Assembler::statement_loop(int& line_index) {
  for (;;) {
    statement_.clear(context_.location.location_counter);
    SourceLine line;
    Error e = read_line(context_, line);
    if (e == Ok) e = process_statement(context_, statement_, line);
    // The number the listing and the console show, 1 more than the index: an expanded
    // line shows the number of the line that used the macro.
    line_index = sources_.listed_line - 1;
    if (options_.word_mode) word_mode_correction();
    if (e == Ok && context_.pass == Pass::Second) e = pass2_statement(line_index);
    if (e != Ok) {
      report(e, line_place(line_index));
      if (e == CouldNotDefineLabel || context_.error_details.out_of_memory) {
        drop_unfinished_outputs();
      }
      return e;
    }
    sources_.advance_line_count();
    if (line.kind == SourceLine::Kind::MainEnded) return 0;
  }
}

int Assembler::run_pass1() {
  begin_pass(Pass::First);
  int line_index = 0;
  if (const int status = statement_loop(line_index); status != 0) return status;
  // The innermost #IF still open, the one that a further #ENDIF would have closed; the
  // listing and the console show the line after the main source's last.
  if (context_.conditions.depth() != 0) {
    sources_.note_opening_line(context_.conditions.innermost());
    report(IllegalIfEndif, line_place(line_index));
    return IllegalIfEndif;
  }

  pass1_end_ = context_.location.location_counter;
  const std::uint32_t end = options_.word_mode ? 2 * pass1_end_ : pass1_end_;
  const std::uint16_t start_address = context_.location.start_address;
  image_size_ = end > start_address ? end - start_address : 0;
  print(Pass1End);
  try {
    image_.assign(image_size_, 0);
  } catch (const std::bad_alloc&) {
    drop_unfinished_outputs();
    print(OutputBufferNotAllocated);
    return 1;
  }
  return 0;
}

int Assembler::run_pass2() {
  begin_pass(Pass::Second);
  image_fill_ = 0;
  listing_->write_listing_header();
  if (options_.relocation && !relocation_.create(names_.relocation)) {
    drop_unfinished_outputs();
    print(RocFileCreateError);
    diagnose_failure(names_.relocation, relocation_.error_number());
    return 1;
  }
  int line_index = 0;
  return statement_loop(line_index);
}

// The second pass, once process_statement has handled a statement: of a skipped stretch
// only the line that began it is listed; any other statement is encoded, listed and
// placed in the image.
Error Assembler::pass2_statement(int line_index) {
  if (context_.conditions.skipping()) {
    if (context_.conditions.skipping_began()) listing_->write_listing_line(line_index, statement_);
    return Ok;
  }
  if (const Error e = encode_statement(context_, statement_, options_.word_mode); e != Ok) {
    return e;
  }
  // A statement that grew between the passes would run past the measured image.
  if (statement_.byte_count + image_fill_ > image_size_) return OutputBufferOverFlow;
  list_statement_lines(line_index);
  copy_into_image();
  if (options_.relocation) record_relocations();
  image_fill_ += statement_.byte_count;
  return Ok;
}

void Assembler::list_statement_lines(int line_index) {
  if (statement_.kc_warning) {
    list_kc_form(line_index);
  } else {
    listing_->write_listing_line(line_index, statement_);
  }
}

// In the AI dialect a mnemonic read in its KC form is shown on the console with a
// warning that names the mnemonic it was read as, its row's (LDM becomes LDD).
void Assembler::list_kc_form(int line_index) {
  const std::string_view written = statement_.fields.mnemonic_text;
  const std::string kc_form(TemplateTable[statement_.template_index].name_view());
  // Formatted first: memory that runs out then leaves no line half printed.
  const std::string warning = kc_form_warning(written, kc_form);
  listing_->console_echo = true;
  print(KcWarningPrefix);
  listing_->write_listing_line(line_index, statement_);
  print(warning);
  listing_->console_echo = false;
  if (diagnostics_.enabled()) {
    const std::string text = kc_form_text(shown_text(written), shown_text(kc_form));
    diagnostics_.warning(named(sources_.line_place), named(sources_.inclusion_chain()), text);
    note_expansions();
  }
}

// The statement's bytes go to the image at the fill offset. ORG and DS copy nothing: the
// zero bytes there are the gap and the reserved area. #INCBIN data is released once
// copied (in word mode it may be one byte shorter than the rounded count).
void Assembler::copy_into_image() {
  Statement& s = statement_;
  if (s.byte_count == 0 || s.kind == KindOrg || s.kind == KindDs) return;
  const auto place = image_.begin() + image_fill_;
  if (s.kind == KindIncbin) {
    std::copy(s.incbin_data.begin(), s.incbin_data.end(), place);
    s.incbin_data = {};
    context_.incbin_bytes = {};
  } else {
    std::copy_n(s.bytes.begin(), std::min<std::size_t>(s.byte_count, s.bytes.size()), place);
  }
}

// With /r: the address words of a DW statement or an absolute jump, call or load.
void Assembler::record_relocations() {
  const Statement& s = statement_;
  if (s.byte_count == 0) return;
  if (s.kind != KindDw && s.kind != KindInstruction) return;
  std::vector<RelocationEntry> entries;
  find_relocation_entries(
      s, image_fill_, {context_.location.start_address, pass1_end_, options_.word_mode}, entries);
  for (const RelocationEntry& entry : entries) relocation_.add(entry);
}

int Assembler::finish_run() {
  const Location& location = context_.location;
  print(Pass2End);
  print(AssemblyComplete);
  listing_->write_listing_end(symbols_, location.start_address, location.location_counter,
                              location.execute_address);
  if (options_.relocation) {
    // Like every number of the table, in bytes of the image: twice the words in word mode.
    const std::uint32_t execute_offset =
        location.start_given
            ? static_cast<std::uint16_t>(location.execute_address - location.start_address)
            : 0;
    relocation_.complete(image_fill_, options_.word_mode ? 2 * execute_offset : execute_offset);
  }
  if (!close_run_files()) return 1;
  return write_outputs();
}

// The outputs of a complete run, in this order; the first one that fails ends the run
// and the later ones are not created. Without program bytes there is no object text,
// raw image or Intel HEX, and existing files of those names stay as they are.
int Assembler::write_outputs() {
  if (image_fill_ != 0) {
    const auto image = std::span<const std::uint8_t>(image_).first(image_fill_);
    if (!write_object_text(image)) return 1;
    const std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
    if (options_.raw_image && !write_output(names_.raw_image, bytes, Layout::Bytes)) return 1;
    // In word mode the image holds two bytes per word: its load address is a byte address.
    const std::uint16_t start_address = context_.location.start_address;
    const std::uint32_t load_address = options_.word_mode ? 2U * start_address : start_address;
    if (options_.intel_hex &&
        !write_output(names_.intel_hex, format_intel_hex(load_address, image), Layout::DosText)) {
      return 1;
    }
  }
  if (options_.symbol_file) {
    const SymbolFileText symbol_file = format_symbol_file(symbols_);
    for (const std::string& name : symbol_file.skipped_names) {
      std::string warning;
      append_format(warning, "Warning! Symbol Name '%s' Left Out Of The Symbol File.\n",
                    shown_text(name).c_str());
      print(warning);
    }
    if (!write_output(names_.symbol_file, symbol_file.text, Layout::DosText)) return 1;
  }
  // The rule's target is a file the run has written: without bytes there is no object
  // text, and make would otherwise run the assembler every time.
  const std::string& target = image_fill_ != 0 ? names_.object : names_.listing;
  if (options_.dependency_file) {
    std::string unusable;
    const std::optional<std::string> rule =
        format_dependency_file(target, names_.source, sources_.dependencies, &unusable);
    // A name that make would read as another cannot be written: no file is better than a
    // rule that names the wrong files.
    if (!rule) {
      print(DependencyNameError);
      if (diagnostics_.enabled()) diagnostics_.failure(unusable, NotUsableByMake);
      return 1;
    }
    if (!write_output(names_.dependency_file, *rule, Layout::DosText)) return 1;
  }
  return 0;
}

bool Assembler::write_object_text(std::span<const std::uint8_t> image) {
  const Location& location = context_.location;
  const std::uint32_t end =
      options_.word_mode ? 2 * location.location_counter : location.location_counter;
  const std::string name =
      program_name(names_.target_name, options_.target_name_given, location.start_given);
  ObjectProgram program;
  program.program_name = name;
  program.start = location.start_address;
  program.end = static_cast<std::uint16_t>(end - 1);
  program.execute = location.execute_address;
  program.data = image;
  // Written as it is formatted: the whole text is never held at once.
  return write_output(names_.object, Layout::DosText, [&](const TextSink& sink) {
    format_object_text(options_.output_format, program, sink);
  });
}

bool Assembler::write_output(const std::string& name, std::string_view content, Layout layout) {
  return write_output(name, layout, [content](const TextSink& sink) { sink(content); });
}

bool Assembler::write_output(const std::string& name, Layout layout,
                             const std::function<void(const TextSink&)>& produce) {
  OutputFile file;
  if (!file.create(name)) {
    print(FileCreateError);
    diagnose_failure(name, file.error_number());
    return false;
  }
  if (layout == Layout::DosText) {
    produce([&file](std::string_view piece) { file.write_text(piece); });
  } else {
    produce([&file](std::string_view piece) { file.write_binary(piece); });
  }
  if (!file.close()) {
    print(FileWriteError);
    diagnose_failure(name, file.error_number());
    return false;
  }
  return true;
}

void Assembler::drop_unfinished_outputs() {
  relocation_.discard();
  listing_file_.discard();
}

int Assembler::give_up_out_of_memory() {
  drop_unfinished_outputs();
  symbols_.clear();
  image_ = {};
  sources_.close_all();
  print(OutOfMemory);
  return 1;
}

// In the order they were begun: a table whose listing could not be put in place is not
// put in place either.
bool Assembler::close_run_files() {
  if (run_files_closed_) return true;
  run_files_closed_ = true;
  const bool listing_written = listing_file_.close();
  if (!listing_written) relocation_.discard();
  const bool relocation_written = listing_written && relocation_.close();
  if (listing_written && relocation_written) return true;
  print(FileWriteError);
  if (!listing_written) {
    diagnose_failure(names_.listing, listing_file_.error_number());
  } else {
    diagnose_failure(names_.relocation, relocation_.error_number());
  }
  return false;
}

int Assembler::clean_up(int status) {
  symbols_.clear();
  image_ = {};
  sources_.close_all();
  if (!close_run_files() && status == 0) status = 1;
  return status;
}

DiagnosticPlace Assembler::named(SourcePlace place) const {
  return {sources_.file_name(place.file), place.line};
}

std::vector<DiagnosticPlace> Assembler::named(std::span<const SourcePlace> places) const {
  std::vector<DiagnosticPlace> named_places;
  for (const SourcePlace& place : places) named_places.push_back(named(place));
  return named_places;
}

Assembler::ErrorPlace Assembler::line_place(int line_index) const {
  return {line_index, sources_.line_place, sources_.inclusion_chain()};
}

// The console text of a directive that failed comes first; /g names a file that could not
// be used before the error, and notes on an instruction and on the macros the line comes
// from after it.
void Assembler::report(Error e, const ErrorPlace& place) {
  const ErrorDetails& details = context_.error_details;
  if (!details.console_message.empty()) print(details.console_message);
  listing_->report_error(place.line_index, e, statement_);
  if (!diagnostics_.enabled()) return;
  const FileFailure& failure = details.file_failure;
  if (!failure.name.empty()) diagnostics_.failure(failure.name, failure.reason);
  diagnostics_.error(named(place.at), named(place.included_from), e);
  const std::vector<ErrorNote> notes = error_notes(e, statement_, context_);
  for (const ErrorNote& note : notes) {
    if (note.at) {
      diagnostics_.note_at(named(*note.at), note.text);
    } else {
      diagnostics_.note(note.text);
    }
  }
  // A line that was meant as no instruction (a label without its colon) has its note.
  if (notes.empty()) explain_instruction_error(e);
  note_expansions();
}

// A line of a macro's body is reported where it stands in the definition; the lines
// that used the macros follow, the innermost first, as GCC tells a macro's expansion, and
// the #REPT lines of the repeat blocks with the repetition.
void Assembler::note_expansions() {
  for (const SourceStack::Use& use : sources_.expansion_chain()) {
    diagnostics_.note_at(named(use.at),
                         use.macro != nullptr
                             ? "in expansion of macro '" + shown_text(use.macro->name) + "'"
                             : "in repetition " + std::to_string(use.repetition) + " of #REPT");
  }
}

// For an instruction, what the dialect would have taken: the nearest mnemonic for one it
// does not know, the operand forms of one it knows whose operands fit none of them.
void Assembler::explain_instruction_error(Error e) {
  const std::string_view mnemonic = statement_.fields.mnemonic_text;
  if (statement_.kind != KindInstruction || mnemonic.empty()) return;
  if (e != OperationTypeMismatch && e != IllegalOperand) return;
  if (!forms_) forms_ = std::make_unique<InstructionForms>();
  const Dialect dialect = context_.location.current_dialect;
  const std::vector<std::string> forms = forms_->operand_forms(mnemonic, dialect);
  if (e == OperationTypeMismatch) {
    // A known mnemonic here was written in a form of another dialect.
    if (!forms.empty()) return;
    if (const auto other = forms_->other_dialect_name(mnemonic, dialect)) {
      std::string name(dialect_name(other->dialect));
      std::string lower = name;
      for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
      diagnostics_.note("'" + shown_text(mnemonic) + "' is the " + name + " name of '" +
                        other->mnemonic + "' (#" + name + " or /" + lower +
                        " selects that dialect)");
      return;
    }
    if (const auto nearest = forms_->suggested_mnemonic(mnemonic, dialect)) {
      diagnostics_.note("did you mean '" + *nearest + "'?");
    }
    return;
  }
  if (forms.empty()) return;
  std::string text;
  copy_upper(text, mnemonic);
  text += " takes ";
  for (std::size_t k = 0; k < forms.size(); ++k) {
    if (k != 0) text += "; ";
    text += forms[k].empty() ? "no operands" : forms[k];
  }
  diagnostics_.note(text);
}

void Assembler::diagnose_failure(const std::string& name, int error_number) {
  diagnostics_.failure(name, system_reason(error_number != 0 ? error_number : EIO));
}

}  // namespace hdas
