/*
 * Converts between int32_t and decimal text. Parsing sums the characters from the right in
 * unsigned arithmetic and treats the first one as a sign or leading digit.
 */
#include "engine/decimal.h"

std::string IntToDecimal(std::int32_t value) {
    return std::to_string(value);
}

std::int32_t DecimalToInt(const std::string& text) {
    if (text.empty()) return 0;
    // Unsigned arithmetic: long garbage texts wrap instead of overflowing.
    std::uint32_t sum = 0;
    std::uint32_t weight = 1;
    for (std::size_t i = text.size() - 1; i >= 1; --i) {
        const auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(text[i]) - '0');
        sum += digit * weight;
        weight *= 10;
    }
    if (text[0] == '-') {
        // For example, "-12" sums to 12, and 0u - 12 cast back to int32_t gives -12.
        sum = 0u - sum;
    } else {
        sum += static_cast<std::uint32_t>(static_cast<unsigned char>(text[0]) - '0') * weight;
    }
    return static_cast<std::int32_t>(sum);
}
