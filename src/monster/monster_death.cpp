/*
 * Turns a dying monster into its consequences: quest progress, a staircase, remains, drops and
 * possibly the won game. resolve_monster_kill runs the steps while the monster is still in the
 * list. advance_quest comes first, since its outcome decides whether a staircase appears, whether
 * remains are left out and whether a reward is added. Carried items, special drops and random loot
 * follow. The loot step changes the shared object_level, which is set back to base_level
 * afterwards. Removing the monster and raising its kill counts are left to the caller.
 */
#include "monster/monster_death.h"

#include <cstring>
#include <string>

#include "data/artifact_file.h"
#include "data/item_kind_file.h"
#include "data/quests.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "level/field_actions.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_changes.h"
#include "level/level_gen.h"
#include "monster/monster_list.h"
#include "monster/monster_reactions.h"
#include "monster/monster_visibility.h"
#include "monster/summoning.h"
#include "object/artifact_activation.h"
#include "object/item.h"
#include "object/item_knowledge.h"
#include "object/item_placement.h"
#include "object/magic_application.h"
#include "object/pack.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "records/notes_file.h"
#include "terminal/format.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "terminal/string_pool.h"
#include "world/level_quests.h"

namespace {

constexpr int corpse_field_kind = 4;
constexpr int skeleton_field_kind = 5;
constexpr int sword_class = 23;
constexpr int blade_of_chaos = 30;
constexpr int shirt_class = 36;
constexpr int summon_new_warrior = 41;
constexpr int summon_divided_horror = 49;

// A case-sensitive match anywhere in the name, so the commas and spaces in the tables below are
// part of what must match.
bool named(const MonsterRace& race, const char* part) {
    return std::strstr(monster_races.name_of(race), part) != nullptr;
}

bool is_pet(const MonsterRecord& monster) { return (monster.status & STATUS_PET) != 0; }
bool is_friendly(const MonsterRecord& monster) { return (monster.status & STATUS_FRIENDLY) != 0; }

// Terrain where remains may lie.
bool takes_remains(int feature) {
    return feature == FEAT_FLOOR || terrain_is_open_ground(feature) ||
           (feature >= FEAT_GRASS && feature <= FEAT_IRONWOOD) ||
           (feature >= FEAT_HIGH_GROUND_FIRST && feature <= FEAT_SHALLOW_SWAMP);
}

// Where the magical staircase may not stand.
bool refuses_stairs(int y, int x) {
    const GridCell& cell = grid_at(y, x);
    const int f = cell.feature;
    // A grid holding an object is refused as well, so the staircase never replaces the ground
    // under an item.
    return terrain_is_permanent(f) || f == FEAT_UP_STAIRS || f == FEAT_DOWN_STAIRS ||
           (f >= FEAT_BOULDER_PILE && f <= FEAT_ASH_CONE) || terrain_is_pattern(f) || cell.object_head != 0;
}

void complete_quest(QuestRecord& quest) {
    quest.status = 2;
    if ((quest.flags & 0x01) == 0) show_message("You just completed your quest!");
}

// The quest this kill may advance: the current one, else the last fitting one.
QuestRecord* quest_for_kill(const MonsterRecord& monster) {
    // The current quest is returned without checking its status or race; advance_quest tests the
    // status again, and for types 1 and 7 the race.
    if (player->quest_index != 0) return quest_by_index(player->quest_index);
    // Searching downwards makes the highest index win when several quests fit. Entry 0 is not
    // considered.
    for (int i = static_cast<int>(quest_records.size()) - 1; i >= 1; --i) {
        QuestRecord& quest = quest_records[static_cast<size_t>(i)];
        if (quest.status != 1 || (quest.flags & 0x02) != 0) continue;
        // Type 2 is the one type that can advance at a depth other than its own.
        if (quest.level != player->depth && quest.type != 2) continue;
        if (quest.type == 5 || quest.type == 6) return &quest;
        if ((quest.type == 1 || quest.type == 2 || quest.type == 7) && quest.race == monster.race) return &quest;
    }
    return nullptr;
}

struct QuestOutcome {
    bool staircase = false;
    bool random_finished = false;
};

QuestOutcome advance_quest(int index, const MonsterRecord& monster) {
    QuestOutcome outcome;
    QuestRecord* quest = quest_for_kill(monster);
    if (quest == nullptr || quest->status != 1) return outcome;
    const bool clone = (monster.status & STATUS_CLONE) != 0;
    switch (quest->type) {
    case 1:
    case 7:
        // Clones do not count, so copies of the target cannot fill the quota.
        if (quest->race != monster.race || clone) break;
        // With a maximum of 5, the first four kills leave here and the fifth goes on to complete
        // the quest.
        if (++quest->current_count < quest->maximum_count) break;
        quest->status = 2;
        // Only a quest found by the search earns a staircase, not one the player is inside through
        // quest_index.
        if (player->quest_index == 0) outcome.staircase = true;
        if (option_on(opt::auto_notes) && quest->race >= 0 && static_cast<size_t>(quest->race) < monster_races.count) {
            char note[128];
            format_into(note, sizeof note, "Finished quest: %d %s", quest->maximum_count,
                        monster_races.name_of(monster_races.records[quest->race]));
            add_note(note, 'Q');
        }
        if ((quest->flags & 0x01) == 0) show_message("You just completed your quest!");
        {
            // The position in quest_records serves as the quest's number, so the pointer must
            // point into that array. Entries 8 and 9 go straight on to status 4.
            const int number = static_cast<int>(quest - quest_records.data());
            if (number == 8 || number == 9) quest->status = 4;
        }
        if (quest->type == 7) {
            quest->status = 4;
            outcome.random_finished = true;
        }
        break;
    case 2:
        if (++quest->current_count >= quest->maximum_count) {
            complete_quest(*quest);
            quest->current_count = 0;
        }
        break;
    case 5:
        // Kills of any race count towards this total, unlike types 1 and 7.
        if (++quest->current_count >= quest->monster_count) {
            complete_quest(*quest);
            quest->current_count = 0;
        }
        break;
    case 6: {
        // The dying monster is still in the list, so it is skipped by index. Free slots (race 0),
        // pets and friendly monsters do not hold the quest open; it ends when no other monster is
        // left.
        int left = 0;
        for (int i = 1; i < monster_top; ++i) {
            const MonsterRecord& other = monster_list[i];
            if (i == index || other.race == 0 || is_pet(other) || is_friendly(other)) continue;
            ++left;
        }
        if (left == 0) {
            if (quest->flags & 0x01) quest->status = 4;
            else complete_quest(*quest);
        }
        break;
    }
    default:
        break;
    }
    return outcome;
}

// The nearest grid of the level that takes the staircase; false when no
// grid does.
bool nearest_stair_grid(int& y, int& x) {
    // The best grid is kept apart from y and x because they stay the origin of every distance
    // until the scan ends. The upper bounds are exclusive, and on equal distances the first grid
    // in row order wins. On failure y and x are unchanged.
    int best = -1, best_y = 0, best_x = 0;
    for (int ny = level_min_y; ny < level_max_y; ++ny)
        for (int nx = level_min_x; nx < level_max_x; ++nx) {
            if (refuses_stairs(ny, nx)) continue;
            const int d = grid_distance(y, x, ny, nx);
            if (best >= 0 && d >= best) continue;
            best = d, best_y = ny, best_x = nx;
        }
    if (best < 0) return false;
    y = best_y, x = best_x;
    return true;
}

void place_magic_staircase(int y, int x) {
    // The starting grid is kept because the walk overwrites y and x; the fallback search must
    // measure from where the monster died, not from where the walk ended.
    const int ky = y, kx = x;
    // Up to 100 random steps of one grid each. If the first grid already accepts stairs, no step
    // is taken.
    for (int moves = 0; moves < 100 && refuses_stairs(y, x); ++moves) {
        int ny = y, nx = x;
        random_grid_near(ny, nx, y, x, 1);
        y = ny;
        x = nx;
    }
    // A walk that found no ground leaves the search to the nearest.
    if (refuses_stairs(y, x)) {
        y = ky, x = kx;
        if (!nearest_stair_grid(y, x)) return;
    }
    show_message("A magical staircase appears...");
    set_grid_feature(y, x, FEAT_DOWN_STAIRS);
    player->update |= UPDATE_VIEW | UPDATE_MONSTERS | UPDATE_FLOW;
}

bool leave_remains(const MonsterRecord& monster, const MonsterRace& race) {
    const bool corpse = (race.flags[8] & MONSTER9_DROP_CORPSE) != 0;
    const bool skeleton = (race.flags[8] & MONSTER9_DROP_SKELETON) != 0;
    if (!corpse && !skeleton) return false;
    int kind = corpse ? corpse_field_kind : skeleton_field_kind;
    if (corpse && skeleton) {
        // With 100 maximum hit points, -26 or lower is mangled and -25 is not. A mangled body
        // leaves a corpse one time in three, otherwise two in three; the rest are skeletons.
        const bool mangled = monster.hp < -monster.max_hp / 4;
        kind = rng_below(3) < (mangled ? 1 : 2) ? corpse_field_kind : skeleton_field_kind;
    }
    if (!takes_remains(grid_at(monster.y, monster.x).feature)) return false;
    if (field_place(monster.y, monster.x, kind) == 0) return false;
    FieldCorpseRace race_index = monster.race;
    // Hands the new field its race. It has to follow the placement directly, while
    // field_newest_link still refers to that field.
    field_run_slot(field_newest_link, FIELD_SLOT_INIT, &race_index);
    return true;
}

bool drop_new_kind(int tval, int sval, Item& item) {
    const int16_t kind = find_kind(tval, sval);
    // Kind 0 means no such kind exists: the item stays blank and the callers drop nothing.
    if (kind == 0) return false;
    init_item_from_kind(item, kind);
    return true;
}

void drop_stormbringer(int y, int x) {
    Item sword{};
    if (!drop_new_kind(sword_class, blade_of_chaos, sword)) return;
    sword.name = intern_string("'Stormbringer'");
    sword.to_h = 16;
    sword.to_d = 16;
    sword.dd = 6;
    sword.ds = 6;
    sword.pval = 2;
    sword.ident |= IDENT_CURSED;
    sword.flags1 |= ITEM1_STR | ITEM1_CON | ITEM1_VAMPIRIC;
    sword.flags2 |= ITEM2_FREE_ACT | ITEM2_HOLD_LIFE | ITEM2_RES_CONF | ITEM2_RES_NETHER | ITEM2_RES_NEXUS | ITEM2_RES_CHAOS;
    sword.flags3 |= ITEM3_NO_TELE | ITEM3_IGNORE_ACID | ITEM3_IGNORE_ELEC | ITEM3_IGNORE_FIRE | ITEM3_IGNORE_COLD |
                    ITEM3_LIGHT_CURSE | ITEM3_HEAVY_CURSE;
    // Two independent even rolls: a quarter of the swords get both flags, a quarter neither.
    if (rng_below(2) == 0) sword.flags3 |= ITEM3_DRAIN_EXP;
    if (rng_below(2) == 0) sword.flags3 |= ITEM3_AGGRAVATE;
    drop_item_near(sword, -1, y, x);
}

void summon_kin(const MonsterRecord& monster, int y, int x, int type, const char* seen_text) {
    // The newcomers take the dead monster's side: its pet and friendly states are passed on, and a
    // pet's kin are summoned with -1 in place of 0.
    const int summoner = is_pet(monster) ? -1 : 0;
    if (summon_monster_near(summoner, y, x, 100, type, false, is_friendly(monster), is_pet(monster)) &&
        grid_visible_to_player(y, x))
        show_message(seen_text);
}

void summon_new_warriors(const MonsterRecord& monster, int y, int x) {
    // Nine deaths in ten go on to look for a grid. The search tries up to 100 grids within 20,
    // leaving out the outermost rows and columns and wall-like terrain. The first fitting grid
    // ends it, whether or not the summoning succeeds.
    if (rng_below(10) == 0) return;
    for (int tries = 0; tries < 100; ++tries) {
        int wy = y, wx = x;
        random_grid_near(wy, wx, y, x, 20);
        if (wy <= level_min_y || wy >= level_max_y - 1 || wx <= level_min_x || wx >= level_max_x - 1) continue;
        if (terrain_is_wall_like(grid_at(wy, wx).feature)) continue;
        summon_kin(monster, wy, wx, summon_new_warrior, "A new warrior steps forth!");
        return;
    }
}

void make_artifact_at_chance(int artifact, int chance, int y, int x) {
    if (artifact < 0 || static_cast<size_t>(artifact) >= artifacts.count) return;
    // The roll is 1 to 99 and must be below the chance, so a chance of 50 succeeds on 49 rolls of
    // 99. A wizard passes regardless.
    if (1 + rng_below(99) >= chance && !player->wizard) return;
    // The spawn marks it made, and only when it made the object.
    if (artifacts.records[artifact].created) return;
    spawn_fixed_artifact(artifact, y, x);
}

void drop_chosen(const MonsterRace& race, int y, int x) {
    // Handled before the table: both artifacts are requested without a chance roll, and the shirt
    // comes as well.
    if (named(race, "Morgoth")) {
        spawn_fixed_artifact(111, y, x);
        spawn_fixed_artifact(34, y, x);
        drop_kill_shirt("Morgoth", y, x);
        return;
    }
    struct Chosen {
        const char* name;
        int rare_artifact;  // with chance 1 in 3, at rare_chance; -1 none
        int rare_chance;
        int artifact;
        int chance;
    };
    static constexpr Chosen table[] = {
        {"Oberon,", 3, 33, 42, 50},   {"Barimen", -1, 0, 3, 20},    {"Sauron,", -1, 0, 13, 25},
        {"Brand, ", 84, 33, 126, 25}, {"Corwin,", 55, 33, 72, 33},  {"Saruman of", -1, 0, 2, 20},
        {"Fiona the", -1, 0, 70, 50}, {"Julian, ", -1, 0, 23, 45},  {"Klings", -1, 0, 98, 40},
        {"Groo", -1, 0, 81, 75},      {"Hagen,", -1, 0, 99, 66},    {"Caine,", -1, 0, 65, 50},
    };
    for (const Chosen& entry : table) {
        if (!named(race, entry.name)) continue;
        // The rare artifact replaces the usual one rather than adding to it. In the first row, one
        // death in three tries artifact 3 at chance 33, and the others try artifact 42 at chance
        // 50.
        if (entry.rare_artifact >= 0 && rng_below(3) == 0)
            make_artifact_at_chance(entry.rare_artifact, entry.rare_chance, y, x);
        else
            make_artifact_at_chance(entry.artifact, entry.chance, y, x);
        return;
    }
}

void special_drops(int index, const MonsterRecord& monster, const MonsterRace& race, bool explode_allowed) {
    const int y = monster.y, x = monster.x;
    // The first matching name decides and the rest are skipped, so drop_chosen is reached only by
    // a flagged race that none of the names above matched.
    if (named(race, "Stormbringer")) {
        drop_stormbringer(y, x);
    } else if (named(race, "of the Dawn")) {
        summon_new_warriors(monster, y, x);
    } else if (named(race, "ink horror")) {
        bool divided = false;
        const int summoner = is_pet(monster) ? -1 : 0;
        // Two separate summons, but one message even if both succeed.
        for (int i = 0; i < 2; ++i)
            if (summon_monster_near(summoner, y, x, 100, summon_divided_horror, false, is_friendly(monster),
                                    is_pet(monster)))
                divided = true;
        if (divided && grid_visible_to_player(y, x)) show_message("The Pink horror divides!");
    } else if (named(race, "Unmaker")) {
        if (explode_allowed) cast_projection(index, 6, y, x, 100, GF_CHAOS, PF_GRID | PF_ITEM | PF_CREATURES);
    } else if (named(race, "Bloodletter")) {
        Item blade{};
        if (rng_below(100) < 14 && drop_new_kind(sword_class, blade_of_chaos, blade)) {
            apply_magic_for_level(blade, object_level, 0, 0);
            drop_item_near(blade, -1, y, x);
        }
    } else if (named(race, "Greater hell-beast")) {
        // Only while no kill of this race has been recorded; damage_monster raises the count after
        // this runs.
        if (race.lore_kills == 0) drop_kill_shirt("the GHB", y, x);
    } else if (named(race, "Cthulhu,")) {
        drop_kill_shirt("Cthulhu", y, x);
    } else if (named(race, "Gandalf")) {
        drop_kill_shirt("Gandalf", y, x);
    } else if (race.flags[0] & MONSTER1_DROP_CHOSEN) {
        drop_chosen(race, y, x);
    }
}

int drop_count(const MonsterRecord& monster, const MonsterRace& race) {
    // Clones drop no random loot, so a monster that multiplies cannot be farmed for treasure.
    if (monster.status & STATUS_CLONE) return 0;
    const uint32_t f = race.flags[0];
    int n = 0;
    // The flags add up rather than exclude each other: DROP_90 with DROP_2D2 gives 2 to 5 drops.
    if ((f & MONSTER1_DROP_60) && rng_below(100) < 60) ++n;
    if ((f & MONSTER1_DROP_90) && rng_below(100) < 90) ++n;
    if (f & MONSTER1_DROP_1D2) n += dice_sum(1, 2);
    if (f & MONSTER1_DROP_2D2) n += dice_sum(2, 2);
    if (f & MONSTER1_DROP_3D2) n += dice_sum(3, 2);
    if (f & MONSTER1_DROP_4D2) n += dice_sum(4, 2);
    return n;
}

void drop_loot(int index, const MonsterRecord& monster, const MonsterRace& race, int coin, bool seen) {
    const int count = drop_count(monster, race);
    // Loot is made at the average of depth and race level, rounded down: depth 20 and level 31
    // give 25.
    object_level = static_cast<int16_t>((player->depth + race.level) / 2);
    int objects = 0, golds = 0;
    const uint32_t f = race.flags[0];
    for (int i = 0; i < count; ++i) {
        Item item{};
        // ONLY_GOLD wins if both restrictions are set; with neither, each drop is gold half the
        // time.
        const bool gold = (f & MONSTER1_ONLY_GOLD) || (!(f & MONSTER1_ONLY_ITEM) && rng_below(2) == 0);
        if (gold) {
            // A drop that fails to be made is lost, not retried, and is not counted in what the
            // player learns.
            if (!make_gold_item(item, coin)) continue;
            ++golds;
        } else {
            const int goodness = ((f & MONSTER1_DROP_GOOD) ? 15 : 0) + ((f & MONSTER1_DROP_GREAT) ? 15 : 0);
            if (!make_random_item(item, goodness, race.drop_shares.data())) continue;
            if (option_on(opt::inscribe_unique) && (f & MONSTER1_UNIQUE))
                item.name = intern_string(monster_races.name_of(race));
            ++objects;
        }
        drop_item_near(item, -1, monster.y, monster.x);
    }
    if (seen && (objects || golds)) learn_race_drops(index, objects, golds);
}

}  // namespace

