/*
 * Builds a symmetric table that gives the potion made from two others, lets the player mix by it,
 * and remembers which entries the player has learnt. build_potion_mix_table must run first, since
 * the mixing, recall and learning code read its tables and take a negative kind as a gap. A
 * successful mixing marks its entry in PotionMixKnown, as does the study of an identified potion,
 * and the recall pages show the entries so marked. The tables are indexed by sval, below
 * potion_mix_side, but their values are item kinds, so the two numbers must not be swapped.
 */
#include "game/potion_mixing.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/item_kind_file.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "game/game_loop.h"
#include "game/item_commands.h"
#include "object/inventory.h"
#include "object/item_knowledge.h"
#include "object/item_names.h"
#include "object/item_placement.h"
#include "object/item_selector.h"
#include "object/object_kinds.h"
#include "player/player_record.h"
#include "player/virtues.h"
#include "player/vitals.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"
#include "terminal/terminal.h"

// Holds zeros until build_potion_mix_table has run, and a zero does not read as a gap: the tests
// in this code are for values below 0.
int32_t PotionKindBySval[potion_mix_side] = {};
int16_t PotionMixTable[potion_mix_side][potion_mix_side] = {};
uint8_t PotionMixKnown[potion_mix_side][potion_mix_side] = {};

namespace {

constexpr int mix_energy = 100;
constexpr int32_t cheap_result = 500;
constexpr int relaxed_after = 20;
// A lib whose potions cannot meet the cost rule must not draw for ever.
constexpr int draw_limit = 10000;
constexpr size_t mix_line_length = 99;
constexpr int last_mix_row = 11;
constexpr int learn_limit = 4;

int32_t kind_cost(int kind) {
    const ItemKind* record = kind_record(kind);
    return record ? record->cost : 0;
}

bool kind_aware_or_tried(int kind) {
    const ItemKind* record = kind_record(kind);
    return record && (record->aware || record->tried);
}

// The result of mixing sub-classes i and j (j below i), both with kinds.
int16_t draw_mix_result(int i, int j) {
    // Held in 64 bits because the two costs are multiplied below, and the product of two large
    // 32-bit costs would overflow.
    const int64_t cost_i = kind_cost(PotionKindBySval[i]);
    const int64_t cost_j = kind_cost(PotionKindBySval[j]);
    int candidates = 0;
    int last_valid = -1;
    for (int draw = 0; draw < draw_limit; ++draw) {
        const int c = rng_below(potion_mix_side);
        if (c == i || c == j || PotionKindBySval[c] < 0) continue;
        ++candidates;
        last_valid = c;
        const int64_t cost_c = kind_cost(PotionKindBySval[c]);
        // With costs 20 and 30 the sum is 50 and the product 600. A candidate of cost 700 is
        // refused, being above both 500 and 600; one of 55 is taken at once; one of 40 is below
        // the sum and passes only from the 20th candidate on. Draws that hit a gap or an
        // ingredient do not count towards the 20.
        if ((cost_c <= cheap_result || cost_i * cost_j >= cost_c) &&
            (cost_c >= cost_i + cost_j || candidates >= relaxed_after))
            return static_cast<int16_t>(PotionKindBySval[c]);
    }
    // Reached when no draw met the rule: the last usable candidate stands in, or -1 if there was
    // none, as when the two ingredients are the only potions.
    return static_cast<int16_t>(last_valid < 0 ? -1 : PotionKindBySval[last_valid]);
}

bool potion_known(const Item& potion) { return item_counts_as_known(potion); }

std::string kind_name_text(int kind) {
    char name[item_name_length + 1];
    potion_kind_name(name, sizeof name, kind);
    return name;
}

void add_mix_line(std::vector<std::string>& lines, int first, int second, const std::string& result) {
    std::string line = kind_name_text(first) + " + " + kind_name_text(second) + " = " + result;
    if (line.size() > mix_line_length) line.resize(mix_line_length);
    lines.push_back(std::move(line));
}

// The cheat option shows an entry without marking it known, so switching it off hides the entry
// again.
bool entry_shown(int i, int j) { return PotionMixKnown[i][j] || cheat_know; }

void head_mix_page() {
    put_line("     Alchemical Information:", 0, 0);
    put_line("", 1, 0);
}

}  // namespace

