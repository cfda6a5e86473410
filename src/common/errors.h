#pragma once

#include <cstdint>
#include <string_view>

namespace hdas {

// Result code of every operation that can fail; Ok (0) is success. The messages live
// only in ErrorTable below.
enum Error : std::uint16_t {
  Ok = 0,
  LineTooLong = 3,
  OperandTooLong = 4,
  LabelTooLong = 5,
  OrgNotEntry = 6,
  OperandNotEntry = 7,
  EquWithoutLabel = 8,
  IllegalOperand = 9,
  StartAlreadyDefined = 10,
  IllegalComma = 11,
  IllegalQuoteOrParen = 12,
  LabelAlreadyDefined = 13,
  LabelTypeMismatch = 14,
  UndefinedLabel = 15,
  CouldNotDefineLabel = 16,
  OperandRangeOver = 17,
  JumpAddressOver = 18,
  OutputBufferOverFlow = 19,
  AssembleAddressOverFlow = 20,
  ExecuteAddressIllegal = 21,
  CouldNotCalculate = 22,
  IllegalIfEndif = 23,
  InvalidIncludeFileName = 24,
  CouldNotNestInclude = 25,
  IllegalRegisterNumber = 26,
  IllegalBinaryFileFormat = 27,
  IllegalBitmapFileFormat = 28,
  MacroAlreadyDefined = 29,
  IllegalMacroEndm = 30,
  CouldNotNestMacro = 31,
  IllegalMacroParameter = 32,
  IllegalReptEndr = 33,
  OperationTypeMismatch = 128,
};

struct ErrorRow {
  std::uint16_t code;
  std::string_view message;
};

// Stored order matters: 28 stands before 27, the macro errors follow the rows of the
// other statements, and the last row answers every code that has no row of its own.
inline constexpr ErrorRow ErrorTable[] = {
    {3, "Line Length is Too Long"},
    {4, "Oprand Length is Too Long"},
    {5, "LABEL Length is Too Long"},
    {6, "ORG Not Entry"},
    {7, "Operand Not Entry"},
    {8, "EQU without Label"},
    {9, "Illegal Operand"},
    {10, "START Already Defined"},
    {11, "Illegal [,]"},
    {12, "Illegal ['']or[(]or[)]"},
    {13, "LABEL Already Defined"},
    {14, "LABEL Type Mismatch"},
    {15, "Undefined LABEL"},
    {16, "Could Not Defined LABEL"},
    {17, "Operand Range Over"},
    {18, "Jump Address Over"},
    {19, "Output Buffer Over Flow"},
    {20, "Assemble Address Over Flow"},
    {21, "Execute Address Illegal"},
    {22, "Could Not Calculate"},
    {23, "Illegal [#if] - [#endif]"},
    {24, "Invalid Include File Name"},
    {25, "Could Not Nest Include"},
    {26, "Illegal Register Number"},
    {28, "Illegal Bitmap File Format"},
    {27, "Illegal Binary File Format"},
    {128, "Operation Type Mismatch"},
    {29, "Macro Already Defined"},
    {30, "Illegal [#macro] - [#endm]"},
    {31, "Could Not Nest Macro"},
    {32, "Illegal Macro Parameter"},
    {33, "Illegal [#rept] - [#endr]"},
    {0, "Unknown"},
};

// The message of a code: the first row before the last that holds it, else "Unknown".
std::string_view error_message(unsigned code);

}  // namespace hdas
