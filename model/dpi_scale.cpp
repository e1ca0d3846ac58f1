#include "model/dpi_scale.h"

#include <cstdint>

namespace {

// value * numerator / denominator, rounded to the nearest integer with
// halves away from zero; the product is taken in 64 bits.
int MultiplyDivide(int value, int numerator, int denominator) {
    const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    const std::int64_t half = denominator / 2;
    const std::int64_t rounded =
        product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
    return static_cast<int>(rounded);
}

int ValidDpi(int dpi) {
    return dpi > 0 ? dpi : kBaseDpi;
}

}  // namespace

int ScaleToDpi(int value, int dpi) {
    return MultiplyDivide(value, ValidDpi(dpi), kBaseDpi);
}

int ScaleFromDpi(int pixels, int dpi) {
    return MultiplyDivide(pixels, kBaseDpi, ValidDpi(dpi));
}

int RescaleDpi(int pixels, int fromDpi, int toDpi) {
    return MultiplyDivide(pixels, ValidDpi(toDpi), ValidDpi(fromDpi));
}
