/*
 * Makes objects of a kind picked from two keyed menus, and lets an existing object be inspected
 * and altered. object_workshop copies the chosen object, then loops: it draws the copy, reads a
 * key and hands the copy to the reroll, tweak, quantity or statistics step. The object itself
 * changes only at acceptance, when the pack weight is settled before the copy is stored. Otherwise
 * the copy is dropped and the artifacts' created marks, which a reroll can change on the way, are
 * put back from a snapshot. The rarity chart is measured by drawing kinds repeatedly at 128
 * levels.
 */
#include "debug/object_workshop.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/artifact_file.h"
#include "data/item_kind_file.h"
#include "debug/debug_input.h"
#include "object/artifact_activation.h"
#include "object/inventory.h"
#include "object/item.h"
#include "object/item_flags.h"
#include "object/item_names.h"
#include "object/item_placement.h"
#include "object/item_selector.h"
#include "object/item_value.h"
#include "object/kind_allocation.h"
#include "object/magic_application.h"
#include "object/random_artifacts.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "terminal/terminal.h"

namespace {

// The tval is matched against the kinds' own tval to fill the second menu; the name appears in the
// first menu and in the second one's prompt.
struct ClassRow {
    uint8_t tval;
    const char* name;
};

// A row's position decides its key: row 0, "Sword", answers to "0" and row 10, "Gloves", to "a".
// Inserting a row therefore shifts the keys after it, and the table must not outgrow menu_most.
constexpr ClassRow class_menu[] = {
    {23, "Sword"},           {22, "Polearm"},          {21, "Hafted Weapon"},     {19, "Bow"},
    {17, "Arrows"},          {18, "Bolts"},            {16, "Shots"},             {34, "Shield"},
    {33, "Crown"},           {32, "Helm"},             {31, "Gloves"},            {30, "Boots"},
    {35, "Cloak"},           {38, "Dragon Scale Mail"}, {37, "Hard Armor"},       {36, "Soft Armor"},
    {45, "Ring"},            {40, "Amulet"},           {39, "Lite"},              {75, "Potion"},
    {70, "Scroll"},          {65, "Wand"},             {55, "Staff"},             {66, "Rod"},
    {90, "Life Spellbook"},  {91, "Sorcery Spellbook"}, {92, "Nature Spellbook"}, {93, "Chaos Spellbook"},
    {94, "Death Spellbook"}, {95, "Trump Spellbook"},  {96, "Arcane Spellbook"},  {5, "Spikes"},
    {20, "Digger"},          {7, "Chest"},             {8, "Magical Figurine"},   {9, "Statue"},
    {80, "Food"},            {77, "Flask"},            {3, "Junk"},               {1, "Skeleton"},
};

// A label's position is its entry's index, for drawing and for reading the key alike. The 62
// labels must stay at least as many as menu_most.
constexpr char menu_labels[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Three columns of menu_rows entries. Raising it needs more labels and a fourth column, which
// would start at screen column 90.
constexpr int menu_most = 60;
constexpr int menu_rows = 20;
constexpr int menu_column_width = 30;
constexpr int first_missile = 16;
constexpr int last_missile = 18;
constexpr int missile_stack = 5;

void clear_screen_rows() {
    for (int row = 0; row < 24; ++row) put_line("", row, 0);
}

void show_menu_entry(int index, const char* text) {
    // Entries run down a column before starting the next: index 23 is drawn as "[n]" at row 5,
    // column 30. The two rows above the entries stay free for the prompt.
    char line[96];
    std::snprintf(line, sizeof line, "[%c] %s", menu_labels[index], text);
    put_text(line, index % menu_rows + 2, index / menu_rows * menu_column_width);
}

// The entry the key labels among count entries, or -1.
int chosen_entry(const char* prompt, int count) {
    uint8_t key = 0;
    if (!prompt_for_key(prompt, &key)) return -1;
    // strchr also finds the terminating zero, so a zero key is kept from it and counts as no
    // choice.
    const char* at = key != 0 ? std::strchr(menu_labels, key) : nullptr;
    if (at == nullptr) return -1;
    const int index = static_cast<int>(at - menu_labels);
    // A valid label past the last entry shown is refused too, so callers can index their tables
    // with the result. With a count of 0 no key is accepted.
    return index < count ? index : -1;
}

// The first named fixed artifact of the kind's class and sub-class, or 0.
int artifact_of_kind(const ItemKind& kind) {
    // Record 0 is skipped because 0 is the answer for no artifact.
    for (size_t a = 1; a < artifacts.count; ++a) {
        const ArtifactRecord& record = artifacts.records[a];
        if (record.name != 0 && record.tval == kind.tval && record.sval == kind.sval) return static_cast<int>(a);
    }
    return 0;
}

}  // namespace

void kind_plain_name(char* out, size_t size, int kind) {
    if (size == 0) return;
    // The kind indexes the records unchecked, so the caller must pass one below item_kinds.count.
    const char* name = item_kinds.name_of(item_kinds.records[kind]);
    while (*name == ' ' || *name == '&') ++name;
    size_t length = 0;
    // Room for the terminator is kept throughout: a size of 80 takes at most 79 characters, and a
    // longer name is cut short.
    for (; *name != '\0' && length + 1 < size; ++name)
        if (*name != '~') out[length++] = *name;
    out[length] = '\0';
}

int choose_kind_by_menu() {
    clear_screen_rows();
    constexpr int class_count = static_cast<int>(sizeof class_menu / sizeof class_menu[0]);
    for (int i = 0; i < class_count; ++i) show_menu_entry(i, class_menu[i].name);
    const int chosen = chosen_entry("Get what type of object? ", class_count);
    if (chosen < 0) return 0;
    const ClassRow& row = class_menu[chosen];

    clear_screen_rows();
    int kinds[menu_most];
    int count = 0;
    // Starts at 1 because 0 means no choice. The stop at menu_most keeps both kinds[] and the
    // labels in bounds; further kinds of the class are not offered.
    for (size_t kind = 1; kind < item_kinds.count && count < menu_most; ++kind) {
        if (item_kinds.records[kind].tval != row.tval) continue;
        char name[80];
        kind_plain_name(name, sizeof name, static_cast<int>(kind));
        show_menu_entry(count, name);
        // Entry n of the menu and kinds[n] are filled together, so the index picked leads straight
        // back to the kind.
        kinds[count++] = static_cast<int>(kind);
    }
    char prompt[64];
    std::snprintf(prompt, sizeof prompt, "What Kind of %s? ", row.name);
    const int picked = chosen_entry(prompt, count);
    return picked < 0 ? 0 : kinds[picked];
}

void debug_create_object() {
    push_screen();
    const int kind = choose_kind_by_menu();
    // The screen is restored before the result is looked at, so cancelling a menu also leaves the
    // display as it was.
    pop_screen();
    if (kind == 0) return;
    Item item{};
    init_item_from_kind(item, kind);
    const ItemKind& record = item_kinds.records[kind];
    // Such a kind stands for a fixed artifact, which is placed directly and the prepared item
    // discarded. If no artifact matches the kind, the plain item is dropped below without any
    // magic applied.
    if (record.flags[2] & ITEM3_INSTA_ART) {
        if (const int artifact = artifact_of_kind(record)) {
            // "Allocated." only for an artifact really made.
            if (spawn_fixed_artifact(artifact, player->y, player->x)) show_message("Allocated.");
            return;
        }
    } else {
        apply_magic_for_level(item, player->depth, 0, 0);
    }
    // Done after the magic, so that whatever number the item had by then, missiles come in a stack
    // of five.
    if (item.tval >= first_missile && item.tval <= last_missile) item.number = missile_stack;
    drop_item_near(item, -1, player->y, player->x);
    show_message("Allocated.");
}

namespace {

constexpr int default_rolls = 100000;
constexpr long long most_rolls = 1000000;
constexpr int object_levels = 128;
constexpr int chart_bands = 20;
constexpr int colour_clear_flag = 1;
constexpr int colour_set_flag = 6;

constexpr const char* flags1_header[] = {
    "+------------FLAGS1------------+", "AFFECT........SLAY........BRAND.", "              cvae      xsqpaefc",
    "siwdcc  ssidsahanvudotgddhuoclio", "tnieoh  trnipttmiinmrrnrrraiierl", "rtsxna..lcfgdkcpmldncltggpksdced",
};
// The lettered rows spell the bits in the order items carry them: the
// throwing letter stands over bit 8 and the four immunities over bits 9 to 12.
constexpr const char* flags2_header[] = {
    "+------------FLAGS2------------+", "SUST...IMMUN..RESIST............", "        taefcrpsaefcpfldbc sn   ",
    "siwdcc  hclioeatcliooeialoshtncd", "tnieoh  rierlfraierliatrnnnrhehi", "rtsxna..wdcedlatdcedsrekdfddrxss",
};
// Each name is read downwards, the leftmost column standing over bit 0: it spells "fireaura". All
// rows must stay 32 characters wide to line up with draw_flag_row.
constexpr const char* flags3_header[] = {
    "+------------FLAGS3------------+", "fe      ehsi  st    iiiiadta  hp", "il   n taihnf ee    ggggcregb vr",
    "re  no ysdose eld   nnnntalrl ym", "ec  om cyewta ieirmsrrrriieaeccc", "aa  ta uktmatlnpgeihaefcvnpvsuuu",
    "uu  eg rnyoahivaeggoclioaeoasrrr", "rr  li sopdretitsehtierltxrtesss", "aa  ec ewestreshtntsdcedeptedeee",
};

void put_formatted(int row, int column, const char* format, auto... values) {
    char line[96];
    std::snprintf(line, sizeof line, format, values...);
    put_text(line, row, column);
}

// Both tests are needed: the flag marks the item as an artifact, and an activate value above the
// base carries the artifact's index, which unmake_fixed_artifact gets by subtracting the base.
bool is_fixed_artifact(const Item& item) {
    return (item.flags3 & ITEM3_INSTA_ART) != 0 && item.activate > ACTIVATE_FIXED_ARTIFACT;
}

// A fixed artifact the copy became is not made after all.
void unmake_fixed_artifact(const Item& item) {
    const size_t artifact = static_cast<size_t>(item.activate - ACTIVATE_FIXED_ARTIFACT);
    if (artifact < artifacts.count) artifacts.records[artifact].created = 0;
}

// Asks for one field over its value; false at Escape.
template <typename Field>
bool tweak_field(const char* prompt, Field& field, long long lowest, long long highest) {
    long long value = 0;
    if (!ask_debug_number(prompt, field, 5, value)) return false;
    // Clamped before the cast, so 40000 typed for a 16-bit field becomes 32767 instead of wrapping
    // to a negative number.
    field = static_cast<Field>(std::clamp(value, lowest, highest));
    return true;
}

}  // namespace

void draw_flag_row(uint32_t flags, int row, int column) {
    for (int bit = 0; bit < 32; ++bit) {
        const bool set = (flags >> bit) & 1u;
        put_text_colour(set ? colour_set_flag : colour_clear_flag, set ? "*" : "-", row, column + bit);
    }
}

void draw_workshop_item(const Item& item) {
    uint32_t f1 = 0, f2 = 0, f3 = 0;
    item_flags(item, f1, f2, f3);
    // Columns 0 to 10 are left alone, so the bars of a rarity chart drawn there remain beside the
    // item when it is redrawn.
    for (int row = 1; row < 24; ++row) put_line("", row, 11);
    char name[160];
    describe_item_fully_known(name, sizeof name, item, true, 3);
    put_text(name, 2, 13);
    const ItemKind& kind = item_kinds.records[item.kind];
    put_formatted(4, 13, "kind = %-5d  level = %-4d  tval = %-5d  sval = %-5d", item.kind, kind.level, item.tval,
                  item.sval);
    put_formatted(5, 13, "number = %-3d  wgt = %-6d  ac = %-5d    damage = %dd%d", item.number, item.wgt, item.ac,
                  item.dd, item.ds);
    put_formatted(6, 13, "pval = %-5d  toac = %-5d  tohit = %-4d  todam = %-4d", item.pval, item.to_a, item.to_h,
                  item.to_d);
    put_formatted(7, 13, "activate = %-4d  cost = %ld", item.activate, static_cast<long>(item_value(item)));
    put_formatted(8, 13, "ident = %04x  timeout = %-d", item.ident, item.timeout);
    // Each header sits directly above its row of marks: flags 1 on rows 10 to 16, flags 2 on 17 to
    // 23, flags 3 on 10 to 19. The blocks at columns 13 and 45 are 32 wide and just touch.
    for (int i = 0; i < 6; ++i) put_text(flags1_header[i], 10 + i, 13);
    draw_flag_row(f1, 16, 13);
    for (int i = 0; i < 6; ++i) put_text(flags2_header[i], 17 + i, 13);
    draw_flag_row(f2, 23, 13);
    for (int i = 0; i < 9; ++i) put_text(flags3_header[i], 10 + i, 45);
    draw_flag_row(f3, 19, 45);
}

void workshop_tweak(Item& item) {
    // Each answer goes into the item at once, so Escape at a later prompt ends the tweaking but
    // keeps the values already entered.
    if (!tweak_field("Enter new 'pval' setting: ", item.pval, INT16_MIN, INT16_MAX)) return;
    draw_workshop_item(item);
    if (!tweak_field("Enter new 'to_a' setting: ", item.to_a, INT16_MIN, INT16_MAX)) return;
    draw_workshop_item(item);
    if (!tweak_field("Enter new 'to_h' setting: ", item.to_h, INT16_MIN, INT16_MAX)) return;
    draw_workshop_item(item);
    if (!tweak_field("Enter new 'to_d' setting: ", item.to_d, INT16_MIN, INT16_MAX)) return;
    draw_workshop_item(item);
    // Held in a local until checked, so that a refused number leaves the item's activation as it
    // was.
    uint8_t activate = item.activate;
    if (!tweak_field("Enter new 'activate' setting: ", activate, 0, UINT8_MAX)) return;
    // An activation or artifact that does not exist would be read later.
    if (valid_activation(activate)) item.activate = activate;
    draw_workshop_item(item);
}

void workshop_reroll(Item& item) {
    if (is_fixed_artifact(item)) return;
    // A second copy, below the workshop's own: Escape here drops only the rerolls and returns to
    // the item as it was before them.
    Item copy = item;
    for (;;) {
        draw_workshop_item(copy);
        uint8_t key = 0;
        if (!prompt_for_key("[a]ccept, [w]orthless, [n]ormal, [e]xcellent, [s]pecial? ", &key)) {
            // The roll marked its artifact as created; since the copy is thrown away, the mark has
            // to go with it.
            if (is_fixed_artifact(copy)) unmake_fixed_artifact(copy);
            return;
        }
        if (key == 'a' || key == 'A') {
            // Place, list link and mark belong to where the object lies, not to what it is. Losing
            // next_item would break the chain of items it is linked into.
            copy.y = item.y;
            copy.x = item.x;
            copy.next_item = item.next_item;
            copy.marked = item.marked;
            item = copy;
            return;
        }
        // The artifact of the previous roll is given up before the next roll, or each one passed
        // over would stay marked as created.
        if (is_fixed_artifact(copy)) {
            unmake_fixed_artifact(copy);
            copy.activate = 0;
            copy.name = 0;
        }
        const int kind = copy.kind;
        switch (key) {
        case 'w': case 'W':
            // Each choice starts again from the plain kind, so the magic of one roll does not pile
            // up on the next.
            init_item_from_kind(copy, kind);
            apply_magic_for_level(copy, player->depth, 0, 2);
            break;
        case 'n': case 'N':
            init_item_from_kind(copy, kind);
            apply_magic_for_level(copy, player->depth, 0, 1);
            break;
        case 'e': case 'E':
            init_item_from_kind(copy, kind);
            apply_magic_for_level(copy, player->depth, 30, 4);
            break;
        case 's': case 'S':
            init_item_from_kind(copy, kind);
            make_random_artifact(copy, false);
            break;
        default: break;
        }
    }
}

void workshop_statistics(const Item& item) {
    long long rolls = default_rolls;
    // Escape does not cancel the chart; it runs with the default number of rolls.
    if (!ask_debug_number("Enter number of items to roll: ", default_rolls, 10, rolls)) rolls = default_rolls;
    // Each roll is 128 draws: more than a million would run for hours.
    rolls = std::clamp(rolls, 1LL, most_rolls);
    draw_kind_rarity_chart(item, 2, 0, rolls);
}

void draw_kind_rarity_chart(const Item& item, int row, int column, long long rolls) {
    show_message(nullptr);
    put_line("Calculating probability distribution - please wait.", 0, 0);
    // Puts the waiting notice on the screen before the long loop, which draws nothing itself.
    terminal_refresh();
    std::array<int64_t, object_levels> hits{};
    std::array<int64_t, object_levels> total{};
    // Millions of draws, and no chance changes between them: they go by the
    // kept running sums, the kinds the table's walk would draw.
    keep_theme_weights(true);
    prepare_kind_selection();
    for (int level = 0; level < object_levels; ++level) {
        for (long long i = 0; i < rolls; ++i) hits[level] += pick_item_kind(level, 0) == item.kind;
        total[level] = rolls;
    }
    keep_theme_weights(false);
    prepare_kind_selection();
    // At least 1, since it divides below: a kind that was never drawn has no hits at all.
    const int64_t most_hits = std::max<int64_t>(1, *std::max_element(hits.begin(), hits.end()));
    const int64_t most_total = std::max<int64_t>(1, *std::max_element(total.begin(), total.end()));
    // One draw in how many gives the kind at its best level: 50 hits in 100000 rolls make 2000,
    // "rare". The ratio cannot exceed the rolls, so "unique" needs at least 32769 of them.
    const int64_t ratio = most_total / most_hits;
    const char* label = "+--common--+";
    int colour = 1;
    if (ratio > 32768) label = "+--unique--+", colour = 8;
    else if (ratio > 1024) label = "+---rare---+", colour = 2;
    else if (ratio > 32) label = "+-uncommon-+", colour = 9;
    // A band's mean over its levels: the bands hold six or seven levels, and
    // their sums would chart a kind drawn alike everywhere unevenly.
    std::array<int64_t, chart_bands> band{};
    for (int i = 0; i < chart_bands; ++i) {
        // Integer division spreads 128 levels over 20 bands without gap or overlap: band 0 is
        // levels 0 to 5, band 1 is 6 to 11, band 2 is 12 to 18.
        const int first = i * object_levels / chart_bands;
        const int end = (i + 1) * object_levels / chart_bands;
        int64_t sum = 0;
        // Scaled so that a band whose levels all match the best one comes to 10. With a best of
        // 500 hits, six levels of 200 hits sum to 12000, and 12000 / (500 * 6) gives 4.
        for (int level = first; level < end; ++level) sum += most_total * hits[level] * 10 / total[level];
        band[i] = sum / (most_hits * (end - first));
    }
    const int64_t widest = std::max<int64_t>(1, *std::max_element(band.begin(), band.end()));
    const int kind_level = item_kinds.records[item.kind].level;
    for (int i = 0; i < chart_bands; ++i) {
        // The highest band fills ten stars and the others follow in proportion: a 4 beside a
        // highest of 8 gets five. Ten stars end at column 10 when the chart starts at column 0.
        const int stars = static_cast<int>(band[i] * 10 / widest);
        put_text("|", row + i + 1, column);
        // The band holding the kind's own level gets its own colour; level 10 falls in band 1. A
        // level of 128 or more marks none.
        const bool own = kind_level >= i * object_levels / chart_bands && kind_level < (i + 1) * object_levels / chart_bands;
        // The row is blanked past the stars: the side panel drawn there
        // before must not run into the chart.
        put_line_colour(own ? 4 : colour, std::string(static_cast<size_t>(stars), '*').c_str(), row + i + 1, column + 1);
    }
    put_text_colour(colour, label, row, column);
    // Written over the axis after the bars, on the row of band 1, whose first level is 6.
    put_text("6", row + 2, column);
    const char* alloc = "ALLOC";
    for (int i = 0; i < 5; ++i) put_text(std::string(1, alloc[i]).c_str(), row + 8 + i, column);
    put_text("+", row + 21, column);
}

void workshop_quantity(Item& item) {
    if (item.flags3 & ITEM3_INSTA_ART) return;
    long long value = 0;
    // Three characters, so that a number past the limit can be typed and held to 99.
    if (!ask_debug_number("Quantity: ", item.number, 3, value)) return;
    const int old_number = item.number;
    const int new_number = static_cast<int>(std::clamp(value, 1LL, 99LL));
    // A tweaked value scaled up stays within the field.
    if (item.tval == TV_ROD && old_number > 0)
        item.pval = static_cast<int16_t>(std::clamp(item.pval * new_number / old_number, INT16_MIN, INT16_MAX));
    item.number = static_cast<uint8_t>(new_number);
}

void object_workshop() {
    int slot = 0;
    if (!choose_item(&slot, "Play with which object? ", "You have nothing to play with.",
                     USE_EQUIPMENT | USE_PACK | USE_FLOOR))
        return;
    // A floor object comes back as a negative slot whose opposite is its index in item_list. The
    // reference stays in use until the end, where the copy is stored through it.
    Item& chosen = slot >= 0 ? inventory[static_cast<size_t>(slot)] : item_list[-slot];
    push_screen();
    // Thrown away, the copy leaves every artifact made or not as it found it:
    // naming one that lies somewhere already must not let it be made twice.
    std::vector<uint8_t> made(artifacts.count);
    for (size_t a = 0; a < artifacts.count; ++a) made[a] = artifacts.records[a].created;
    Item copy = chosen;
    bool accepted = false;
    for (;;) {
        draw_workshop_item(copy);
        uint8_t key = 0;
        if (!prompt_for_key("[a]ccept [s]tatistics [r]eroll [t]weak [q]uantity? ", &key)) break;
        if (key == 'a' || key == 'A') {
            accepted = true;
            break;
        }
        if (key == 's' || key == 'S') workshop_statistics(copy);
        else if (key == 'r') workshop_reroll(copy);
        else if (key == 't' || key == 'T') workshop_tweak(copy);
        else if (key == 'q' || key == 'Q') workshop_quantity(copy);
    }
    pop_screen();
    if (!accepted) {
        for (size_t a = 0; a < made.size() && a < artifacts.count; ++a) artifacts.records[a].created = made[a];
        show_message("Changes ignored.");
        return;
    }
    show_message("Changes accepted.");
    // A reroll remakes the copy at its kind's weight, which need not be the object's.
    if (slot >= 0) player->pack_weight += copy.number * copy.wgt - chosen.number * chosen.wgt;
    chosen = copy;
    player->update |= UPDATE_BONUS;
    player->notice |= NOTICE_COMBINE | NOTICE_REORDER;
    player->window |= 0xf;
}
