/*
 * Carries out one invocation from arguments to exit status. run_simulator parses the command line,
 * then loads the symbols, the image and the plan in that order, since --org and the options of a
 * run may name labels. The AddressBook, the Program and the base RunPlan then go to run_once for a
 * single run, or to run_tests, which derives one plan for each case. Failures are reported through
 * say on `errors` and end the work with status 1 before any instruction runs.
 */
#include "simulator/run.h"

#include <string>
#include <vector>

#include "common/banner.h"
#include "common/format.h"
#include "common/shown_text.h"
#include "disassembler/files.h"
#include "disassembler/input.h"
#include "output/symbol_file_reader.h"
#include "simulator/options.h"
#include "simulator/run_plan.h"
#include "simulator/session.h"
#include "simulator/tests_file.h"
#include "simulator/trace.h"

namespace hdas::sim {
namespace {

const std::string Me = "hd61700-run";

void say(std::FILE* errors, const std::string& text) {
  std::fprintf(errors, "%s: %s\n", Me.c_str(), text.c_str());
}

// Writes by length rather than as a format, so a percent sign or a zero byte in the text comes out
// as it is.
void print(std::FILE* output, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), output);
}

std::string at_line(const std::string& file, std::size_t line) {
  return line == 0 ? shown_text(file, WholeText)
                   : shown_text(file, WholeText) + ":" + std::to_string(line);
}

// The image as hd61700-dis reads it; a program of word mode is refused.
bool load_image(const CommandLine& c, const AddressBook& book, dis::Program& program,
                std::FILE* errors) {
  FileBytes content;
  std::string reason;
  if (!dis::read_input_file(c.image, content, reason)) {
    say(errors, shown_text(c.image, WholeText) + ": " + reason);
    return false;
  }
  dis::LoadOptions load;
  load.raw = c.raw;
  if (c.org) {
    std::uint16_t org = 0;
    std::string message;
    // Needs the book already filled: with the symbols loaded after the image, a label given to
    // --org would not be found.
    if (!resolve_address(*c.org, book, "--org", org, message)) {
      say(errors, message);
      return false;
    }
    load.org = org;
  }
  dis::LoadFailure failure;
  if (dis::load_program(text_of(content), load, program, failure)) return true;
  dis::Program words;
  dis::LoadFailure ignored;
  load.word_mode = true;
  // The second load only chooses the message. If the image loads in word mode, the user is told
  // so; otherwise the failure of the first load is reported, which is why this one writes to
  // `ignored`. With --raw the second load is skipped.
  if (!c.raw && dis::load_program(text_of(content), load, words, ignored)) {
    say(errors, shown_text(c.image, WholeText) +
                    ": a program assembled with /w (word mode), which runs only from the "
                    "machine's internal ROM; hd61700-run runs byte-mode programs");
    return false;
  }
  say(errors, at_line(c.image, failure.line) + ": " + shown_text(failure.message, WholeText));
  return false;
}

bool load_symbols(const CommandLine& c, AddressBook& book, std::FILE* errors) {
  if (!c.symbols) return true;
  // Lets resolve_address tell an unknown label from a label used without --symbols.
  book.present = true;
  FileBytes content;
  std::string reason;
  if (!dis::read_input_file(*c.symbols, content, reason)) {
    say(errors, shown_text(*c.symbols, WholeText) + ": " + reason);
    return false;
  }
  std::vector<SymbolName> names;
  SymbolFileFailure failure;
  if (!read_symbol_names(text_of(content), names, failure)) {
    say(errors, at_line(*c.symbols, failure.line) + ": " + shown_text(failure.message, WholeText));
    return false;
  }
  // The order of the file matters: add keeps the first value of a name and the first name of an
  // address.
  for (const SymbolName& n : names) book.add(n.name, n.value);
  return true;
}

// The registers and the dumps are printed however the run ended; the reason for a status of 2, 3
// or 4 follows on `errors`. The status of the outcome is returned unchanged as the exit status.
int run_once(const dis::Program& program, const RunPlan& plan, const CommandLine& c,
             const AddressBook& book, std::FILE* output, std::FILE* errors) {
  std::unique_ptr<Machine> machine = prepare_machine(program, plan);
  Reporter reporter(book);
  std::unique_ptr<Tracer> tracer;
  // Without --trace the pointer stays null and run_prepared gets no tracer. The tracer is given
  // the reporter's writer, so it is declared after the reporter and destroyed before it.
  if (c.trace) tracer = std::make_unique<Tracer>(errors, reporter.writer(), book.names());
  const Outcome outcome = run_prepared(*machine, plan, tracer.get());
  print(output, reporter.state_text(*machine, outcome.end));
  for (const MemoryDump& d : plan.dumps) print(output, dump_text(*machine, d));
  if (outcome.status == 2) say(errors, reporter.end_text(*machine, outcome.end));
  if (outcome.status == 3) {
    say(errors, "step limit: " + std::to_string(outcome.end.steps) + " steps run, " +
                    "the next instruction at PC=" + hex_text(machine->state.pc, 4));
  }
  for (const std::string& u : outcome.unmet) say(errors, u);
  return outcome.status;
}

