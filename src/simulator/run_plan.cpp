/*
 * Reads the textual options of a run into a RunPlan and keeps the labels they may refer to.
 * resolve_run walks the options in order and hands each value to a helper for its form: an
 * address, register values, memory bytes or flags. Addresses pass through resolve_address, which
 * tries a number first and then the AddressBook, so the book must be filled before. The first bad
 * value ends the work with a message that names the option.
 */
#include "simulator/run_plan.h"

#include <algorithm>

#include "common/shown_text.h"
#include "common/upper_case.h"
#include "disassembler/files.h"
#include "disassembler/numbers.h"

namespace hdas::sim {
namespace {

// Gives one part more than there are separators, empty ones included: "1,,2" gives "1", "" and
// "2", and an empty text gives one empty part. The parts are views into `text`, which must outlive
// them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  for (;;) {
    const std::size_t at = text.find(separator);
    out.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return out;
    text.remove_prefix(at + 1);
  }
}

// "OPTION VALUE: " before a message about the value.
std::string about(const RunArgument& a) {
  return a.option + " " + shown_text(a.value) + ": ";
}

constexpr std::string_view NumberNotation = "(decimal, 0x.. or &H..)";

// A register's values: one for a specific register (a 16-bit one may be a label), one
// byte each from a main register on, at most 32.
bool register_values(const RunArgument& a, const AddressBook& book, RegisterValues& out,
                     std::string& message) {
  const std::size_t equals = a.value.find('=');
  if (equals == std::string::npos) {
    message = about(a) + "not NAME=VALUE";
    return false;
  }
  const std::string_view name = std::string_view(a.value).substr(0, equals);
  const std::optional<RegisterName> reg = parse_register(name);
  if (!reg) {
    message = about(a) + "no register " + shown_text(name) +
              " ($0 to $31, IX IY IZ US SS KY, SX SY SZ, PE PD IB UA IA IE TM)";
    return false;
  }
  out.reg = *reg;
  const std::vector<std::string_view> values =
      split(std::string_view(a.value).substr(equals + 1), ',');
  // An empty value still counts as one here, since split returns at least one part; it is left to
  // the number check below.
  if (reg->kind != RegisterKind::Main && values.size() != 1) {
    message = about(a) + register_text(*reg) + " takes one value";
    return false;
  }
  if (values.size() > 32) {
    message = about(a) + "more than 32 values";
    return false;
  }
  const unsigned bits = register_bits(reg->kind);
  // The largest value that fits: 31 for 5 bits, 255 for 8 and 65535 for 16.
  const std::uint64_t limit = (1u << bits) - 1;
  for (const std::string_view v : values) {
    // The number is tried first, so a label spelled like a number that fits cannot be reached.
    // Labels are looked up only for 16-bit registers, as a label's value is 16 bits wide and need
    // not fit a byte.
    std::optional<std::uint64_t> n = dis::parse_number(v, limit);
    if (!n && bits == 16) {
      if (const auto label = book.find(v)) n = *label;
    }
    if (!n) {
      // Parsed again without the limit to choose the message: 300 for $0 is a number that does not
      // fit 8 bits, while "abc" is no number.
      const bool number = dis::parse_number(v, UINT64_MAX).has_value();
      message =
          about(a) + shown_text(v) +
          (number ? " does not fit " + register_text(*reg) + " (" + std::to_string(bits) + " bits)"
                  : std::string(" is not a number ") + std::string(NumberNotation) +
                        (bits == 16 ? " or a label" : ""));
      return false;
    }
    // The cast loses nothing: a number was held to `limit` and a label has 16 bits already.
    out.values.push_back(static_cast<std::uint16_t>(*n));
  }
  return true;
}

// ADDR=V[,V]...: bytes that must end by FFFFh.
bool memory_bytes(const RunArgument& a, const AddressBook& book, MemoryBytes& out,
                  std::string& message) {
  // The first '=' divides, so a file name may hold more of them: "0x7000=a=b.bin" loads the file
  // "a=b.bin" at 7000h.
  const std::size_t equals = a.value.find('=');
  if (equals == std::string::npos) {
    message = about(a) + "not ADDR=VALUE";
    return false;
  }
  if (!resolve_address(std::string_view(a.value).substr(0, equals), book, a.option, out.address,
                       message)) {
    return false;
  }
  const std::string_view rest = std::string_view(a.value).substr(equals + 1);
  if (a.option == "--mem-file") {
    FileBytes content;
    std::string reason;
    const std::string file(rest);
    if (!dis::read_input_file(file, content, reason)) {
      // ADDR=FILE holds a file name, which is never cut.
      message = a.option + " " + shown_text(a.value, WholeText) + ": " +
                shown_text(file, WholeText) + ": " + reason;
      return false;
    }
    out.bytes.assign(content.begin(), content.end());
  } else {
    for (const std::string_view v : split(rest, ',')) {
      const std::optional<std::uint64_t> n = dis::parse_number(v, 0xFF);
      if (!n) {
        message =
            about(a) + shown_text(v) + " is not a byte 0 to 255 " + std::string(NumberNotation);
        return false;
      }
      out.bytes.push_back(static_cast<std::uint8_t>(*n));
    }
  }
  // The sum is made in the width of size(), so it cannot wrap at 16 bits. Two bytes at FFFEh give
  // 0x10000 and are accepted; three are refused.
  if (out.address + out.bytes.size() > 0x10000) {
    message = about(a) + std::to_string(out.bytes.size()) + " bytes run past FFFFh";
    return false;
  }
  return true;
}

