// The realms' spells called directly on the play fixture's open level, with
// the projections recorded: the timers, heals and messages of each row, the
// projections' type, radius, aim and damage, the item prompts, cancelling,
// the unknown spells, and the values the realms share.
#include "game/realm_spells.h"

#include "game/realm_spells_fixture.h"

namespace {

using namespace realm_spells_fixture;

// Calls the cast routines of four realms directly and checks what each spell leaves behind:
// timers, hit points, messages, the player's place and the recorded projections. The fixture's
// cast clears the hits and the message log first, so the checks after a call see that call alone.
// The recording routines only note their arguments, so a projection does no harm and one target
// can serve many casts. Unless a test calls become, the caster is a Mage of level 30, and the
// expected numbers follow from that. Random results are checked over fixed seeds.
TEST_F(RealmSpells, LifeTimersHealsAndCures) {
    // The bounds are inclusive. The timer is zeroed before every seed, so no cast adds to the one
    // before.
    expect_timer(cast_life_spell, 2, &PlayerRecord::blessing, 12, 24);
    expect_timer(cast_life_spell, 11, &PlayerRecord::see_invisible, 24, 48);
    expect_timer(cast_life_spell, 13, &PlayerRecord::evil_ward, 91, 115);
    expect_timer(cast_life_spell, 24, &PlayerRecord::heroism, 25, 50);
    expect_timer(cast_life_spell, 25, &PlayerRecord::blessing, 50, 100);
    expect_timer(cast_life_spell, 31, &PlayerRecord::invulnerability, 7, 14);

    // The bounds are the hit points gained, and the last two numbers are the bleeding before and
    // after the cast.
    struct Heal {
        int spell, low, high, bleeding_before, bleeding_after;
    };
    // The weaker cures only lessen a wound, as 30 to 20 or 100 to 30; the last three rows close it
    // fully.
    for (const Heal& h : {Heal{1, 2, 20, 30, 20}, Heal{6, 4, 40, 100, 30}, Heal{10, 8, 80, 50, 0},
                          Heal{14, 300, 300, 50, 0}, Heal{28, 2000, 2000, 50, 0}}) {
        SCOPED_TRACE(h.spell);
        // Set again for each row, because the heal before it raised the hit points and may have
        // cured the rest. The fixture's large maximum keeps even the gain of 2000 from being cut
        // off.
        player->hp = 10;
        player->bleeding = static_cast<int16_t>(h.bleeding_before);
        player->stun = 10;
        EXPECT_TRUE(cast(cast_life_spell, h.spell));
        EXPECT_GE(player->hp - 10, h.low);
        EXPECT_LE(player->hp - 10, h.high);
        EXPECT_EQ(player->bleeding, h.bleeding_after);
        // Rows 1 and 6 make no claim about stunning; only the stronger heals must cure it.
        if (h.spell >= 10) {
            EXPECT_EQ(player->stun, 0);
        }
    }
    player->fear = 5;
    cast(cast_life_spell, 3);
    EXPECT_EQ(player->fear, 0);
    player->poison = 5;
    cast(cast_life_spell, 9);
    EXPECT_EQ(player->poison, 0);
    player->food = 100;
    cast(cast_life_spell, 7);
    // The meal sets the food to a fixed level whatever it was, here from 100.
    EXPECT_EQ(player->food, 14999);
    player->fear = player->poison = player->stun = player->bleeding = 5;
    player->hp = 10;
    cast(cast_life_spell, 22);
    // One sum checks all four ailments, each of which was 5 before.
    EXPECT_EQ(player->fear + player->poison + player->stun + player->bleeding, 0);
    // The start of 10 and a heal of exactly 1000.
    EXPECT_EQ(player->hp, 1010);
}

TEST_F(RealmSpells, LifeProjectionsAndMessages) {
    // The orb: radius 2 below level 30, 3 from it; half the level more for a
    // Priest, a quarter for a Mage.
    for (int level : {1, 29, 30, 50}) {
        become(CLASS_PRIEST, level);
        // The spread of 3 to 18 comes on top of the level and its bonus. A Priest of 29 has 29 +
        // 14, so 46 to 61 at radius 2; a Mage of 29 has 29 + 7, so 39 to 54. The divisions round
        // down, so at level 1 neither gets a bonus.
        expect_projection(cast_life_spell, 12, GF_HOLY_FIRE, level >= 30 ? 3 : 2, level + 3 + level / 2,
                          level + 18 + level / 2);
        become(CLASS_MAGE, level);
        expect_projection(cast_life_spell, 12, GF_HOLY_FIRE, level >= 30 ? 3 : 2, level + 3 + level / 4,
                          level + 18 + level / 4);
    }
    // Divine Intervention's holy fire is on the player's own grid.
    become(CLASS_PRIEST, 50);
    player->hp = 10;
    EXPECT_TRUE(cast(cast_life_spell, 30));
    // Stops the test before the first hit is read from an empty list.
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].stage, 'm');
    EXPECT_EQ(hits[0].y, player->y);
    EXPECT_EQ(hits[0].x, player->x);
    EXPECT_EQ(hits[0].damage, 777);
    EXPECT_EQ(hits[0].type, GF_HOLY_FIRE);
    // The radius is the largest distance among all monster stage hits of the cast, so no
    // projection in it may reach further than one grid.
    EXPECT_EQ(radius(), 1);
    EXPECT_GE(player->berserk, 25);
    EXPECT_GE(player->haste, 51);
    // The start of 10 and at least 300 healed.
    EXPECT_GE(player->hp, 310);

    // Banish speaks only when something was expelled.
    EXPECT_TRUE(cast(cast_life_spell, 21));
    EXPECT_FALSE(said("The power of your god banishes evil!"));
    // Detect Evil: one evil monster within 30 grids, then none.
    EXPECT_TRUE(cast(cast_life_spell, 0));
    // The level holds no monster yet, so the cast succeeds without a message.
    EXPECT_FALSE(said("You sense the presence of evil creatures!"));
    const int evil = put_monster(player->y + 5, player->x, 0, false);
    // The flag goes on the race, not on the single monster, and the spell reads it when it is
    // cast.
    races[1].flags[2] |= MONSTER3_EVIL;
    EXPECT_TRUE(cast(cast_life_spell, 0));
    EXPECT_TRUE(said("You sense the presence of evil creatures!"));
    (void)evil;
}

