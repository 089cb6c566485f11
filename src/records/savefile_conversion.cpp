/*
 * Brings what older savefiles stored into the form the game uses now, while a load is running.
 * Items are adjusted one at a time by steps that each test the file's revision or version, so one
 * item can pass through several of them. Quests of early files are thrown away and drawn afresh
 * from the player's answers, and options those files lack are asked for. Home stock is handled in
 * two halves: it is copied out of the old stores first and added to a home of the current town
 * later. A false result means that the load cannot go on.
 */
#include "records/savefile_conversion.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "data/artifact_file.h"
#include "data/ego_item_file.h"
#include "data/item_kind_file.h"
#include "object/item.h"
#include "player/player_record.h"
#include "world/stores.h"
#include "world/towns.h"
#include "object/item_names.h"
#include "object/item_value.h"
#include "object/magic_application.h"
#include "data/monster_race_file.h"
#include "data/quests.h"
#include "monster/race_selection.h"
#include "player/quest_file.h"
#include "records/savefile_stream.h"
#include "records/text_viewer.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/quit.h"
#include "terminal/rng.h"
#include "terminal/string_pool.h"
#include "terminal/terminal.h"

namespace {

// The ego-item whose activation older files did not store.
constexpr int EGO_OLD_ACTIVATED = 98;
constexpr uint8_t OLD_EGO_ACTIVATION = 59;
constexpr int16_t OLD_EGO_RECHARGE_BASE = 300;
// Feelings older files kept as inscriptions: the first ten words.
constexpr int OLD_FEELING_WORDS = 10;
// Items of this class are no longer kept.
constexpr uint8_t OLD_DROPPED_CLASS = 10;
constexpr uint8_t SV_OLD_TORCH = 1;
constexpr uint8_t SV_OLD_LANTERN = 2;

// Index 0 stands for no record, and a record without a name is an unused place in the table. The
// bound is tested before the record is touched, so any int from a file can be passed in.
template <typename Record>
bool names_a_record(const InfoArray<Record>& array, int index) {
    return index > 0 && static_cast<size_t>(index) < array.count && array.records[index].name != 0 &&
           array.name_of(array.records[index])[0] != '\0';
}

// Revision 18 and lower kept ego-items and artifacts by index and no price.
bool convert_indexed_item(Item& item, const OldItemBytes& old) {
    const ItemKind& kind = item_kinds.records[item.kind];
    item.cost = kind.cost;
    if (is_wearable_class(item)) {
        if (old.ego != 0) {
            if (!names_a_record(ego_item_kinds, old.ego)) return show_invalid_note("ego item", old.ego);
            const EgoItemKind& ego = ego_item_kinds.records[old.ego];
            apply_ego_flags(item, old.ego);
            if (ego.cost == 0) item.ident |= IDENT_WORTHLESS;
            if (old.ego == EGO_OLD_ACTIVATED) {
                item.activate = OLD_EGO_ACTIVATION;
                item.recharge_base = OLD_EGO_RECHARGE_BASE;
                item.recharge_dice = 0;
            }
        } else if (old.artifact != 0) {
            if (!names_a_record(artifacts, old.artifact)) return show_invalid_note("artifact", old.artifact);
            const ArtifactRecord& artifact = artifacts.records[old.artifact];
            item.pval = artifact.pval;
            item.ac = artifact.armour;
            item.dd = artifact.dice;
            item.ds = artifact.sides;
            item.wgt = artifact.weight;
            // The numbers above are overwritten by the record's, but flags are added, so those the
            // item already carries stay.
            item.flags1 |= artifact.flags[0];
            item.flags2 |= artifact.flags[1];
            item.flags3 |= artifact.flags[2];
            item.activate = static_cast<uint8_t>(ACTIVATE_FIXED_ARTIFACT + old.artifact);
            item.name = intern_string(artifacts.name_of(artifact));
            item.cost = artifact.cost;
            if (artifact.cost == 0) item.ident |= IDENT_WORTHLESS;
        } else if (item.name != 0) {
            item.activate = old.extra[1];
            item.flags3 |= ITEM3_INSTA_ART;
            // A stored pval and flags may be worth the most a price holds.
            const int64_t cost = int64_t{item_flags_value(item, item.pval)} + kind.cost;
            // The sum is made in 64 bits and cut: flags worth 2,147,483,000 on a kind costing
            // 1,000 would come to 2,147,484,000, and 2,147,483,647 is stored instead of a negative
            // price.
            item.cost = static_cast<int32_t>(std::min<int64_t>(cost, INT32_MAX));
        }
    }
    // This has to follow the branches above, which add flags: copied earlier, the known flags
    // would lack those of the ego-item or artifact.
    if (item.ident & IDENT_FULLY_KNOWN) {
        item.known_flags1 = item.flags1;
        item.known_flags2 = item.flags2;
        item.known_flags3 = item.flags3;
    }
    return true;
}

// Revision 0 kept a feeling as the item's inscription.
void take_feeling_from_inscription(Item& item) {
    if (item.inscription == 0) return;
    const char* text = interned_string_text(item.inscription);
    // The whole inscription has to equal the word, so a longer text that merely contains one stays
    // an inscription. The first match ends the search.
    for (int feeling = 1; feeling <= OLD_FEELING_WORDS; ++feeling) {
        const char* word = item_feeling_word(feeling);
        if (word == nullptr || std::strcmp(text, word) != 0) continue;
        item.feeling = static_cast<uint8_t>(feeling);
        item.inscription = 0;
        return;
    }
}

constexpr int EXTRA_QUEST_LIMIT = 50;
constexpr int FIRST_RANDOM_QUEST = 40;
constexpr int RACE_DRAWS = 100;
constexpr int QUESTION_ROW = 20;

void clear_conversion_rows() {
    for (int row = 14; row <= QUESTION_ROW; ++row) put_line("", row, 0);
}

// How many random quests to take: a decimal number of at most two digits,
// Escape or a negative number for none, asked again until below the limit.
int ask_extra_quests() {
    put_text("You can input yourself the number of quest you'd like to", 15, 5);
    put_text("perform next to two obligatory ones ( Oberon and the Serpent of Chaos )", 16, 5);
    put_text("In case you do not want any additional quest, just enter 0", 17, 5);
    for (;;) {
        char prompt[80];
        format_into(prompt, sizeof prompt, "Number of additional quest? (<%u) ", static_cast<unsigned>(EXTRA_QUEST_LIMIT));
        put_line(prompt, QUESTION_ROW, 2);
        char answer[4] = "20";
        place_cursor(QUESTION_ROW, 37);
        if (!edit_input_line(answer, 2)) return 0;
        // Text that is no number gives 0, and -5 is raised to 0; 50 is not below the limit and
        // asks again.
        const int count = std::max(std::atoi(answer), 0);
        if (count < EXTRA_QUEST_LIMIT) return count;
    }
}

// The quest's foe from the races fit for random quests; false when none of
// the draws found one deeper than the quest.
bool draw_old_quest_monster(QuestRecord& quest) {
    for (int tries = 0; tries < RACE_DRAWS; ++tries) {
        // The level asked for is 4 to 10 above the quest's: a quest at level 20 asks for 24 to 30.
        // The race picked need not be that deep, hence the test below.
        const int race_index = pick_monster_race(4 + quest.level + rng_below(7));
        if (race_index <= 0) continue;
        MonsterRace& race = monster_races.records[race_index];
        if (race.level <= quest.level) continue;
        quest.race = static_cast<int16_t>(race_index);
        // Only one of a unique exists, so the count is one. The mark goes into the shared race
        // table, not into the quest.
        if (race.flags[0] & MONSTER1_UNIQUE) {
            race.flags[0] |= MONSTER1_QUESTOR;
            quest.maximum_count = 1;
        } else {
            // At quest level 30 the bound is 30 / 3 + 6 = 16, which gives 5 to 20 monsters.
            quest.maximum_count = static_cast<int16_t>(5 + rng_below(quest.level / 3 + 6));
        }
        return true;
    }
    return false;
}

// Files before 2.2.0 kept no quests worth reading: they are all cleared and
// taken again as the player chooses.
void take_old_quests() {
    for (QuestRecord& quest : quest_records) {
        quest.status = quest.type = quest.level = quest.race = 0;
        quest.current_count = quest.maximum_count = 0;
    }
    const int extra = ask_extra_quests();
    // The loop above set the levels to zero, and draw_old_quest_monster reads them, so the quest
    // file has to be read between the two.
    read_quest_file(FIRST_RANDOM_QUEST);
    // The filter holds for all picks until it is taken off after the loop; left in place it would
    // limit later picks elsewhere.
    prepare_monster_selection(race_fits_random_quest, nullptr);
    // With 3 extra quests this runs over 42, 41 and 40; with none it starts at 39 and does
    // nothing.
    for (int index = FIRST_RANDOM_QUEST - 1 + extra; index >= FIRST_RANDOM_QUEST; --index) {
        QuestRecord* quest = quest_by_index(index);
        if (quest == nullptr) continue;
        quest->status = 1;
        if (!draw_old_quest_monster(*quest)) quest->status = 0;
    }
    prepare_monster_selection(nullptr, nullptr);
    take_fixed_quests();
}

enum class Answer { yes, no, abandon };

// A question with its explanation from row 14: 'y', 'n' or Escape, '*' at
// random, '?' the birth help, 'Q' quits and 'S' abandons the load.
Answer ask_old_option(std::initializer_list<const char*> lines, const char* question) {
    int row = 14;
    for (const char* line : lines) put_line(line, row++, 2);
    for (;;) {
        put_line(question, QUESTION_ROW, 2);
        const uint8_t key = read_menu_key();
        switch (key) {
        case 'y': return Answer::yes;
        case 'n':
        case key_escape: return Answer::no;
        case '*': return rng_below(2) == 0 ? Answer::yes : Answer::no;
        case '?':
            push_screen();
            browse_text_file("birth.txt", nullptr, 0, 0);
            pop_screen();
            break;
        case 'Q': quit_with_message(nullptr); break;
        case 'S': return Answer::abandon;
        default: ring_alert_bell(); break;
        }
    }
}

}  // namespace

