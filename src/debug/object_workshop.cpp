#include "debug/object_workshop.h"

#include <cstdio>
#include <cstring>

#include "data/artifact_file.h"
#include "data/item_kind_file.h"
#include "object/artifact_activation.h"
#include "object/item.h"
#include "object/item_placement.h"
#include "object/magic_application.h"
#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"

namespace {

struct ClassRow {
    uint8_t tval;
    const char* name;
};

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

constexpr char menu_labels[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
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
    char line[96];
    std::snprintf(line, sizeof line, "[%c] %s", menu_labels[index], text);
    put_text(line, index % menu_rows + 2, index / menu_rows * menu_column_width);
}

// The entry the key labels among count entries, or -1.
int chosen_entry(const char* prompt, int count) {
    uint8_t key = 0;
    if (!prompt_for_key(prompt, &key)) return -1;
    const char* at = key != 0 ? std::strchr(menu_labels, key) : nullptr;
    if (at == nullptr) return -1;
    const int index = static_cast<int>(at - menu_labels);
    return index < count ? index : -1;
}

// The first named fixed artifact of the kind's class and sub-class, or 0.
int artifact_of_kind(const ItemKind& kind) {
    for (size_t a = 1; a < artifacts.count; ++a) {
        const ArtifactRecord& record = artifacts.records[a];
        if (record.name != 0 && record.tval == kind.tval && record.sval == kind.sval) return static_cast<int>(a);
    }
    return 0;
}

}  // namespace

void kind_plain_name(char* out, size_t size, int kind) {
    if (size == 0) return;
    const char* name = item_kinds.name_of(item_kinds.records[kind]);
    while (*name == ' ' || *name == '&') ++name;
    size_t length = 0;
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
    for (size_t kind = 1; kind < item_kinds.count && count < menu_most; ++kind) {
        if (item_kinds.records[kind].tval != row.tval) continue;
        char name[80];
        kind_plain_name(name, sizeof name, static_cast<int>(kind));
        show_menu_entry(count, name);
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
    pop_screen();
    if (kind == 0) return;
    Item item{};
    init_item_from_kind(item, kind);
    const ItemKind& record = item_kinds.records[kind];
    if (record.flags[2] & ITEM3_INSTA_ART) {
        if (const int artifact = artifact_of_kind(record)) {
            // "Allocated." only for an artifact really made.
            if (spawn_fixed_artifact(artifact, player->y, player->x)) show_message("Allocated.");
            return;
        }
    } else {
        apply_magic_for_level(item, player->depth, 0, 0);
    }
    if (item.tval >= first_missile && item.tval <= last_missile) item.number = missile_stack;
    drop_item_near(item, -1, player->y, player->x);
    show_message("Allocated.");
}