TEST_F(RealmSpells, SorceryRows) {
    expect_timer(cast_sorcery_spell, 20, &PlayerRecord::telepathy, 25, 55);
    expect_timer(cast_sorcery_spell, 31, &PlayerRecord::invulnerability, 8, 16);
    expect_projection(cast_sorcery_spell, 12, GF_AWAY_ALL, 0, 30, 30);
    // Equal bounds mean a fixed strength, the same for every seed; this one is half as much again
    // as the caster's level.
    expect_projection(cast_sorcery_spell, 4, GF_OLD_CONF, 0, 45, 45);
    expect_projection(cast_sorcery_spell, 6, GF_OLD_SLEEP, 0, 30, 30);
    expect_projection(cast_sorcery_spell, 10, GF_OLD_SLOW, 0, 30, 30);
    expect_projection(cast_sorcery_spell, 18, GF_CHARM, 0, 30, 30);
    expect_projection(cast_sorcery_spell, 24, GF_STASIS, 0, 30, 30);
    // Phase Door moves the player.
    const int y = player->y, x = player->x;
    EXPECT_TRUE(cast(cast_sorcery_spell, 1));
    // Either coordinate may stay the same, but not both.
    EXPECT_TRUE(player->y != y || player->x != x);
    // The allowance is twice the spell's range of 10, since the landing may lie further off than
    // the range asked for.
    EXPECT_LE(grid_distance(y, x, player->y, player->x), 10 * 2);
    // The dimensional gate is cast even when no destination is chosen.
    EXPECT_TRUE(cast(cast_sorcery_spell, 19, "\x1b"));
    // Escape refuses the destination, yet the cast still counts and the message has been given.
    EXPECT_TRUE(said("You open a dimensional gate. Choose a destination."));
    // Haste by the rule.
    player->haste = 0;
    cast(cast_sorcery_spell, 13);
    // From the level plus 1 to twice the level plus 20, which is 31 to 80 at level 30.
    EXPECT_GE(player->haste, 31);
    EXPECT_LE(player->haste, 30 + 30 + 20);
}

