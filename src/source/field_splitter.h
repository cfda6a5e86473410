#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/errors.h"

namespace hdas {

inline constexpr int MaxOperandFields = 127;

// The fields of one split line. The views point into field_buffer, so the record is not
// copied. Absent fields are empty views: apart from the label (a line may begin with
// ":", which gives a present but empty label) no present field is empty.
struct Fields {
  std::array<char, 512> field_buffer;
  bool has_label = false;
  std::string_view label_text;     // without its colon
  std::string_view mnemonic_text;  // as written, not upper-cased
  // Operand fields 0..operand_count - 1. Every field after the first begins with the
  // character that started it: "," or, after a parenthesis split, "(".
  std::array<std::string_view, MaxOperandFields> operand_text;
  int operand_count = 0;
  // Operand slots below filled_slots may hold a view; clear() empties only those, so that
  // a short line does not pay for all 127 slots.
  int filled_slots = 0;
  std::string_view comment_text;  // from ";" inclusive to the end of the line
  std::uint16_t paren_split = 0;  // an operand field was split at "("

  Fields() = default;
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;

  // Empties the fields; those that no split has filled since the last clear() are empty
  // already.
  void clear() {
    if (split_) clear_split();
  }

 private:
  friend Error split_fields(std::string_view line, Fields& fields);
  void clear_split();
  bool split_ = false;
};

// Splits a non-empty line text into label, mnemonic, up to 127 operand fields and a
// comment. Ok or OperandTooLong, LabelTooLong, IllegalOperand, IllegalQuoteOrParen,
// LabelTypeMismatch; on error the fields filled so far stay.
Error split_fields(std::string_view line, Fields& fields);

}  // namespace hdas
