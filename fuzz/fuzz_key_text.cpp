// Key text comes from preference files that anyone may edit: decoding must
// stay inside its buffer, and encoding what was decoded must decode back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "terminal/key_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str();  // a line ends at its first NUL

    char keys[1024];
    decode_key_text(keys, sizeof keys, text.c_str());
    size_t n = std::strlen(keys);
    if (n > text.size()) std::abort();

    char encoded[1024 * key_text_max_per_key + 1];
    if (!encode_key_text(encoded, sizeof encoded, keys)) std::abort();
    char again[1024];
    decode_key_text(again, sizeof again, encoded);
    if (std::strcmp(again, keys) != 0) std::abort();

    // A small buffer holds whole escapes only.
    char small[7];
    encode_key_text(small, sizeof small, keys);
    size_t m = std::strlen(small);
    if (m >= sizeof small || std::strncmp(small, encoded, m) != 0) std::abort();
    return 0;
}
