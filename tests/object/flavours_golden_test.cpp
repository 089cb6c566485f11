// The flavours dealt to the shipped kinds and the scroll titles for two fixed
// seeds, against tests/golden/flavours/; tools/regen-golden rewrites them.
// A change here changes what every saved game shows.
#include "object/flavours.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "data/info_grammar.h"
#include "data/item_kind_file.h"
#include "data/record_file_support.h"
#include "game/game_loop.h"
#include "object/object_fixture.h"
#include "support/golden_file.h"

namespace {

// The shipped item kinds are parsed into the global table, flavours are dealt from a fixed seed,
// and the result is written out as text and compared with a stored file. The fixture swaps the
// global table and seed out and back, so other tests keep theirs.
constexpr uint16_t shipped_kind_limit = 700;

std::string shipped_kinds() {
    std::ifstream in(std::string(DREMOOR_SOURCE_DIR) + "/lib/edit/k_info.txt");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class FlavourGolden : public testing::Test {
protected:
    void SetUp() override {
        saved_kinds = item_kinds;
        saved_seed = flavour_seed;
        // Emptied so that the parse fills a fresh table and leaves the saved one alone.
        item_kinds = {};
        ASSERT_EQ(parse_record_text(item_kinds, parse_item_kind_text_file, shipped_kind_limit,
                                    shipped_kinds())
                      .code,
                  0);
    }
    void TearDown() override {
        // The parsed table is released before the saved one returns; afterwards these calls would
        // free the saved table instead.
        item_kinds.release();
        info_block_release(item_kinds.names);
        info_block_release(item_kinds.texts);
        item_kinds = saved_kinds;
        flavour_seed = saved_seed;
    }
    InfoArray<ItemKind> saved_kinds;
    uint32_t saved_seed = 0;
};

std::string deal_text(uint32_t seed) {
    // The seed must be set before the shuffle, which deals from it.
    flavour_seed = seed;
    shuffle_flavours();
    std::ostringstream text;
    text << "seed " << seed << "\n";
    for (size_t k = 1; k < item_kinds.count; ++k) {
        const ItemKind& kind = item_kinds.records[k];
        if (kind.name == 0 || kind.flavour == 0) continue;
        // The int conversions print numbers even where a field is a byte, which a stream would
        // write as a character.
        text << k << " " << int{kind.tval} << ":" << int{kind.sval} << " " << item_kinds.name_of(kind) << " = "
             << kind_flavour_word(static_cast<int>(k)) << " (" << (kind.flavour & 0x0F) << ")\n";
    }
    for (size_t i = 0; i < scroll_titles.size(); ++i) text << "title " << i << " " << scroll_titles[i].data() << "\n";
    return text.str();
}

TEST_F(FlavourGolden, FixedSeedsDealTheStoredFlavours) {
    // The file name uses the decimal form, so the second seed reads flavours/11259375.txt.
    for (uint32_t seed : {1u, 0x0ABCDEFu}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        expect_golden_file("flavours/" + std::to_string(seed) + ".txt", deal_text(seed));
    }
}

}  // namespace
