/*
 * Packs and unpacks the integers of ID3v2 headers, most significant byte first: seven bits per
 * byte for syncsafe values, and eight bits over `count` bytes for plain ones.
 */
#include "engine/syncsafe.h"

std::uint32_t DecodeSyncsafe(const std::uint8_t bytes[4]) {
    std::uint32_t value = 0;
    // Bytes 00 00 02 01 give (2 << 7) | 1 = 257.
    for (int i = 0; i < 4; ++i) value = (value << 7) | (bytes[i] & 0x7Fu);
    return value;
}

void EncodeSyncsafe(std::uint32_t value, std::uint8_t bytes[4]) {
    for (int i = 3; i >= 0; --i) {
        bytes[i] = static_cast<std::uint8_t>(value & 0x7Fu);
        // Encoding 257 stores 01 in the last byte, then 02 in the one before it.
        value >>= 7;
    }
}

std::uint32_t DecodeBigEndian(const std::uint8_t* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}

void EncodeBigEndian(std::uint32_t value, std::uint8_t* bytes, int count) {
    for (int i = count - 1; i >= 0; --i) {
        bytes[i] = static_cast<std::uint8_t>(value & 0xFFu);
        value >>= 8;
    }
}