TEST_F(RealmSpells, NatureRows) {
    expect_timer(cast_nature_spell, 18, &PlayerRecord::stoneskin, 30, 50);
    // One spell sets several resistances, so the same number is run once for each timer.
    expect_timer(cast_nature_spell, 6, &PlayerRecord::resist_cold, 20, 40);
    expect_timer(cast_nature_spell, 6, &PlayerRecord::resist_electricity, 20, 40);
    expect_timer(cast_nature_spell, 19, &PlayerRecord::resist_poison, 20, 40);
    // The bolts' dice: (5 + 6)d8 of frost at level 30.
    expect_projection(cast_nature_spell, 11, GF_COLD, 0, 11, 88);
    // The range of 9d8: the least is nine ones, the most nine eights.
    expect_projection(cast_nature_spell, 9, GF_ELEC, 0, 9, 72);
    expect_projection(cast_nature_spell, 26, GF_COLD, 3, 100, 100);
    expect_projection(cast_nature_spell, 27, GF_ELEC, 3, 120, 120);
    expect_projection(cast_nature_spell, 28, GF_WATER, 3, 130, 130);
    expect_projection(cast_nature_spell, 5, GF_CONTROL_ANIMAL, 0, 30, 30);
    EXPECT_TRUE(cast(cast_nature_spell, 12, "6"));
    EXPECT_TRUE(said("A line of sunlight appears."));
    player->hp = 10;
    player->bleeding = 40;
    cast(cast_nature_spell, 1);
    // The heal is 2 to 16 on top of the 10 set above.
    EXPECT_GE(player->hp, 12);
    EXPECT_LE(player->hp, 26);
    // The wound is lessened by 15, not closed.
    EXPECT_EQ(player->bleeding, 25);
    // Call Sunlight: the light on the player's grid, radius 8.
    EXPECT_TRUE(cast(cast_nature_spell, 29));
    // The pointer is null when no hit fell on the player's grid, so it is checked before it is
    // read.
    ASSERT_NE(hit_at(player->y, player->x), nullptr);
    EXPECT_EQ(hit_at(player->y, player->x)->type, GF_LITE);
    EXPECT_EQ(hit_at(player->y, player->x)->damage, 150);
    EXPECT_EQ(radius(), 8);
    // Daylight burns a Vampire after the light, unless it resists light.
    for (bool resists : {false, true}) {
        // Both spells are cast with and without the resistance, so the message and the loss must
        // appear together in one case and be absent in the other.
        player->race_id = RACE_VAMPIRE;
        player->resist_light = resists ? 1 : 0;
        player->hp = 100;
        cast(cast_nature_spell, 4);
        EXPECT_EQ(said("The daylight scorches your flesh!"), !resists);
        EXPECT_EQ(player->hp < 100, !resists);
        cast(cast_nature_spell, 29);
        EXPECT_EQ(said("The sunlight scorches your flesh!"), !resists);
    }
    // The race and resistance are put back so that the light does not matter to the casts that
    // follow.
    player->race_id = RACE_HUMAN;
    player->resist_light = 0;
    // No room on a level of walls: no animal comes.
    for (int y = player->y - 2; y <= player->y + 2; ++y)
        for (int x = player->x - 2; x <= player->x + 2; ++x)
            if (y != player->y || x != player->x) at(y, x).feature = FEAT_GRANITE;
    // The 24 grids within two squares of the player are now granite. The spell still counts as
    // cast and says that nothing came.
    EXPECT_TRUE(cast(cast_nature_spell, 14));
    EXPECT_TRUE(said("No animals arrive."));
}