bool convert_old_quests_and_options() {
    if (savefile_older_than(2, 2, 0)) {
        take_old_quests();
        clear_conversion_rows();
    }
    if (savefile_older_than(2, 2, 1)) {
        const Answer hard = ask_old_option({"Using 'hard quests' mode makes the random quests harder, because",
                                            "you have to kill all monsters at the same visit to the quest level.",
                                            "If you leave the level while some quest monsters are still alive,",
                                            "then all killed quest monsters are revived on your next visit",
                                            "to this level."},
                                           "Use 'Hard quests'? (y/n/*) ");
        clear_conversion_rows();
        if (hard == Answer::abandon) return false;
        option_byte(opt::ironman_hard_quests) = hard == Answer::yes ? 1 : 0;
    }
    if (savefile_older_than(2, 1, 2)) {
        const Answer wild = ask_old_option({"'Wilderness' mode enables the extended wilderness of Kestrune",
                                            "giving you a wilderness and several new towns to explore.",
                                            "Switching off 'wilderness' mode is recommended for slower computers,",
                                            "because the wilderness slows down the system a bit."},
                                           "Use 'wilderness'? (y/n/*) ");
        clear_conversion_rows();
        if (wild == Answer::abandon) return false;
        // The option means the opposite of the question: yes to the wilderness stores 0.
        option_byte(opt::vanilla_town) = wild == Answer::yes ? 0 : 1;
    }
    return true;
}