int coin_kind_for_race(const MonsterRace& race) {
    // Either symbol being '$' is enough. Any other race gets 0, which drop_loot passes on as no
    // particular coin.
    if (race.display_symbol != '$' && race.default_symbol != '$') return 0;
    struct Coin {
        const char* name;
        int kind;
    };
    // Each metal appears twice because matching is case-sensitive: in lower case inside a name,
    // and capitalised for a name that begins with it.
    static constexpr Coin coins[] = {
        {" copper ", 2}, {" silver ", 5}, {" gold ", 10}, {" mithril ", 16}, {" adamantite ", 17},
        {"Copper ", 2},  {"Silver ", 5},  {"Gold ", 10},  {"Mithril ", 16},  {"Adamantite ", 17},
    };
    for (const Coin& coin : coins)
        if (named(race, coin.name)) return coin.kind;
    return 0;
}

void drop_kill_shirt(const char* foe, int y, int x) {
    Item shirt{};
    if (!drop_new_kind(shirt_class, 0, shirt)) return;
    char name[160];
    format_into(name, sizeof name, "'I killed %s and all I got was this lousy T-shirt!'", foe);
    shirt.name = intern_string(name);
    shirt.flags3 |= ITEM3_IGNORE_ACID | ITEM3_IGNORE_ELEC | ITEM3_IGNORE_FIRE | ITEM3_IGNORE_COLD;
    drop_item_near(shirt, -1, y, x);
}

