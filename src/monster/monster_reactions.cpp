/*
 * Turns a hit into a line of text or a change of allegiance, and answers whom a monster fights,
 * what terrain it can enter and what it leaves behind. Allegiance is two bits in the record's
 * status, and hostile means that both are clear; the setters and the anger functions work on
 * nothing else. The pain line depends on the race's letter, which picks a group, and on the share
 * of hit points left, which picks a line in it. Allied anger walks monster_list from index 1, and
 * dropping follows a monster's chain of items through item_list.
 */
#include "monster/monster_reactions.h"

#include <array>
#include <cctype>
#include <cstring>
#include <string>

#include "data/monster_race_file.h"
#include "level/grid.h"
#include "monster/monster_list.h"
#include "monster/monster_names.h"
#include "monster/race_selection.h"
#include "object/item.h"
#include "object/item_placement.h"
#include "player/virtues.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

namespace {

// Pain lines by the share of hit points left: above 95, 76.., 51.., 36..,
// 21.., 11.. and the rest.
using PainLines = std::array<const char*, 7>;

// A line is itself the format string of the message, with the monster's name as the one argument,
// so it must hold exactly one "%^s" and no other conversion.
struct PainGroup {
    const char* symbols;  // null for every other letter
    PainLines lines;
};

// Tested in this order; the fourth group also takes every symbol that is
// not a letter and no earlier group took.
constexpr int non_letter_group = 3;
// The entry with null symbols must stay last, because the search leaves out the last entry and so
// never hands a null to strchr. A group inserted among the first four shifts the index that
// non_letter_group names.
constexpr std::array<PainGroup, 14> pain_groups = {{
    {",ejmvwQ", {"%^s barely notices.", "%^s flinches.", "%^s squelches.", "%^s quivers in pain.",
                 "%^s writhes about.", "%^s writhes in agony.", "%^s jerks limply."}},
    {"l~", {"%^s barely notices.", "%^s flinches.", "%^s hesitates.", "%^s quivers in pain.", "%^s writhes about.",
            "%^s writhes in agony.", "%^s jerks limply."}},
    {"g#+<>", {"%^s ignores the attack.", "%^s shrugs off the attack.", "%^s roars thunderously.", "%^s rumbles.",
               "%^s grunts.", "%^s hesitates.", "%^s crumples."}},
    {"JMR", {"%^s barely notices.", "%^s hisses.", "%^s rears up in anger.", "%^s hisses furiously.",
             "%^s writhes about.", "%^s writhes in agony.", "%^s jerks limply."}},
    {"f", {"%^s shrugs off the attack.", "%^s roars.", "%^s growls angrily.", "%^s hisses with pain.",
           "%^s mewls in pain.", "%^s hisses in agony.", "%^s mewls pitifully."}},
    {"acFIKS", {"%^s ignores the attack.", "%^s chitters.", "%^s scuttles about.", "%^s twitters.",
                "%^s jerks in pain.", "%^s jerks in agony.", "%^s twitches."}},
    {"B", {"%^s chirps.", "%^s twitters.", "%^s squawks.", "%^s chatters.", "%^s jeers.", "%^s flutters about.",
           "%^s squeaks."}},
    {"duDLUW", {"%^s ignores the attack.", "%^s flinches.", "%^s hisses in pain.", "%^s snarls with pain.",
                "%^s roars with pain.", "%^s gasps.", "%^s snarls feebly."}},
    {"s", {"%^s ignores the attack.", "%^s shrugs off the attack.", "%^s rattles.", "%^s stumbles.",
           "%^s rattles.", "%^s staggers.", "%^s clatters."}},
    {"z", {"%^s ignores the attack.", "%^s shrugs off the attack.", "%^s groans.", "%^s moans.", "%^s hesitates.",
           "%^s grunts.", "%^s staggers."}},
    {"G", {"%^s ignores the attack.", "%^s shrugs off the attack.", "%^s moans.", "%^s wails.", "%^s howls.",
           "%^s moans softly.", "%^s sighs."}},
    {"CZ", {"%^s shrugs off the attack.", "%^s snarls with pain.", "%^s yelps in pain.", "%^s howls in pain.",
            "%^s howls in agony.", "%^s writhes in agony.", "%^s yelps feebly."}},
    {"Xbiqrt", {"%^s ignores the attack.", "%^s grunts with pain.", "%^s squeals in pain.", "%^s shrieks in pain.",
                "%^s shrieks in agony.", "%^s writhes in agony.", "%^s cries out feebly."}},
    {nullptr, {"%^s shrugs off the attack.", "%^s grunts with pain.", "%^s cries out in pain.",
               "%^s screams in pain.", "%^s screams in agony.", "%^s writhes in agony.", "%^s cries out feebly."}},
}};

// A letter that no entry lists, such as 'p', runs through to the last group. A digit such as '5'
// stops at index 3, the "JMR" group, while '~' is taken earlier by "l~".
const PainGroup& pain_group_of(char symbol) {
    // isalpha is undefined for negative values, which a plain char can hold, hence the cast.
    const bool letter = std::isalpha(static_cast<unsigned char>(symbol)) != 0;
    for (size_t i = 0; i + 1 < pain_groups.size(); ++i) {
        // strchr also finds the terminating zero, so without the first test a zero symbol would
        // match the very first group.
        if (symbol != '\0' && std::strchr(pain_groups[i].symbols, symbol) != nullptr) return pain_groups[i];
        if (static_cast<int>(i) == non_letter_group && !letter) return pain_groups[i];
    }
    return pain_groups.back();
}

// The bounds are strict: 95 already falls in band 1, and 10 or less in band 6. The result indexes
// PainLines, so it must stay within 0 to 6.
size_t pain_band(long percent) {
    if (percent > 95) return 0;
    if (percent > 75) return 1;
    if (percent > 50) return 2;
    if (percent > 35) return 3;
    if (percent > 20) return 4;
    if (percent > 10) return 5;
    return 6;
}

bool is_ally(const MonsterRecord& monster) { return (monster.status & (STATUS_PET | STATUS_FRIENDLY)) != 0; }

void show_angry(const MonsterRecord& monster) {
    std::string name;
    describe_monster(name, monster, 0);
    show_message_formatted("%^s gets angry!", name.c_str());
}

}  // namespace

