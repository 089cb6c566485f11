// The bytes of a savefile as the stream layer chains them: the header stands
// plain, every later byte is the plain one exclusive-ored with the stored
// byte before it. Builds without the test library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/savefile_stream.h"

using Bytes = std::vector<uint8_t>;

// The plain bytes of a stored file.
inline Bytes decode(const Bytes& stored) {
    Bytes plain = stored;
    for (size_t k = SAVEFILE_HEADER_BYTES; k < stored.size(); ++k) plain[k] = stored[k] ^ stored[k - 1];
    return plain;
}
inline Bytes encode(const Bytes& plain) {
    Bytes stored = plain;
    for (size_t k = SAVEFILE_HEADER_BYTES; k < plain.size(); ++k) stored[k] = plain[k] ^ stored[k - 1];
    return stored;
}
inline uint32_t u32_at(const Bytes& b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}
inline uint16_t u16_at(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
inline void put_u16_at(Bytes& b, size_t at, uint16_t v) { b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8); }
inline void put_u32_at(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
// The plain bytes stored again, with a trailer that fits them.
inline Bytes encode_with_trailer(Bytes plain) {
    const size_t body = plain.size() - 8;
    uint32_t plain_sum = 0, stored_sum = 0;
    for (size_t k = SAVEFILE_HEADER_BYTES; k < body; ++k) plain_sum += plain[k];
    put_u32_at(plain, body, plain_sum);
    const Bytes stored = encode(plain);
    for (size_t k = SAVEFILE_HEADER_BYTES; k < body + 4; ++k) stored_sum += stored[k];
    put_u32_at(plain, body + 4, stored_sum);
    return encode(plain);
}
