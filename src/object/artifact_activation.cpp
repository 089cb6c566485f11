#include "object/artifact_activation.h"

#include "data/artifact_file.h"
#include "data/item_kind_file.h"
#include "object/item_knowledge.h"
#include "object/item_placement.h"
#include "object/magic_application.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "terminal/rng.h"
#include "terminal/string_pool.h"

const std::array<ActivationRecharge, ACTIVATION_RECHARGE_ROWS> activation_recharge = {{
    {0, 0},
    {10, 0},  // 1 SUNLIGHT
    {2, 0},  // 2 BO_MISS_1
    {4, 4},  // 3 BA_POIS_1
    {6, 6},  // 4 BO_ELEC_1
    {5, 5},  // 5 BO_ACID_1
    {7, 7},  // 6 BO_COLD_1
    {8, 8},  // 7 BO_FIRE_1
    {400, 0},  // 8 BA_COLD_1
    {400, 0},  // 9 BA_FIRE_1
    {100, 50},  // 10 DRAIN_1
    {300, 0},  // 11 BA_COLD_2
    {500, 0},  // 12 BA_ELEC_2
    {100, 100},  // 13 DRAIN_2
    {400, 0},  // 14 VAMPIRE_1
    {90, 90},  // 15 BO_MISS_2
    {225, 225},  // 16 BA_FIRE_2
    {325, 325},  // 17 BA_COLD_3
    {425, 425},  // 18 BA_ELEC_3
    {250, 0},  // 19 WHIRLWIND
    {400, 0},  // 20 VAMPIRE_2
    {350, 0},  // 21 CALL_CHAOS
    {400, 0},  // 22 ROCKET
    {300, 300},  // 23 DISP_EVIL
    {300, 300},  // 24 BA_MISS_3
    {500, 0},  // 25 DISP_GOOD
    {15, 0},  // 26 CONFUSE
    {55, 0},  // 27 SLEEP_II
    {50, 0},  // 28 QUAKE
    {30, 50},  // 29 TERROR
    {200, 0},  // 30 TELE_AWAY
    {250, 250},  // 31 BANISH_EVIL
    {500, 0},  // 32 GENOCIDE
    {1000, 0},  // 33 MASS_GENO
    {300, 0},  // 34 CHARM_ANIMAL
    {333, 0},  // 35 CHARM_UNDEAD
    {400, 0},  // 36 CHARM_OTHER
    {500, 0},  // 37 CHARM_ANIMALS
    {750, 0},  // 38 CHARM_OTHERS
    {200, 300},  // 39 SUMMON_ANIMAL
    {200, 200},  // 40 SUMMON_PHANTOM
    {750, 0},  // 41 SUMMON_ELEMENTAL
    {666, 334},  // 42 SUMMON_DEMON
    {666, 334},  // 43 SUMMON_UNDEAD
    {10, 0},  // 44 CURE_LW
    {3, 3},  // 45 CURE_MW
    {5, 0},  // 46 CURE_POISON
    {450, 0},  // 47 REST_LIFE
    {750, 0},  // 48 REST_ALL
    {250, 0},  // 49 CURE_700
    {888, 0},  // 50 CURE_1000
    {200, 0},  // 51 ESP
    {100, 100},  // 52 BERSERK
    {225, 225},  // 53 PROT_EVIL
    {200, 0},  // 54 RESIST_ALL_1
    {250, 0},  // 55 SPEED
    {200, 200},  // 56 XTRA_SPEED
    {1000, 0},  // 57 WRAITH
    {1000, 0},  // 58 INVULN
    {50, 50},  // 59 TELEPORT_1
    {10, 10},  // 60 LITE_AREA
    {50, 50},  // 61 MAP_LITE
    {60, 60},  // 62 DETECT_ALL
    {1000, 0},  // 63 DETECT_XTRA
    {750, 0},  // 64 ID_FULL
    {10, 0},  // 65 ID_PLAIN
    {200, 0},  // 66 RUNE_EXPLO
    {400, 0},  // 67 RUNE_PROT
    {200, 0},  // 68 SATIATE
    {10, 0},  // 69 DEST_DOOR
    {5, 0},  // 70 STONE_MUD
    {50, 50},  // 71 RECHARGE
    {500, 0},  // 72 ALCHEMY
    {100, 0},  // 73 DIM_DOOR
    {45, 0},  // 74 TELEPORT_2
    {200, 0},  // 75 RECALL
    {111, 0},  // 76 RESIST_ALL_2
    {100, 100},  // 77 TELE_MONSTER
}};

