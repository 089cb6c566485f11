// Bytes from the terminal are whatever the terminal, or someone pasting,
// sends: the decoder must stay inside them and always make progress once
// the escape timeout has passed, or the key wait would spin.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/port_tty.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool timed_out : {false, true}) {
        size_t at = 0;
        while (at < size) {
            TtyKeyDecode d = tty_decode_key(data + at, size - at, timed_out);
            if (d.consumed < 0 || static_cast<size_t>(d.consumed) > size - at) std::abort();
            if (d.consumed == 0) {
                if (timed_out) std::abort();
                break;
            }
            if (d.has_key && d.key.scan == 0 && d.key.ch >= 0x80) std::abort();  // no byte above ASCII is a key
            at += static_cast<size_t>(d.consumed);
        }
    }
    return 0;
}