// Runs the cases in file order and goes on after a failing one. Results, reasons and dumps all go
// to `output`; `errors` gets the trace and the messages about a tests file that cannot be read or
// resolved.
int run_tests(const dis::Program& program, const RunPlan& base, const CommandLine& c,
              const AddressBook& book, std::FILE* output, std::FILE* errors) {
  FileBytes content;
  std::string reason;
  if (!dis::read_input_file(*c.tests, content, reason)) {
    say(errors, shown_text(*c.tests, WholeText) + ": " + reason);
    return 1;
  }
  std::vector<TestCase> cases;
  TestsFailure failure;
  if (!read_tests(text_of(content), cases, failure)) {
    say(errors, at_line(*c.tests, failure.line) + ": " + shown_text(failure.message, WholeText));
    return 1;
  }
  // Every case is read before the first runs: a bad line runs none.
  std::vector<RunPlan> plans;
  for (const TestCase& t : cases) {
    // Each case starts from a copy of the command line's plan, so its options add to that plan and
    // do not reach the next case. With --stub 0x100 on the command line and --stub 0x200 in a
    // case, that case has both stubs; a --call in the case replaces the one of the command line.
    RunPlan plan = base;
    std::string message;
    if (!resolve_run(t.arguments, book, plan, message)) {
      say(errors, at_line(*c.tests, t.line) + ": " + message);
      return 1;
    }
    plans.push_back(std::move(plan));
  }
  Reporter reporter(book);
  std::size_t passed = 0;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    // A machine is prepared anew for each case, from the same program and the case's own plan, so
    // registers and memory changed by one case are not carried into the next.
    std::unique_ptr<Machine> machine = prepare_machine(program, plans[k]);
    std::unique_ptr<Tracer> tracer;
    if (c.trace) tracer = std::make_unique<Tracer>(errors, reporter.writer(), book.names());
    const Outcome outcome = run_prepared(*machine, plans[k], tracer.get());
    const std::string name = shown_text(cases[k].name, WholeText);
    if (outcome.status == 0) {
      ++passed;
      print(output, "ok " + name + "\n");
    } else {
      std::string why;
      // Status 4 lists every unmet expectation, joined by "; ". For any other status but 0 the
      // reason is how the run ended and after how many steps.
      if (outcome.status == 4) {
        for (const std::string& u : outcome.unmet) why += (why.empty() ? "" : "; ") + u;
      } else {
        why = reporter.end_text(*machine, outcome.end) + " after " +
              std::to_string(outcome.end.steps) + " steps";
      }
      print(output, "FAIL " + name + ": " + why + "\n");
    }
    for (const MemoryDump& d : plans[k].dumps) print(output, dump_text(*machine, d));
  }
  print(output,
        std::to_string(passed) + " passed, " + std::to_string(cases.size() - passed) + " failed\n");
  // Any failed case gives 4, also one that hit the step limit or an instruction that cannot run,
  // so the exit status does not tell these apart. An empty list of cases gives 0.
  return passed == cases.size() ? 0 : 4;
}

}  // namespace

int run_simulator(std::span<const std::string_view> arguments, std::FILE* output,
                  std::FILE* errors) {
  CommandLine c;
  std::string message;
  if (!parse_command_line(arguments, c, message)) {
    say(errors, message + " (" + Me + " --help lists the options)");
    return 1;
  }
  if (c.action == CommandLine::Action::Help) {
    print(output, std::string(usage_text()));
    return 0;
  }
  if (c.action == CommandLine::Action::Version) {
    print(output, Me + " " + std::string(VersionText) + "\n");
    return 0;
  }
  AddressBook book;
  if (!load_symbols(c, book, errors)) return 1;
  dis::Program program;
  if (!load_image(c, book, program, errors)) return 1;
  RunPlan plan;
  // Done before the tests file is opened, so a bad option on the command line is reported as such
  // and not against a case.
  if (!resolve_run(c.run, book, plan, message)) {
    say(errors, message);
    return 1;
  }
  // With --tests the plan is not run by itself; it is the base of each case.
  if (c.tests) return run_tests(program, plan, c, book, output, errors);
  return run_once(program, plan, c, book, output, errors);
}

}  // namespace hdas::sim