namespace {

constexpr int turncoat_artifact = 41;

enum class ExtraPower { none, ability_and_resistance, resistance, either, ability };

ExtraPower extra_power_of(int index) {
    switch (index) {
    case 13: case 42: case 117: return ExtraPower::ability_and_resistance;
    case 21: case 23: case 24: case 25: case 27: case 28: case 30: case 31: case 32: case 36: case 49: case 62:
    case 66: case 67: case 68: case 88: case 122: return ExtraPower::resistance;
    case 64: case 73: case 75: case 76: case 77: case 83: case 89: case 110: case 126: return ExtraPower::either;
    case 11: case 12: case 35: case 46: case 59: case 108: case 120: return ExtraPower::ability;
    default: return ExtraPower::none;
    }
}

}  // namespace

void grant_artifact_extra_power(Item& item, int artifact_index) {
    ExtraPower power = extra_power_of(artifact_index);
    if (artifact_index == turncoat_artifact) {
        if (player->class_id != CLASS_WARRIOR) {
            item.flags3 |= ITEM3_TY_CURSE | ITEM3_AGGRAVATE | ITEM3_LIGHT_CURSE | ITEM3_HEAVY_CURSE;
            item.ident |= IDENT_CURSED;
            return;
        }
        power = ExtraPower::ability_and_resistance;
    }
    switch (power) {
    case ExtraPower::none: break;
    case ExtraPower::ability_and_resistance:
        add_random_power(RANDOM_POWER_ABILITY, item);
        add_random_power(RANDOM_POWER_HIGH_RESISTANCE, item);
        break;
    case ExtraPower::resistance: add_random_power(RANDOM_POWER_HIGH_RESISTANCE, item); break;
    case ExtraPower::either:
        add_random_power(rng_below(2) == 0 ? RANDOM_POWER_HIGH_RESISTANCE : RANDOM_POWER_ABILITY, item);
        break;
    case ExtraPower::ability: add_random_power(RANDOM_POWER_ABILITY, item); break;
    }
}

bool init_item_from_artifact(Item& item, int artifact_index) {
    if (artifact_index <= 0 || static_cast<size_t>(artifact_index) >= artifacts.count) return false;
    ArtifactRecord& record = artifacts.records[artifact_index];
    if (record.name == 0) return false;
    const int16_t kind_index = find_kind(record.tval, record.sval);
    if (kind_index == 0) return false;

    init_item_from_kind(item, kind_index);
    item.flags1 |= record.flags[0];
    item.flags2 |= record.flags[1];
    item.flags3 |= record.flags[2];
    item.pval = record.pval;
    item.ac = record.armour;
    item.dd = record.dice;
    item.ds = record.sides;
    item.to_a = record.to_armour;
    item.to_h = record.to_hit;
    item.to_d = record.to_damage;
    item.wgt = record.weight;
    if (record.activation != 0) {
        item.activate = record.activation;
        item.recharge_base = record.recharge_base;
        item.recharge_dice = record.recharge_dice;
    } else {
        item.activate = static_cast<uint8_t>(ACTIVATE_FIXED_ARTIFACT + artifact_index);
    }
    record.created = 1;
    grant_artifact_extra_power(item, artifact_index);
    item.name = intern_string(artifacts.name_of(record));
    item.cost = record.cost == 0 ? 0 : record.cost + item_kinds.records[kind_index].cost;
    if (record.flags[2] & ITEM3_LIGHT_CURSE) item.ident |= IDENT_CURSED;
    return true;
}

bool spawn_fixed_artifact(int artifact_index, int y, int x) {
    Item item{};
    if (!init_item_from_artifact(item, artifact_index)) return false;
    drop_item_near(item, -1, y, x);
    return true;
}
