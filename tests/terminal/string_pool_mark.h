// Gives back, when it goes, the pool slots made since it came: the game never
// frees a text, so tests that make many names would fill the pool and leave
// later tests' inscriptions to be reused under them.
#pragma once

#include <cstdint>

#include "terminal/string_pool.h"
#include "terminal/text_util.h"

class StringPoolMark {
public:
    StringPoolMark() : count_(pool_count) {}
    ~StringPoolMark() {
        for (int i = count_; i < pool_count; ++i) {
            text_release(pool_texts[i]);
            pool_texts[i] = nullptr;
        }
        pool_count = count_;
    }
    StringPoolMark(const StringPoolMark&) = delete;
    StringPoolMark& operator=(const StringPoolMark&) = delete;

private:
    int16_t count_;
};