void build_potion_mix_table() {
    // The draws inside this scope come from the mixing seed, and one pair may use many of them. A
    // change to the loop order, the potion kinds or their costs therefore gives other mixtures for
    // the same seed, while PotionMixKnown, which is not touched here, would go on marking the old
    // positions.
    const QuickRandomScope mixing(potion_mix_seed);
    for (int32_t& kind : PotionKindBySval) kind = -1;
    for (size_t k = 1; k < item_kinds.count; ++k) {
        const ItemKind& kind = item_kinds.records[k];
        if (kind.name == 0 || kind.tval != TV_POTION || kind.sval >= potion_mix_side) continue;
        PotionKindBySval[kind.sval] = static_cast<int32_t>(k);
    }
    for (int i = 0; i < potion_mix_side; ++i) {
        for (int j = 0; j < i; ++j) {
            PotionMixTable[i][j] =
                PotionKindBySval[i] < 0 || PotionKindBySval[j] < 0 ? int16_t{-1} : draw_mix_result(i, j);
            PotionMixTable[j][i] = PotionMixTable[i][j];
        }
        PotionMixTable[i][i] = -1;
    }
}

void potion_kind_name(char* buffer, size_t size, int kind) {
    Item item{};
    init_item_from_kind(item, kind);
    describe_item(buffer, size, item, false, 0);
}

// Leaving either prompt, or choosing two potions of one sub-class, ends the command before energy
// is set. Past that point the turn is spent and both potions are used up, whatever the outcome.
void mix_potions_command() {
    int first = 0, second = 0;
    item_tester_class = TV_POTION;
    if (!choose_item(&first, "Mix which potion? ", "You don't have enough potions to mix.", USE_PACK | USE_FLOOR))
        return;
    item_tester_class = TV_POTION;
    if (!choose_item(&second, "With which potion? ", "You don't have enough potions to mix.", USE_PACK | USE_FLOOR))
        return;
    const Item& a = item_record(first);
    const Item& b = item_record(second);
    if (a.sval == b.sval) {
        show_message("You must mix two different potions!");
        return;
    }
    player->energy_used = mix_energy;
    if (!potion_known(a) || !potion_known(b)) adjust_virtue(VIRTUE_CHANCE, 2);

    // The remainder keeps an sval of 64 or more inside the table.
    const int sa = a.sval % potion_mix_side;
    const int sb = b.sval % potion_mix_side;
    const int result = PotionMixTable[sa][sb];
    int chance = 50;
    int bonus = 0;
    if (result >= 0) {
        const int32_t value = kind_cost(result);
        // Dearer results are harder: a cost of 10000 gives 40 - 25, so the skill less 15, while
        // one of 30000 or more gives the skill less 95. A worthless result adds 25 to the skill.
        // The clamp leaves some chance both ways, and a pair that makes nothing keeps the even 50.
        chance = player->skill_device - ((value > 29999 ? 120 : value / 250) - 25);
        chance = std::clamp(chance, 5, 90);
        bonus = value / 800;
    }
    if (rng_below(100) < chance) {
        if (result < 0) {
            show_message("The potions congeal into a sticky mess.");
        } else {
            Item made{};
            init_item_from_kind(made, result);
            show_message("There is a brilliant flash of light!");
            drop_item_near(made, 1, player->y, player->x);
        }
        // A pair that makes nothing is learnt here too, when the roll succeeds. The two failures
        // below teach nothing.
        PotionMixKnown[sa][sb] = PotionMixKnown[sb][sa] = 1;
    } else if (one_in(2)) {
        show_message("You have wasted the potions.");
    } else {
        show_message("The potions explode in your hands!");
        // The bonus grows with the cost of the result that was missed: a cost of 10000 gives 12,
        // which goes into both damage rolls and into the projection.
        damage_player(bonus + dice_sum(4, 8), "carelessly mixing potions");
        cast_projection(0, bonus + 1, player->y, player->x, bonus + dice_sum(4, 8), GF_SHARDS, 0);
    }
    // The larger index first: a pack slot emptied and closed up then moves
    // neither a lower slot nor a floor object.
    use_up_one_item(std::max(first, second));
    use_up_one_item(std::min(first, second));
}