// A dead index or an unknown race gives no message. Zero damage is answered before the division
// below, which could otherwise divide by zero.
void show_monster_pain_message(int index, int damage) {
    if (!monster_is_live(index)) return;
    const MonsterRecord& monster = monster_list[index];
    const MonsterRace* race = monster_race_or_null(monster.race);
    if (race == nullptr) return;
    std::string name;
    describe_monster(name, monster, 0);
    if (damage == 0) {
        show_message_formatted("%^s is unharmed.", name.c_str());
        return;
    }
    const long hp = monster.hp;
    // hp was already lowered, so hp + damage is what the monster had before the blow. With 30 left
    // after losing 10 this is 3000 / 40 = 75, which is not above 75 and gives band 2, the third
    // line.
    const long percent = 100 * hp / (hp + damage);
    const PainGroup& group = pain_group_of(static_cast<char>(race->default_symbol));
    show_message_formatted(group.lines[pain_band(percent)], name.c_str());
}

// Setting one bit leaves the other alone, so a monster can carry both; make_monster_hostile clears
// the two together.
void make_monster_pet(MonsterRecord& monster) { monster.status |= STATUS_PET; }
void make_monster_friendly(MonsterRecord& monster) { monster.status |= STATUS_FRIENDLY; }
void make_monster_hostile(MonsterRecord& monster) { monster.status &= ~(STATUS_PET | STATUS_FRIENDLY); }
bool monster_is_hostile(const MonsterRecord& monster) { return !is_ally(monster); }

// A monster with fear left turns hostile without the message. One that is no ally returns early,
// so repeated hits change the virtues once.
void anger_monster(MonsterRecord& monster) {
    if (!is_ally(monster)) return;
    if (monster.fear == 0) show_angry(monster);
    make_monster_hostile(monster);
    adjust_virtue(VIRTUE_INDIVIDUALISM, 1);
    adjust_virtue(VIRTUE_HONOR, -1);
}