bool resolve_monster_kill(int index, bool explode_allowed) {
    MonsterRecord& monster = monster_list[index];
    const MonsterRace& race = monster_races.records[monster.race];
    // A unique counts as seen even when invisible, so its drops are still learned.
    const bool seen = monster.visible || (race.flags[0] & MONSTER1_UNIQUE);
    const int coin = coin_kind_for_race(race);
    // The light this monster shed ends with it, so the monster-lit grids must be worked out again.
    if (race.flags[6] & (MONSTER7_LITE_1 | MONSTER7_LITE_2)) player->update |= UPDATE_MONSTER_LIGHTS;

    const QuestOutcome quest = advance_quest(index, monster);
    // Placed before anything is dropped, since grids holding objects refuse stairs and the loot
    // would push the staircase away.
    if (quest.staircase) place_magic_staircase(monster.y, monster.x);

    bool remains = false;
    // Uniques always try to leave remains, others half the time.
    if (((race.flags[0] & MONSTER1_UNIQUE) || rng_below(2) == 0) && !quest.random_finished)
        remains = leave_remains(monster, race);

    drop_monster_items(monster);
    if (!(monster.status & STATUS_CLONE)) special_drops(index, monster, race, explode_allowed);
    drop_loot(index, monster, race, coin, seen);

    if (quest.random_finished) {
        Item reward{};
        // A total of 20 or less always gives the better 30. With a total of 40, half the rolls
        // exceed 19 and give 15.
        const int goodness = rng_below(random_quest_total()) > 19 ? 15 : 30;
        if (make_random_item(reward, goodness, item_theme.data())) drop_item_near(reward, -1, monster.y, monster.x);
    }
    // Undoes the average set by drop_loot, so later object creation uses the level's own value
    // again.
    object_level = base_level;

    if ((race.flags[0] & MONSTER1_QUESTOR) && named(race, "Serpent of Chaos")) {
        player->has_won = 1;
        player->redraw |= REDRAW_TITLE;
        show_message("*** CONGRATULATIONS ***");
        show_message("You have won the game!");
        show_message("You may retire (commit suicide) when you are ready.");
    }
    return remains;
}