// Accepts the names in any case. "nz" becomes "NZ", starts with N, and its rest "Z" matches entry
// 0, so flag 0 is expected false. This works because no entry of FlagNames begins with N; one that
// did could be mistaken for a negation.
bool flag_expectations(const RunArgument& a, std::vector<FlagExpectation>& out,
                       std::string& message) {
  for (const std::string_view v : split(a.value, ',')) {
    const std::string name = upper_copy(v);
    const bool negated = name.size() > 1 && name[0] == 'N';
    bool found = false;
    for (std::uint8_t f = 0; f < std::size(FlagNames) && !found; ++f) {
      if (name == FlagNames[f]) {
        out.push_back({f, true});
        found = true;
      } else if (negated && name.substr(1) == FlagNames[f]) {
        out.push_back({f, false});
        found = true;
      }
    }
    if (!found) {
      message =
          about(a) + "no flag " + shown_text(v) + " (Z C LZ UZ SW APO, or NZ NC ... for false)";
      return false;
    }
  }
  return true;
}

}  // namespace

// Keeps two views with different keys. by_name_ is keyed by the upper-case name, and emplace
// leaves the value of a repeated name alone. names_ holds one name for each address in its
// original spelling. After START and then MAIN at 7000h, find knows both, but names_ has only
// START.
void AddressBook::add(std::string_view name, std::uint16_t value) {
  by_name_.emplace(upper_copy(name), value);
  // Finds the first entry not below `value`, which is both where a duplicate would be and where a
  // new entry keeps names_ sorted. The search itself depends on that order.
  const auto at = std::lower_bound(
      names_.begin(), names_.end(), value,
      [](const std::pair<std::uint16_t, std::string>& n, std::uint16_t v) { return n.first < v; });
  if (at == names_.end() || at->first != value) names_.insert(at, {value, std::string(name)});
}

std::optional<std::uint16_t> AddressBook::find(std::string_view name) const {
  const auto found = by_name_.find(upper_copy(name));
  if (found == by_name_.end()) return std::nullopt;
  return found->second;
}

// `out` is written only on success. A text that reads as an address is never looked up as a label.
bool resolve_address(std::string_view text, const AddressBook& book, std::string_view option,
                     std::uint16_t& out, std::string& message) {
  if (const auto n = dis::parse_address(text)) {
    out = *n;
    return true;
  }
  if (const auto label = book.find(text)) {
    out = *label;
    return true;
  }
  message = std::string(option) + " " + shown_text(text) + ": ";
  // The text has already failed as an address and as a label. If it still reads as a number, such
  // as 0x10000, it is too large, and the message says that instead of asking for a label.
  if (dis::parse_number(text, UINT64_MAX)) {
    message += "an address above FFFFh";
  } else if (book.present) {
    message += "not an address " + std::string(NumberNotation) + " nor a label of --symbols";
  } else {
    message += "not an address " + std::string(NumberNotation) + " (a label needs --symbols)";
  }
  return false;
}

// Adds to what `plan` already holds, which lets run_tests lay a case over the base plan. On
// failure the options before the bad one have already been added, so the plan is not to be run;
// both callers in run.cpp return at that point.
bool resolve_run(std::span<const RunArgument> arguments, const AddressBook& book, RunPlan& plan,
                 std::string& message) {
  for (const RunArgument& a : arguments) {
    const std::string_view o = a.option;
    if (o == "--call" || o == "--until" || o == "--stub") {
      std::uint16_t address = 0;
      if (!resolve_address(a.value, book, o, address, message)) return false;
      if (o == "--call") plan.call = address;
      if (o == "--until") plan.until.push_back(address);
      if (o == "--stub") plan.stubs.push_back(address);
    } else if (o == "--max-steps") {
      const std::optional<std::uint64_t> n = dis::parse_number(a.value, UINT64_MAX / 2);
      if (!n) {
        message = about(a) + "not a number of steps " + std::string(NumberNotation);
        return false;
      }
      plan.max_steps = *n;
    } else if (o == "--reg" || o == "--expect-reg") {
      RegisterValues values;
      if (!register_values(a, book, values, message)) return false;
      (o == "--reg" ? plan.registers : plan.expected_registers).push_back(std::move(values));
    } else if (o == "--mem" || o == "--mem-file" || o == "--expect-mem") {
      MemoryBytes bytes;
      if (!memory_bytes(a, book, bytes, message)) return false;
      (o == "--expect-mem" ? plan.expected_memory : plan.memory).push_back(std::move(bytes));
    } else if (o == "--dump") {
      const std::size_t comma = a.value.rfind(',');
      MemoryDump dump;
      if (comma == std::string::npos) {
        message = about(a) + "not ADDR,LENGTH";
        return false;
      }
      if (!resolve_address(std::string_view(a.value).substr(0, comma), book, o, dump.address,
                           message)) {
        return false;
      }
      const std::optional<std::uint64_t> n =
          dis::parse_number(std::string_view(a.value).substr(comma + 1), 0x10000);
      // The order of the tests matters: *n is read only once n is known to hold a value. The sum
      // is 64 bits wide, so FFF0h with 16 bytes reaches exactly 0x10000 and passes, and 17 bytes
      // fail.
      if (!n || *n == 0 || dump.address + *n > 0x10000) {
        message = about(a) + "not a length from 1 to the end of memory";
        return false;
      }
      // A dump of all memory has length 0x10000, one more than 16 bits can hold, hence the wider
      // field.
      dump.length = static_cast<std::uint32_t>(*n);
      plan.dumps.push_back(dump);
    } else if (o == "--expect-flags") {
      if (!flag_expectations(a, plan.expected_flags, message)) return false;
    } else {
      // Each name in RunOptionsWithValue has a branch above. A name added to that list without a
      // branch here passes the command line parser and then ends in this message.
      message = "unknown option " + shown_text(o);
      return false;
    }
  }
  return true;
}

}  // namespace hdas::sim