// The attacked monster is not left out of the walk: if it is visible and still an ally, it turns
// as a member of its own race.
void anger_allied_monsters(const MonsterRecord& attacked) {
    if (!is_ally(attacked)) return;
    const int16_t attacked_race = attacked.race;
    for (int i = 1; i < monster_top; ++i) {
        MonsterRecord& monster = monster_list[i];
        if (monster.race == 0 || !monster.visible || !is_ally(monster)) continue;
        // A roll at or above the chance spares the monster. At 100 no roll below 100 does, so the
        // same race always turns; at 60, rolls of 60 and up leave it an ally.
        const int chance = monster.race == attacked_race ? 100 : 60;
        if (rng_below(100) >= chance) continue;
        show_angry(monster);
        make_monster_hostile(monster);
        adjust_virtue(VIRTUE_HONOR, 1);
    }
}

// Good against evil is tested before allegiance, so two pets of opposite alignment are enemies.
// Otherwise one ally and one non-ally are enemies, and an unknown race on either side gives false.
bool monsters_are_enemies(const MonsterRecord& a, const MonsterRecord& b) {
    const MonsterRace* ra = monster_race_or_null(a.race);
    const MonsterRace* rb = monster_race_or_null(b.race);
    if (ra == nullptr || rb == nullptr) return false;
    const uint32_t fa = ra->flags[2];
    const uint32_t fb = rb->flags[2];
    if ((fa & MONSTER3_EVIL) && (fb & MONSTER3_GOOD)) return true;
    if ((fa & MONSTER3_GOOD) && (fb & MONSTER3_EVIL)) return true;
    return is_ally(a) != is_ally(b);
}

bool race_is_living(const MonsterRace& race) {
    return (race.flags[2] & (MONSTER3_UNDEAD | MONSTER3_DEMON | MONSTER3_NONLIVING)) == 0;
}

// Water is settled first because swimming races are allowed there, while the aquatic test that
// follows bars them from other terrain. Flying does not help over open sea, nor does it let a race
// with a fire aura into shallow water.
bool monster_can_cross_terrain(int terrain, const MonsterRace& race) {
    const uint32_t f2 = race.flags[1];
    const uint32_t f3 = race.flags[2];
    const uint32_t f7 = race.flags[6];
    const bool flies = (f7 & MONSTER7_CAN_FLY) != 0;
    switch (terrain) {
        case FEAT_OPEN_SEA: return (race.flags[7] & MONSTER8_WILD_OCEAN) != 0;
        case FEAT_DEEP_WATER: return (f7 & (MONSTER7_AQUATIC | MONSTER7_CAN_SWIM | MONSTER7_CAN_FLY)) != 0;
        case FEAT_SHALLOW_WATER: return (f2 & MONSTER2_AURA_FIRE) == 0;
        default: break;
    }
    // An aquatic race that cannot fly stops here even with an immunity, so being immune to fire
    // does not let it into lava.
    if ((f7 & MONSTER7_AQUATIC) && !flies) return false;
    switch (terrain) {
        case FEAT_DEEP_LAVA:
        case FEAT_SHALLOW_LAVA: return (f3 & MONSTER3_IM_FIRE) || flies;
        case FEAT_DEEP_ACID:
        case FEAT_SHALLOW_ACID: return (f3 & MONSTER3_IM_ACID) || flies;
        case FEAT_DEEP_SWAMP:
        case FEAT_SHALLOW_SWAMP: return (f3 & MONSTER3_IM_POIS) || flies;
        default: return true;
    }
}

// The chain ends at an index of 0 or less, or at one outside the item list.
void drop_monster_items(MonsterRecord& monster) {
    for (int16_t index = monster.carried; index > 0 && index < item_list_capacity;) {
        Item& carried = item_list[index];
        carried.held_by = 0;
        // The link has to be read before delete_item gives up the slot it is stored in.
        const int16_t next = carried.next_item;
        Item copy;
        // The item is dropped from a copy, since its slot is deleted first; held_by was cleared
        // before copying, so the copy belongs to no monster.
        copy_item(copy, carried);
        delete_item(index);
        drop_item_near(copy, -1, monster.y, monster.x);
        index = next;
    }
    monster.carried = 0;
}
