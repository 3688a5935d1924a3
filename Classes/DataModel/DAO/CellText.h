#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/ColumnType.h"

// Text <-> number conversions of the table layer. None throws; all use the "C" forms
// whatever the process locale.
namespace CellText {

// Leading base-10 integer (optional blanks, optional sign, digits; the rest is ignored).
// False when the text holds no digits first. Out-of-range values saturate.
bool parseInt64(const std::string& text, std::int64_t& out);
bool parseUInt64(const std::string& text, std::uint64_t& out);
// Leading decimal floating-point number; false when there is none.
bool parseDouble(const std::string& text, double& out);

// As bound by a bulk write: no number reads as 0.
std::int64_t toInt64OrZero(const std::string& text);
double toDoubleOrZero(const std::string& text);

// "%f": six digits after the point.
std::string fixed6(double value);
// The number toDoubleOrZero(fixed6(value)) gives, mostly without the text: a float times 10^6
// is exact in a double, so rounding it to a whole number is the six-decimal rounding.
double sixDecimals(float value);
// The standard stream's default form (six significant digits).
std::string streamForm(double value);

// Record fields from a row map; true when the member was set. A missing column, a NULL cell
// or a text without a number leaves the member as it is.
bool readInt(const RowMap& row, const char* column, std::int32_t& member);
bool readUInt64(const RowMap& row, const char* column, std::uint64_t& member);
bool readFloat(const RowMap& row, const char* column, float& member);
bool readText(const RowMap& row, const char* column, std::string& member);
// True when the text read as an integer is not 0.
bool readFlag(const RowMap& row, const char* column, bool& member);
// True exactly when the text is "1".
bool readFlagOne(const RowMap& row, const char* column, bool& member);

}  // namespace CellText
