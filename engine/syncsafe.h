// Integers of the ID3v2 format: syncsafe (28 bits in four bytes of seven
// bits each, so that no byte is 0xFF) and plain big-endian.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kSyncsafeMax = 0x0FFFFFFF;

// The high bit of each byte is ignored.
std::uint32_t DecodeSyncsafe(const std::uint8_t bytes[4]);
// `value` must not exceed kSyncsafeMax; higher bits are dropped.
void EncodeSyncsafe(std::uint32_t value, std::uint8_t bytes[4]);

std::uint32_t DecodeBigEndian(const std::uint8_t* bytes, int count);
void EncodeBigEndian(std::uint32_t value, std::uint8_t* bytes, int count);