TEST_F(RealmSpells, TheLightningBoltBeamsByTheChanceLessTen) {
    // One monster serves all 400 casts, because the recorder never hurts it.
    put_target_monster();
    struct Case {
        int level, low, high;
    };
    // A Mage of 50 beams 40 times in 100; one of 5 (chance -5) never.
    for (const Case& c : {Case{50, 28, 52}, Case{5, 0, 0}}) {
        become(CLASS_MAGE, c.level);
        int beams = 0;
        for (uint32_t seed = 1; seed <= 200; ++seed) {
            rng_seed(seed);
            ASSERT_TRUE(cast(cast_nature_spell, 9, "6"));
            // A beam goes on past the monster.
            if (hit_at(player->y, player->x + 4) != nullptr) ++beams;
        }
        // The 200 casts give a share with some play: 40 in 100 would be 80 beams, and 56 to 105
        // pass. At level 5 the bounds are both 0, so a single beam fails.
        EXPECT_GE(beams * 100 / 200, c.low) << c.level;
        EXPECT_LE(beams * 100 / 200, c.high) << c.level;
    }
}

TEST_F(RealmSpells, TheWhirlwindStrikesWhatItCanMakeOut) {
    // A single blow keeps each fight short.
    player->blows = 1;
    std::vector<int> struck;
    for (int d = 1; d <= 9; ++d) {
        // Keypad 5 is the player's own grid, which leaves eight neighbours.
        if (d == 5) continue;
        const int y = player->y + keypad_row_step[static_cast<size_t>(d)];
        const int x = player->x + keypad_column_step[static_cast<size_t>(d)];
        // Two monsters are out of sight: the one at keypad 1 stands on open floor, the one at 3
        // inside granite.
        const bool unseen = d == 1 || d == 3;
        if (d == 3) at(y, x).feature = FEAT_GRANITE;
        const int index = put_monster(y, x, STATUS_DISGUISED, !unseen);
        // Enough hit points to outlive the blows, so that the records can still be read
        // afterwards.
        monster_list[index].hp = monster_list[index].max_hp = 30000;
        struck.push_back(index);
    }
    EXPECT_TRUE(cast(cast_nature_spell, 25));
    int found = 0;
    for (const std::string& line : messages())
        if (line.rfind("You've found", 0) == 0 || line == "There is something there!") ++found;
    // Eight monsters less the unseen one in the wall: six in sight and one unseen on open floor.
    EXPECT_EQ(found, 7) << "each once";
    for (int index : struck) {
        const MonsterRecord& monster = monster_list[index];
        // Keypad 3 is one row down and one column right. That monster alone must keep its
        // disguise, because the player could not make it out and did not strike it.
        const bool in_wall = monster.y == player->y + 1 && monster.x == player->x + 1;
        EXPECT_EQ((monster.status & STATUS_DISGUISED) != 0, in_wall) << index;
    }
    // Against the level's edge nothing outside it is read.
    place_player(level_min_y, level_min_x);
    EXPECT_TRUE(cast(cast_nature_spell, 25));
}

TEST_F(RealmSpells, ArcaneRows) {
    expect_timer(cast_arcane_spell, 14, &PlayerRecord::resist_cold, 20, 40);
    expect_timer(cast_arcane_spell, 17, &PlayerRecord::resist_acid, 20, 40);
    expect_timer(cast_arcane_spell, 23, &PlayerRecord::see_invisible, 24, 48);
    expect_projection(cast_arcane_spell, 0, GF_ELEC, 0, 8, 24);
    expect_projection(cast_arcane_spell, 27, GF_AWAY_ALL, 0, 30, 30);
    player->hp = 10;
    player->bleeding = 200;
    cast(cast_arcane_spell, 18);
    EXPECT_GE(player->hp, 14);
    EXPECT_LE(player->hp, 42);
    // The wound falls from 200 to 50 and is not closed.
    EXPECT_EQ(player->bleeding, 50);
    EXPECT_TRUE(cast(cast_arcane_spell, 21, "6"));
    EXPECT_TRUE(said("A line of light appears."));
    // The elemental ball is one of the four elements.
    std::vector<int> types;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        rng_seed(seed);
        ASSERT_TRUE(cast(cast_arcane_spell, 28, "6"));
        const Hit* aimed = hit_at(player->y, player->x + 3);
        ASSERT_NE(aimed, nullptr);
        EXPECT_EQ(aimed->damage, 105);
        EXPECT_EQ(radius(), 2);
        // Collects each element once, however often the seeds repeat it.
        if (std::find(types.begin(), types.end(), aimed->type) == types.end()) types.push_back(aimed->type);
    }
    std::sort(types.begin(), types.end());
    // The comparison is by position, so the list has to stand in the numeric order of the
    // constants. All four must turn up within the 40 seeds.
    EXPECT_EQ(types, (std::vector<int>{GF_ELEC, GF_ACID, GF_COLD, GF_FIRE}));
}

