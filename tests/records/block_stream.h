// Blocks of a savefile written into a fresh stream and opened again for
// reading, with the header of the current version.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "records/savefile_stream.h"

// Blocks written into a fresh stream and opened again for reading.
struct BlockStream {
    // What the writer puts after the header, and that again opened for reading.
    static std::vector<uint8_t> write(const std::function<void()>& writer) {
        open_save_stream();
        save_put_header(0x90);
        writer();
        return {save_stream.bytes.begin() + SAVEFILE_HEADER_BYTES, save_stream.bytes.end()};
    }
    static void open(const std::vector<uint8_t>& plain) {
        std::vector<uint8_t> file = {SAVEFILE_MAJOR, SAVEFILE_MINOR, SAVEFILE_PATCH, 0x90};
        for (uint8_t byte : plain) file.push_back(byte ^ file.back());
        open_load_stream(file);
        read_savefile_header();
    }
    // The plain bytes of what was written.
    static std::vector<uint8_t> plain_of(const std::vector<uint8_t>& stored) {
        std::vector<uint8_t> plain;
        uint8_t chain = 0x90;
        for (uint8_t byte : stored) plain.push_back(byte ^ chain), chain = byte;
        return plain;
    }
};
