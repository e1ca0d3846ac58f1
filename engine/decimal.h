// Conversions between integers and decimal text.
#pragma once

#include <cstdint>
#include <string>

// 0 gives "0"; negatives get a leading "-".
std::string IntToDecimal(std::int32_t value);

// Positional sum without validation: each character contributes its code
// minus '0' at its decimal weight ("1a" gives 59); a leading "-" negates.
// Callers that need a valid number check the text first.
std::int32_t DecimalToInt(const std::string& text);