TEST_F(RealmSpells, TheArcaneBlink) {
    const int y = player->y, x = player->x;
    become(CLASS_MAGE, 19);
    EXPECT_TRUE(cast(cast_arcane_spell, 4));
    EXPECT_TRUE(player->y != y || player->x != x) << "a random blink below level 20";

    become(CLASS_MAGE, 20);
    place_player(y, x);
    // No monster is targeted, so the two coordinates below are the target and the key 5 aims at
    // that grid.
    player->target_monster = -1;
    player->target_y = static_cast<int16_t>(y);
    player->target_x = static_cast<int16_t>(x + 11);
    // Eleven grids off is one too many, so the cast is refused and the player stays where he was.
    EXPECT_FALSE(cast(cast_arcane_spell, 4, "5")) << "a target beyond 10 grids";
    EXPECT_EQ(player->y, y);
    EXPECT_EQ(player->x, x);
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        rng_seed(seed);
        // Every cast may move the player, so he is put back before each aim; otherwise the
        // distances would be taken from the wrong grid.
        place_player(y, x);
        player->target_y = static_cast<int16_t>(y);
        player->target_x = static_cast<int16_t>(x + 10);
        EXPECT_TRUE(cast(cast_arcane_spell, 4, "5"));
        // The landing may stray from the aimed grid, but by no more than five squares either way.
        EXPECT_LE(square_distance(y, x + 10), 5);
        place_player(y, x);
        EXPECT_TRUE(cast(cast_arcane_spell, 4, "6"));
        // A plain direction aims ten grids that way, so the same landing area applies without the
        // target.
        EXPECT_LE(square_distance(y, x + 10), 5);
        // Three grids from the right edge the aimed grid is off the level;
        // the landing is inside it.
        place_player(y, level_max_x - 4);
        EXPECT_TRUE(cast(cast_arcane_spell, 4, "6"));
        EXPECT_TRUE(in_level_interior(player->y, player->x));
    }
}

