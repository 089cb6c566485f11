// Gives back, when it goes, the pool slots made since it came, for names made
// on scratch objects: the pool never frees a text, and once full it hands the
// least used slot, which may be a live inscription, to the next text.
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