bool dropped_by_older_file(const Item& item) { return savefile_revision <= 14 && item.tval == OLD_DROPPED_CLASS; }

// The index conversion comes first, as it can replace the pval that the later steps move or scale.
// It is also the one step that can fail; the item may then be half changed and must not be used.
bool convert_older_item(Item& item, const OldItemBytes& old) {
    if (savefile_revision <= 18 && !convert_indexed_item(item, old)) return false;
    if (savefile_revision == 0) take_feeling_from_inscription(item);
    if (savefile_revision <= 24 && item.tval == TV_LITE) {
        // Torches and lanterns burnt their pval; the other lights shine by a flag.
        if (item.sval == SV_OLD_TORCH || item.sval == SV_OLD_LANTERN) {
            item.timeout = item.pval;
            item.pval = 0;
        } else {
            item.flags3 |= ITEM3_LITE;
        }
    }
    if (savefile_older_than(2, 2, 5) && item.tval == TV_ROD) {
        // One record stands for the whole stack, so values per rod become totals: three rods with
        // an old pval of 10 and a kind pval of 25 get timeout 30 and pval 75. The timeout is taken
        // first, as the next line overwrites the old pval.
        item.timeout = static_cast<int16_t>(item.pval * item.number);
        item.pval = static_cast<int16_t>(item_kinds.records[item.kind].pval * item.number);
    }
    return true;
}

std::vector<Item> take_old_home_items() {
    std::vector<Item> items;
    // Older stores name no building kind: no home can be told apart.
    if (savefile_revision < 21) return items;
    for (int t = 1; t < town_count; ++t)
        for (int s = 0; s < towns[t].store_count; ++s) {
            const StoreRecord& store = towns[t].stores[s];
            if (!store_is_home(store) || store.stock == nullptr) continue;
            // The items are copied, so the list stays good when the stores are emptied or made
            // anew.
            items.insert(items.end(), store.stock, store.stock + store.stock_count);
        }
    return items;
}

void put_old_home_items(const std::vector<Item>& items) {
    if (items.empty() || player->town_index < 1 || player->town_index >= town_count) return;
    TownRecord& town = towns[player->town_index];
    StoreRecord* home = nullptr;
    for (int s = 0; s < town.store_count && home == nullptr; ++s)
        if (store_is_home(town.stores[s])) home = &town.stores[s];
    if (home == nullptr) return;
    // home_add_item gets no store, so the target is handed over through current_store, which is
    // put back after the loop.
    StoreRecord* const was_current = current_store;
    int16_t virtues[virtue_slot_count];
    std::copy(std::begin(player->virtue_values), std::end(player->virtue_values), virtues);
    current_store = home;
    attach_store_stock(*home);
    for (const Item& item : items) home_add_item(item);
    current_store = was_current;
    std::copy(std::begin(virtues), std::end(virtues), player->virtue_values);
}