TEST_F(RealmSpells, TheMonsterDetectionsSayWhatTheyFound) {
    struct Case {
        Routine routine;
        int spell;
        uint32_t race_flags1;
        const char* text;
    };
    const Case cases[] = {
        {cast_sorcery_spell, 0, 0, "You sense the presence of monsters!"},
        {cast_nature_spell, 0, 0, "You sense the presence of monsters!"},
        {cast_arcane_spell, 3, 0, "You sense the presence of monsters!"},
        {cast_arcane_spell, 2, MONSTER2_INVISIBLE, "You sense the presence of invisible creatures!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Empties the level by hand between rows, or the monster of the row before would still be
        // within range. The grid's index is cleared before the record, because the record holds
        // the position. Index 0 means no monster, so the loop starts at 1 and the top goes back to
        // 1.
        for (int i = 1; i < monster_top; ++i) {
            at(monster_list[i].y, monster_list[i].x).monster = 0;
            monster_list[i] = MonsterRecord{};
        }
        monster_top = 1;
        monster_live_count = 0;
        // Set anew for each row: the invisible creatures need the flag, and the other rows must
        // work without it.
        races[1].flags[1] = c.race_flags1;
        EXPECT_TRUE(cast(c.routine, c.spell));
        EXPECT_FALSE(said(c.text)) << "nothing within 30 grids";
        // Twenty grids away is within the range of 30, and the monster is placed unseen so that
        // the spell has something to reveal.
        put_monster(player->y, player->x + 20, 0, false);
        EXPECT_TRUE(cast(c.routine, c.spell));
        EXPECT_TRUE(said(c.text));
    }
    races[1].flags[1] = 0;
}

TEST_F(RealmSpells, EscapeCastsNothingAndUnknownSpellsSaySo) {
    become(CLASS_HIGH_MAGE, 50);
    put_target_monster();
    // An item lies next to the player as well, so the spells on the list have both a monster and
    // an object near at hand.
    put_item(player->y, player->x + 1, TV_SCROLL);
    struct Realm {
        const char* name;
        Routine routine;
        // The spells that stop to ask for something, so that Escape can cancel them.
        std::vector<int> asking;
    };
    const Realm realms[] = {
        {"Life", cast_life_spell, {12, 26, 29}},
        {"Sorcery", cast_sorcery_spell, {4, 6, 7, 9, 10, 12, 15, 18, 24, 25, 28, 29, 30}},
        {"Nature", cast_nature_spell, {5, 8, 9, 11, 12, 21, 23, 26, 27, 28}},
        {"Arcane", cast_arcane_spell, {0, 1, 4, 6, 20, 21, 24, 26, 27, 28}},
    };
    for (const Realm& realm : realms) {
        for (int spell : realm.asking) {
            SCOPED_TRACE(std::string(realm.name) + " " + std::to_string(spell));
            // A full copy of the record taken before the cast, to compare with afterwards.
            const PlayerRecord before = *player;
            const int monsters = monster_top;
            const int objects = item_live_count;
            // False tells the caller that nothing was cast. The counts below show that no monster
            // or item was made before the question was put.
            EXPECT_FALSE(cast(realm.routine, spell, "\x1b"));
            EXPECT_TRUE(hits.empty());
            EXPECT_EQ(player->hp, before.hp);
            EXPECT_EQ(player->y, before.y);
            EXPECT_EQ(player->x, before.x);
            EXPECT_EQ(monster_top, monsters);
            EXPECT_EQ(item_live_count, objects);
        }
        // One past each end of the range 0 to 31. Such a number still counts as cast and is named
        // in the message, as in "You cast an unknown Life spell: 32."
        for (int spell : {32, -1}) {
            EXPECT_TRUE(cast(realm.routine, spell));
            EXPECT_TRUE(said(std::string("You cast an unknown ") + realm.name + " spell: " + std::to_string(spell) + "."));
        }
    }
}

TEST_F(RealmSpells, TheSharedValues) {
    struct Beam {
        int class_id, level, chance;
    };
    // A Mage has his level, a High Mage ten more and a Ranger half, rounded down, so a Ranger of
    // level 1 has none.
    for (const Beam& b : {Beam{CLASS_MAGE, 1, 1}, Beam{CLASS_MAGE, 20, 20}, Beam{CLASS_MAGE, 50, 50},
                          Beam{CLASS_HIGH_MAGE, 1, 11}, Beam{CLASS_HIGH_MAGE, 20, 30}, Beam{CLASS_HIGH_MAGE, 50, 60},
                          Beam{CLASS_RANGER, 1, 0}, Beam{CLASS_RANGER, 20, 10}, Beam{CLASS_RANGER, 50, 25}}) {
        become(b.class_id, b.level);
        EXPECT_EQ(beam_chance(), b.chance) << b.class_id << " " << b.level;
    }
    become(CLASS_MAGE, 30);
    // Half the level when the argument is true and a quarter when false, rounded down: 30 gives 15
    // and 7.
    EXPECT_EQ(orb_bonus(true), 15);
    EXPECT_EQ(orb_bonus(false), 7);
    EXPECT_EQ(orb_radius(), 3);
    become(CLASS_MAGE, 29);
    EXPECT_EQ(orb_radius(), 2);
    // Haste: level + 1 to twice the level + 20 unhasted, a few more hasted.
    become(CLASS_MAGE, 30);
    // Start outside the possible range, so the first result replaces both.
    int low = 1000, high = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        rng_seed(seed);
        player->haste = 0;
        act([] { haste_by_spell(); });
        low = std::min<int>(low, player->haste);
        high = std::max<int>(high, player->haste);
        player->haste = 10;
        act([] { haste_by_spell(); });
        // A player already hasted gains only 1 to 5 turns on the 10 he had.
        EXPECT_GE(player->haste, 11);
        EXPECT_LE(player->haste, 15);
    }
    // Exact ends, not bounds: the 300 seeds must reach both the least and the greatest value.
    EXPECT_EQ(low, 31);
    EXPECT_EQ(high, 80);
}

}  // namespace