// Gathers the lines first, the pairs that make this potion and then what it makes with others, so
// that the paging below knows whether more text follows.
void show_potion_mixes(int kind) {
    const ItemKind* record = kind_record(kind);
    if (!record || record->tval != TV_POTION || record->sval >= potion_mix_side) return;
    const int own = record->sval;
    std::vector<std::string> lines;
    for (int i = 0; i < potion_mix_side; ++i) {
        if (PotionKindBySval[i] < 0) continue;
        for (int j = i + 1; j < potion_mix_side; ++j)
            if (PotionKindBySval[j] >= 0 && PotionMixTable[i][j] == kind && entry_shown(i, j))
                add_mix_line(lines, PotionKindBySval[j], PotionKindBySval[i], kind_name_text(kind));
    }
    for (int j = 0; j < potion_mix_side; ++j) {
        if (PotionKindBySval[j] < 0 || !entry_shown(own, j)) continue;
        const int result = PotionMixTable[own][j];
        add_mix_line(lines, kind, PotionKindBySval[j], result < 0 ? "nothing" : kind_name_text(result));
    }
    if (lines.empty()) lines.emplace_back("You don't know anything about this potion.");

    push_screen();
    show_message(nullptr);
    head_mix_page();
    int row = 2;
    for (size_t n = 0; n < lines.size(); ++n) {
        // Each line starts on a row of its own, as after a newline, so that
        // nothing of the screen below shows behind a short one.
        put_line("", row, 0);
        place_cursor(row, 0);
        flow_text(lines[n].c_str());
        // A long line may wrap over several rows, so the next free row is taken from the cursor
        // and not counted.
        int x = 0;
        terminal_cursor_position(&x, &row);
        ++row;
        if (row > last_mix_row && n + 1 < lines.size()) {
            put_line("-- more --", row, 0);
            read_key();
            // Taking the saved screen back and saving it again clears the full page and leaves one
            // saved screen for the final pop.
            pop_screen();
            push_screen();
            head_mix_page();
            row = 2;
        }
    }
    prompt_press_any_key(row);
    pop_screen();
}

void learn_potion_mixes(const Item& item) {
    if (item.tval != TV_POTION || item.sval >= potion_mix_side) return;
    const int own = item.sval;
    int learnt = 0;
    // Each entry learnt is known both ways: the savefile keeps one half.
    auto learn = [&learnt](int i, int k) {
        PotionMixKnown[i][k] = PotionMixKnown[k][i] = 1;
        ++learnt;
    };
    // Both loops go on while the count is at most 4, so a call stops at its fifth mark. An entry
    // already known adds to the count as well.
    for (int i = 0; i < potion_mix_side && learnt <= learn_limit; ++i) {
        if (i == own || PotionKindBySval[i] < 0) continue;
        const int result = PotionMixTable[i][own];
        // First kind of entry: this potion as an ingredient, learnt on an even roll if the player
        // knows the result.
        if (result >= 0 && kind_aware_or_tried(result) && rng_below(2) == 0) learn(i, own);
        if (!kind_aware_or_tried(PotionKindBySval[i])) continue;
        for (int k = 0; k < potion_mix_side && learnt <= learn_limit; ++k) {
            if (k == own || PotionKindBySval[k] < 0) continue;
            // Second kind: this potion as the result of two others the player knows. The pair
            // comes up as (i, k) and later as (k, i), so it may be rolled for twice.
            if (PotionMixTable[i][k] != item.kind || !kind_aware_or_tried(PotionKindBySval[k])) continue;
            if (rng_below(2) == 0) learn(i, k);
        }
    }
}

void clear_potion_mix_known() { std::memset(PotionMixKnown, 0, sizeof PotionMixKnown); }
