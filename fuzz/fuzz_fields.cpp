// The field splitter on arbitrary text (longer than any source line, too), with the
// record's promises checked, and the listing lines of the result in both styles.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "output/listing.h"
#include "source/field_splitter.h"
#include "source/statement.h"

namespace {

// Every present field lies inside the buffer; only the label may be present and empty.
void check(const hdas::Fields& f) {
  const char* begin = f.field_buffer.data();
  const char* end = begin + f.field_buffer.size();
  const auto inside = [&](std::string_view field) {
    if (field.empty()) return;
    if (field.data() < begin || field.data() + field.size() > end) std::abort();
  };
  inside(f.label_text);
  inside(f.mnemonic_text);
  inside(f.comment_text);
  if (f.operand_count < 0 || f.operand_count > hdas::MaxOperandFields) std::abort();
  for (int k = 0; k < hdas::MaxOperandFields; ++k) {
    const std::string_view operand = f.operand_text[k];
    if ((k < f.operand_count) == operand.empty()) std::abort();
    inside(operand);
  }
  if (!f.has_label && !f.label_text.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static hdas::Statement statement;  // reused, as in a run: nothing may leak between lines
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  statement.clear(0x7000);
  const hdas::Error e = hdas::split_fields(text, statement.fields);
  check(statement.fields);
  if (e != hdas::Ok && e != hdas::OperandTooLong && e != hdas::LabelTooLong &&
      e != hdas::IllegalOperand && e != hdas::IllegalQuoteOrParen && e != hdas::LabelTypeMismatch) {
    std::abort();
  }
  statement.byte_count = static_cast<std::uint32_t>(size % 40);
  statement.kind = static_cast<std::uint16_t>(size % 16);
  for (std::uint32_t n = 0; n < statement.byte_count; ++n) {
    statement.bytes[n] = static_cast<std::uint8_t>(n);
  }
  std::string lines;
  hdas::StringSink sink(lines);
  hdas::list_statement(sink, static_cast<int>(size), statement, {size % 2 == 0, true, "\r\n"});
  return 0;
}
