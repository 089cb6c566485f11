// Monster races from "r_info.txt": the record with its lore block, its cached
// byte layout, the nine flag words with their keywords, the blow names, the
// line handler and the loader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "data/record_layout.h"

// Entry order ties each keyword to its bit in flags[0]. The cached records store the flag words as
// bare numbers, so moving an entry gives old cached words a new meaning. A new flag should take
// over an unused name and leave the rest where they are.
inline constexpr FlagKeywordTable monster_flags1_keywords = {
    "UNIQUE", "QUESTOR", "MALE", "FEMALE",
    "CHAR_CLEAR", "CHAR_MIMIC", "ATTR_CLEAR", "ATTR_MULTI",
    "FORCE_DEPTH", "FORCE_MAXHP", "FORCE_SLEEP", "FORCE_EXTRA",
    "XXX1X1", "FRIENDS", "ESCORT", "ESCORTS",
    "NEVER_BLOW", "NEVER_MOVE", "RAND_25", "RAND_50",
    "ONLY_GOLD", "ONLY_ITEM", "DROP_60", "DROP_90",
    "DROP_1D2", "DROP_2D2", "DROP_3D2", "DROP_4D2",
    "DROP_GOOD", "DROP_GREAT", "DROP_USEFUL", "DROP_CHOSEN",
};
// Each mask is found by keyword in the table above while compiling, so the text parser and the
// game code share one source for the bits. The digit after MONSTER is the word number, one more
// than the index: MONSTER1_ goes with flags[0].
inline constexpr uint32_t MONSTER1_UNIQUE = flag_mask(monster_flags1_keywords, "UNIQUE");
inline constexpr uint32_t MONSTER1_QUESTOR = flag_mask(monster_flags1_keywords, "QUESTOR");
// MALE and FEMALE are two bits, not one choice, so a record may have neither, and nothing in the
// parser stops it from having both.
inline constexpr uint32_t MONSTER1_MALE = flag_mask(monster_flags1_keywords, "MALE");
inline constexpr uint32_t MONSTER1_FEMALE = flag_mask(monster_flags1_keywords, "FEMALE");
// The CHAR_ and ATTR_ flags take entries 4 to 7, two of each. They are bits beside the record's
// symbol and colour, and setting them leaves those fields alone.
inline constexpr uint32_t MONSTER1_CHAR_CLEAR = flag_mask(monster_flags1_keywords, "CHAR_CLEAR");
inline constexpr uint32_t MONSTER1_CHAR_MIMIC = flag_mask(monster_flags1_keywords, "CHAR_MIMIC");
inline constexpr uint32_t MONSTER1_ATTR_CLEAR = flag_mask(monster_flags1_keywords, "ATTR_CLEAR");
inline constexpr uint32_t MONSTER1_ATTR_MULTI = flag_mask(monster_flags1_keywords, "ATTR_MULTI");
inline constexpr uint32_t MONSTER1_FORCE_DEPTH = flag_mask(monster_flags1_keywords, "FORCE_DEPTH");
inline constexpr uint32_t MONSTER1_FORCE_MAXHP = flag_mask(monster_flags1_keywords, "FORCE_MAXHP");
inline constexpr uint32_t MONSTER1_FORCE_SLEEP = flag_mask(monster_flags1_keywords, "FORCE_SLEEP");
inline constexpr uint32_t MONSTER1_FORCE_EXTRA = flag_mask(monster_flags1_keywords, "FORCE_EXTRA");
// FRIENDS is entry 13 because XXX1X1 fills entry 12. That name has no mask in this header.
inline constexpr uint32_t MONSTER1_FRIENDS = flag_mask(monster_flags1_keywords, "FRIENDS");
// ESCORT is the beginning of ESCORTS, yet they are different flags in entries 14 and 15. A keyword
// search has to compare whole words to tell them apart.
inline constexpr uint32_t MONSTER1_ESCORT = flag_mask(monster_flags1_keywords, "ESCORT");
inline constexpr uint32_t MONSTER1_ESCORTS = flag_mask(monster_flags1_keywords, "ESCORTS");
inline constexpr uint32_t MONSTER1_NEVER_BLOW = flag_mask(monster_flags1_keywords, "NEVER_BLOW");
inline constexpr uint32_t MONSTER1_NEVER_MOVE = flag_mask(monster_flags1_keywords, "NEVER_MOVE");
// RAND_25 and RAND_50 are independent bits, so one race can have both. Code that reads them must
// decide what the pair means instead of stopping at the first one found.
inline constexpr uint32_t MONSTER1_RAND_25 = flag_mask(monster_flags1_keywords, "RAND_25");
inline constexpr uint32_t MONSTER1_RAND_50 = flag_mask(monster_flags1_keywords, "RAND_50");
inline constexpr uint32_t MONSTER1_ONLY_GOLD = flag_mask(monster_flags1_keywords, "ONLY_GOLD");
inline constexpr uint32_t MONSTER1_ONLY_ITEM = flag_mask(monster_flags1_keywords, "ONLY_ITEM");
// The DROP_ flags are single bits in entries 22 to 31 and can be combined freely. They are also
// separate from drop_shares, which the "O:" line fills, so neither one changes the other.
inline constexpr uint32_t MONSTER1_DROP_60 = flag_mask(monster_flags1_keywords, "DROP_60");
inline constexpr uint32_t MONSTER1_DROP_90 = flag_mask(monster_flags1_keywords, "DROP_90");
// The digits are part of the name only. This bit holds no dice numbers, unlike the dice and sides
// bytes of MonsterBlow.
inline constexpr uint32_t MONSTER1_DROP_1D2 = flag_mask(monster_flags1_keywords, "DROP_1D2");
inline constexpr uint32_t MONSTER1_DROP_2D2 = flag_mask(monster_flags1_keywords, "DROP_2D2");
inline constexpr uint32_t MONSTER1_DROP_3D2 = flag_mask(monster_flags1_keywords, "DROP_3D2");
inline constexpr uint32_t MONSTER1_DROP_4D2 = flag_mask(monster_flags1_keywords, "DROP_4D2");
inline constexpr uint32_t MONSTER1_DROP_GOOD = flag_mask(monster_flags1_keywords, "DROP_GOOD");
inline constexpr uint32_t MONSTER1_DROP_GREAT = flag_mask(monster_flags1_keywords, "DROP_GREAT");
inline constexpr uint32_t MONSTER1_DROP_USEFUL = flag_mask(monster_flags1_keywords, "DROP_USEFUL");
inline constexpr uint32_t MONSTER1_DROP_CHOSEN = flag_mask(monster_flags1_keywords, "DROP_CHOSEN");

// Word 2, kept in flags[1]. "F:" lines search this table together with those of words 1, 3, 7, 8
// and 9, so a keyword added here must not occur in any of those, or one of the two could not be
// reached from the text file.
inline constexpr FlagKeywordTable monster_flags2_keywords = {
    "STUPID", "SMART", "CAN_SPEAK", "REFLECTING",
    "INVISIBLE", "COLD_BLOOD", "EMPTY_MIND", "WEIRD_MIND",
    "MULTIPLY", "REGENERATE", "SHAPECHANGER", "ATTR_ANY",
    "WIDE_BREATH", "XXX2X1", "AURA_FIRE", "AURA_ELEC",
    "OPEN_DOOR", "BASH_DOOR", "PASS_WALL", "KILL_WALL",
    "MOVE_BODY", "KILL_BODY", "TAKE_ITEM", "KILL_ITEM",
    "BRAIN_1", "BRAIN_2", "BRAIN_3", "BRAIN_4",
    "BRAIN_5", "BRAIN_6", "BRAIN_7", "XXX2X2",
};
// STUPID and SMART are neighbours but not opposites of one bit: a clear STUPID does not mean that
// SMART is set.
inline constexpr uint32_t MONSTER2_STUPID = flag_mask(monster_flags2_keywords, "STUPID");
inline constexpr uint32_t MONSTER2_SMART = flag_mask(monster_flags2_keywords, "SMART");
inline constexpr uint32_t MONSTER2_CAN_SPEAK = flag_mask(monster_flags2_keywords, "CAN_SPEAK");
inline constexpr uint32_t MONSTER2_REFLECTING = flag_mask(monster_flags2_keywords, "REFLECTING");
inline constexpr uint32_t MONSTER2_INVISIBLE = flag_mask(monster_flags2_keywords, "INVISIBLE");
inline constexpr uint32_t MONSTER2_COLD_BLOOD = flag_mask(monster_flags2_keywords, "COLD_BLOOD");
// EMPTY_MIND and WEIRD_MIND, entries 6 and 7, are likewise two bits, so a test for one says
// nothing about the other.
inline constexpr uint32_t MONSTER2_EMPTY_MIND = flag_mask(monster_flags2_keywords, "EMPTY_MIND");
inline constexpr uint32_t MONSTER2_WEIRD_MIND = flag_mask(monster_flags2_keywords, "WEIRD_MIND");
inline constexpr uint32_t MONSTER2_MULTIPLY = flag_mask(monster_flags2_keywords, "MULTIPLY");
inline constexpr uint32_t MONSTER2_REGENERATE = flag_mask(monster_flags2_keywords, "REGENERATE");
inline constexpr uint32_t MONSTER2_SHAPECHANGER = flag_mask(monster_flags2_keywords, "SHAPECHANGER");
inline constexpr uint32_t MONSTER2_ATTR_ANY = flag_mask(monster_flags2_keywords, "ATTR_ANY");
inline constexpr uint32_t MONSTER2_WIDE_BREATH = flag_mask(monster_flags2_keywords, "WIDE_BREATH");
// Unlike XXX1X1 in the first word, this XXX name does have a mask, so search for its uses before
// giving entry 13 another meaning.
inline constexpr uint32_t MONSTER2_XXX2X1 = flag_mask(monster_flags2_keywords, "XXX2X1");
// AURA_FIRE and AURA_ELEC are in this word, but AURA_COLD is in word 3. A check for all three
// auras has to read flags[1] and flags[2].
inline constexpr uint32_t MONSTER2_AURA_FIRE = flag_mask(monster_flags2_keywords, "AURA_FIRE");
inline constexpr uint32_t MONSTER2_AURA_ELEC = flag_mask(monster_flags2_keywords, "AURA_ELEC");
// Entries 16 to 23 come in pairs: open and bash for doors, pass and kill for walls, move and kill
// for bodies, take and kill for items. Each half of a pair is set on its own.
inline constexpr uint32_t MONSTER2_OPEN_DOOR = flag_mask(monster_flags2_keywords, "OPEN_DOOR");
inline constexpr uint32_t MONSTER2_BASH_DOOR = flag_mask(monster_flags2_keywords, "BASH_DOOR");
inline constexpr uint32_t MONSTER2_PASS_WALL = flag_mask(monster_flags2_keywords, "PASS_WALL");
inline constexpr uint32_t MONSTER2_KILL_WALL = flag_mask(monster_flags2_keywords, "KILL_WALL");
inline constexpr uint32_t MONSTER2_MOVE_BODY = flag_mask(monster_flags2_keywords, "MOVE_BODY");
inline constexpr uint32_t MONSTER2_KILL_BODY = flag_mask(monster_flags2_keywords, "KILL_BODY");
inline constexpr uint32_t MONSTER2_TAKE_ITEM = flag_mask(monster_flags2_keywords, "TAKE_ITEM");
inline constexpr uint32_t MONSTER2_KILL_ITEM = flag_mask(monster_flags2_keywords, "KILL_ITEM");
// BRAIN_1 to BRAIN_7 take entries 24 to 30, so BRAIN_n is entry 23 + n. Entry 31 is XXX2X2, which
// has no mask; a loop over the run must stop at 7.
inline constexpr uint32_t MONSTER2_BRAIN_1 = flag_mask(monster_flags2_keywords, "BRAIN_1");
inline constexpr uint32_t MONSTER2_BRAIN_2 = flag_mask(monster_flags2_keywords, "BRAIN_2");
inline constexpr uint32_t MONSTER2_BRAIN_3 = flag_mask(monster_flags2_keywords, "BRAIN_3");
inline constexpr uint32_t MONSTER2_BRAIN_4 = flag_mask(monster_flags2_keywords, "BRAIN_4");
inline constexpr uint32_t MONSTER2_BRAIN_5 = flag_mask(monster_flags2_keywords, "BRAIN_5");
inline constexpr uint32_t MONSTER2_BRAIN_6 = flag_mask(monster_flags2_keywords, "BRAIN_6");
inline constexpr uint32_t MONSTER2_BRAIN_7 = flag_mask(monster_flags2_keywords, "BRAIN_7");

// Word 3, kept in flags[2]. Every entry has a mask, so it has no unused name left to give to a new
// flag.
inline constexpr FlagKeywordTable monster_flags3_keywords = {
    "ORC", "TROLL", "GIANT", "DRAGON",
    "DEMON", "UNDEAD", "EVIL", "ANIMAL",
    "AMBERITE", "GOOD", "AURA_COLD", "NONLIVING",
    "HURT_LITE", "HURT_ROCK", "HURT_FIRE", "HURT_COLD",
    "IM_ACID", "IM_ELEC", "IM_FIRE", "IM_COLD",
    "IM_POIS", "RES_TELE", "RES_NETH", "RES_WATE",
    "RES_PLAS", "RES_NEXU", "RES_DISE", "SEMI_UNIQUE",
    "NO_FEAR", "NO_STUN", "NO_CONF", "NO_SLEEP",
};
// Entries 0 to 9 and 11 describe what a race is, and the bits may be combined: a race can be
// DRAGON and EVIL at once. Test the bit you need and do not compare the whole word.
inline constexpr uint32_t MONSTER3_ORC = flag_mask(monster_flags3_keywords, "ORC");
inline constexpr uint32_t MONSTER3_TROLL = flag_mask(monster_flags3_keywords, "TROLL");
inline constexpr uint32_t MONSTER3_GIANT = flag_mask(monster_flags3_keywords, "GIANT");
inline constexpr uint32_t MONSTER3_DRAGON = flag_mask(monster_flags3_keywords, "DRAGON");
inline constexpr uint32_t MONSTER3_DEMON = flag_mask(monster_flags3_keywords, "DEMON");
inline constexpr uint32_t MONSTER3_UNDEAD = flag_mask(monster_flags3_keywords, "UNDEAD");
// GOOD is entry 9 and EVIL entry 6. A race with neither bit is possible, so a clear EVIL must not
// be read as GOOD.
inline constexpr uint32_t MONSTER3_EVIL = flag_mask(monster_flags3_keywords, "EVIL");
inline constexpr uint32_t MONSTER3_ANIMAL = flag_mask(monster_flags3_keywords, "ANIMAL");
inline constexpr uint32_t MONSTER3_AMBERITE = flag_mask(monster_flags3_keywords, "AMBERITE");
inline constexpr uint32_t MONSTER3_GOOD = flag_mask(monster_flags3_keywords, "GOOD");
// The cold member of the aura flags; the fire and elec ones are in word 2.
inline constexpr uint32_t MONSTER3_AURA_COLD = flag_mask(monster_flags3_keywords, "AURA_COLD");
inline constexpr uint32_t MONSTER3_NONLIVING = flag_mask(monster_flags3_keywords, "NONLIVING");
// The four HURT_ flags, entries 12 to 15, share only fire and cold with the IM_ run that follows,
// so the two runs cannot be matched by a fixed shift.
inline constexpr uint32_t MONSTER3_HURT_LITE = flag_mask(monster_flags3_keywords, "HURT_LITE");
inline constexpr uint32_t MONSTER3_HURT_ROCK = flag_mask(monster_flags3_keywords, "HURT_ROCK");
inline constexpr uint32_t MONSTER3_HURT_FIRE = flag_mask(monster_flags3_keywords, "HURT_FIRE");
inline constexpr uint32_t MONSTER3_HURT_COLD = flag_mask(monster_flags3_keywords, "HURT_COLD");
// Items use the same keyword at another place: IM_ACID is entry 16 here and entry 9 in the second
// item word. Use the MONSTER3_ masks for races and the ITEM2_ masks for items.
inline constexpr uint32_t MONSTER3_IM_ACID = flag_mask(monster_flags3_keywords, "IM_ACID");
inline constexpr uint32_t MONSTER3_IM_ELEC = flag_mask(monster_flags3_keywords, "IM_ELEC");
inline constexpr uint32_t MONSTER3_IM_FIRE = flag_mask(monster_flags3_keywords, "IM_FIRE");
inline constexpr uint32_t MONSTER3_IM_COLD = flag_mask(monster_flags3_keywords, "IM_COLD");
inline constexpr uint32_t MONSTER3_IM_POIS = flag_mask(monster_flags3_keywords, "IM_POIS");
// The RES_ names are shortened to four letters after the prefix, as in RES_NETH, while the item
// table spells out RES_NETHER. Text files must use the form of their own table, since the other is
// an unknown flag.
inline constexpr uint32_t MONSTER3_RES_TELE = flag_mask(monster_flags3_keywords, "RES_TELE");
inline constexpr uint32_t MONSTER3_RES_NETH = flag_mask(monster_flags3_keywords, "RES_NETH");
inline constexpr uint32_t MONSTER3_RES_WATE = flag_mask(monster_flags3_keywords, "RES_WATE");
inline constexpr uint32_t MONSTER3_RES_PLAS = flag_mask(monster_flags3_keywords, "RES_PLAS");
inline constexpr uint32_t MONSTER3_RES_NEXU = flag_mask(monster_flags3_keywords, "RES_NEXU");
inline constexpr uint32_t MONSTER3_RES_DISE = flag_mask(monster_flags3_keywords, "RES_DISE");
// Goes with population_limit, which is a number of its own read from the "W:" line. Setting this
// bit does not fill in the limit.
inline constexpr uint32_t MONSTER3_SEMI_UNIQUE = flag_mask(monster_flags3_keywords, "SEMI_UNIQUE");
inline constexpr uint32_t MONSTER3_NO_FEAR = flag_mask(monster_flags3_keywords, "NO_FEAR");
inline constexpr uint32_t MONSTER3_NO_STUN = flag_mask(monster_flags3_keywords, "NO_STUN");
inline constexpr uint32_t MONSTER3_NO_CONF = flag_mask(monster_flags3_keywords, "NO_CONF");
inline constexpr uint32_t MONSTER3_NO_SLEEP = flag_mask(monster_flags3_keywords, "NO_SLEEP");

// Word 4, kept in flags[3] and the first of the three spell words. Its keywords are accepted on
// "S:" lines through match_monster_spell_name; on an "F:" line they fail as unknown flags.
inline constexpr FlagKeywordTable monster_flags4_keywords = {
    "SHRIEK", "ELDRITCH_HORROR", "XXX3X4", "ROCKET",
    "ARROW_1", "ARROW_2", "ARROW_3", "ARROW_4",
    "BR_ACID", "BR_ELEC", "BR_FIRE", "BR_COLD",
    "BR_POIS", "BR_NETH", "BR_LITE", "BR_DARK",
    "BR_CONF", "BR_SOUN", "BR_CHAO", "BR_DISE",
    "BR_NEXU", "BR_TIME", "BR_INER", "BR_GRAV",
    "BR_SHAR", "BR_PLAS", "BR_WALL", "BR_MANA",
    "BA_NUKE", "BR_NUKE", "BA_CHAO", "BR_DISI",
};
// The spell masks only say which spells a race has. How often it casts is held in innate_frequency
// and spell_frequency, which the 1_IN_ word of an "S:" line sets.
inline constexpr uint32_t MONSTER4_SHRIEK = flag_mask(monster_flags4_keywords, "SHRIEK");
inline constexpr uint32_t MONSTER4_ELDRITCH_HORROR = flag_mask(monster_flags4_keywords, "ELDRITCH_HORROR");
// This XXX name has a mask too, so entry 2 may be tested by name elsewhere.
inline constexpr uint32_t MONSTER4_XXX3X4 = flag_mask(monster_flags4_keywords, "XXX3X4");
inline constexpr uint32_t MONSTER4_ROCKET = flag_mask(monster_flags4_keywords, "ROCKET");
// ARROW_1 to ARROW_4 are four bits in entries 4 to 7, not a count from 1 to 4, and a race may have
// several of them.
inline constexpr uint32_t MONSTER4_ARROW_1 = flag_mask(monster_flags4_keywords, "ARROW_1");
inline constexpr uint32_t MONSTER4_ARROW_2 = flag_mask(monster_flags4_keywords, "ARROW_2");
inline constexpr uint32_t MONSTER4_ARROW_3 = flag_mask(monster_flags4_keywords, "ARROW_3");
inline constexpr uint32_t MONSTER4_ARROW_4 = flag_mask(monster_flags4_keywords, "ARROW_4");
// The BR_ flags run from entry 8 to entry 27, and two more stand apart from the run: BR_NUKE at 29
// and BR_DISI at 31. A mask for all of them must include both outliers.
inline constexpr uint32_t MONSTER4_BR_ACID = flag_mask(monster_flags4_keywords, "BR_ACID");
inline constexpr uint32_t MONSTER4_BR_ELEC = flag_mask(monster_flags4_keywords, "BR_ELEC");
inline constexpr uint32_t MONSTER4_BR_FIRE = flag_mask(monster_flags4_keywords, "BR_FIRE");
inline constexpr uint32_t MONSTER4_BR_COLD = flag_mask(monster_flags4_keywords, "BR_COLD");
inline constexpr uint32_t MONSTER4_BR_POIS = flag_mask(monster_flags4_keywords, "BR_POIS");
inline constexpr uint32_t MONSTER4_BR_NETH = flag_mask(monster_flags4_keywords, "BR_NETH");
inline constexpr uint32_t MONSTER4_BR_LITE = flag_mask(monster_flags4_keywords, "BR_LITE");
inline constexpr uint32_t MONSTER4_BR_DARK = flag_mask(monster_flags4_keywords, "BR_DARK");
inline constexpr uint32_t MONSTER4_BR_CONF = flag_mask(monster_flags4_keywords, "BR_CONF");
inline constexpr uint32_t MONSTER4_BR_SOUN = flag_mask(monster_flags4_keywords, "BR_SOUN");
inline constexpr uint32_t MONSTER4_BR_CHAO = flag_mask(monster_flags4_keywords, "BR_CHAO");
inline constexpr uint32_t MONSTER4_BR_DISE = flag_mask(monster_flags4_keywords, "BR_DISE");
inline constexpr uint32_t MONSTER4_BR_NEXU = flag_mask(monster_flags4_keywords, "BR_NEXU");
inline constexpr uint32_t MONSTER4_BR_TIME = flag_mask(monster_flags4_keywords, "BR_TIME");
inline constexpr uint32_t MONSTER4_BR_INER = flag_mask(monster_flags4_keywords, "BR_INER");
inline constexpr uint32_t MONSTER4_BR_GRAV = flag_mask(monster_flags4_keywords, "BR_GRAV");
inline constexpr uint32_t MONSTER4_BR_SHAR = flag_mask(monster_flags4_keywords, "BR_SHAR");
inline constexpr uint32_t MONSTER4_BR_PLAS = flag_mask(monster_flags4_keywords, "BR_PLAS");
inline constexpr uint32_t MONSTER4_BR_WALL = flag_mask(monster_flags4_keywords, "BR_WALL");
inline constexpr uint32_t MONSTER4_BR_MANA = flag_mask(monster_flags4_keywords, "BR_MANA");
// BA_NUKE and BA_CHAO are in this word, although the other BA_ spells are in word 5. A test for
// every BA_ spell has to read flags[3] and flags[4].
inline constexpr uint32_t MONSTER4_BA_NUKE = flag_mask(monster_flags4_keywords, "BA_NUKE");
inline constexpr uint32_t MONSTER4_BR_NUKE = flag_mask(monster_flags4_keywords, "BR_NUKE");
inline constexpr uint32_t MONSTER4_BA_CHAO = flag_mask(monster_flags4_keywords, "BA_CHAO");
inline constexpr uint32_t MONSTER4_BR_DISI = flag_mask(monster_flags4_keywords, "BR_DISI");

// Word 5, kept in flags[4]. All 32 names have masks, and "S:" lines search the table along with
// those of words 4 and 6, so its keywords must stay distinct from theirs.
inline constexpr FlagKeywordTable monster_flags5_keywords = {
    "BA_ACID", "BA_ELEC", "BA_FIRE", "BA_COLD",
    "BA_POIS", "BA_NETH", "BA_WATE", "BA_MANA",
    "BA_DARK", "DRAIN_MANA", "MIND_BLAST", "BRAIN_SMASH",
    "CAUSE_1", "CAUSE_2", "CAUSE_3", "CAUSE_4",
    "BO_ACID", "BO_ELEC", "BO_FIRE", "BO_COLD",
    "BO_POIS", "BO_NETH", "BO_WATE", "BO_MANA",
    "BO_PLAS", "BO_ICEE", "MISSILE", "SCARE",
    "BLIND", "CONF", "SLOW", "HOLD",
};

// The first eight BA_ entries and the first eight BO_ entries name the same elements in the same
// order, 16 places apart: BA_FIRE is 2 and BO_FIRE is 18. Entry 8 breaks the pattern, since
// BA_DARK lines up with BO_PLAS.
inline constexpr uint32_t MONSTER5_BA_ACID = flag_mask(monster_flags5_keywords, "BA_ACID");
inline constexpr uint32_t MONSTER5_BA_ELEC = flag_mask(monster_flags5_keywords, "BA_ELEC");
inline constexpr uint32_t MONSTER5_BA_FIRE = flag_mask(monster_flags5_keywords, "BA_FIRE");
inline constexpr uint32_t MONSTER5_BA_COLD = flag_mask(monster_flags5_keywords, "BA_COLD");
inline constexpr uint32_t MONSTER5_BA_POIS = flag_mask(monster_flags5_keywords, "BA_POIS");
inline constexpr uint32_t MONSTER5_BA_NETH = flag_mask(monster_flags5_keywords, "BA_NETH");
inline constexpr uint32_t MONSTER5_BA_WATE = flag_mask(monster_flags5_keywords, "BA_WATE");
inline constexpr uint32_t MONSTER5_BA_MANA = flag_mask(monster_flags5_keywords, "BA_MANA");
inline constexpr uint32_t MONSTER5_BA_DARK = flag_mask(monster_flags5_keywords, "BA_DARK");
inline constexpr uint32_t MONSTER5_DRAIN_MANA = flag_mask(monster_flags5_keywords, "DRAIN_MANA");
inline constexpr uint32_t MONSTER5_MIND_BLAST = flag_mask(monster_flags5_keywords, "MIND_BLAST");
inline constexpr uint32_t MONSTER5_BRAIN_SMASH = flag_mask(monster_flags5_keywords, "BRAIN_SMASH");
// CAUSE_1 to CAUSE_4 are separate bits in entries 12 to 15, so a race may have more than one.
inline constexpr uint32_t MONSTER5_CAUSE_1 = flag_mask(monster_flags5_keywords, "CAUSE_1");
inline constexpr uint32_t MONSTER5_CAUSE_2 = flag_mask(monster_flags5_keywords, "CAUSE_2");
inline constexpr uint32_t MONSTER5_CAUSE_3 = flag_mask(monster_flags5_keywords, "CAUSE_3");
inline constexpr uint32_t MONSTER5_CAUSE_4 = flag_mask(monster_flags5_keywords, "CAUSE_4");
inline constexpr uint32_t MONSTER5_BO_ACID = flag_mask(monster_flags5_keywords, "BO_ACID");
inline constexpr uint32_t MONSTER5_BO_ELEC = flag_mask(monster_flags5_keywords, "BO_ELEC");
inline constexpr uint32_t MONSTER5_BO_FIRE = flag_mask(monster_flags5_keywords, "BO_FIRE");
inline constexpr uint32_t MONSTER5_BO_COLD = flag_mask(monster_flags5_keywords, "BO_COLD");
inline constexpr uint32_t MONSTER5_BO_POIS = flag_mask(monster_flags5_keywords, "BO_POIS");
inline constexpr uint32_t MONSTER5_BO_NETH = flag_mask(monster_flags5_keywords, "BO_NETH");
inline constexpr uint32_t MONSTER5_BO_WATE = flag_mask(monster_flags5_keywords, "BO_WATE");
inline constexpr uint32_t MONSTER5_BO_MANA = flag_mask(monster_flags5_keywords, "BO_MANA");
inline constexpr uint32_t MONSTER5_BO_PLAS = flag_mask(monster_flags5_keywords, "BO_PLAS");
inline constexpr uint32_t MONSTER5_BO_ICEE = flag_mask(monster_flags5_keywords, "BO_ICEE");
inline constexpr uint32_t MONSTER5_MISSILE = flag_mask(monster_flags5_keywords, "MISSILE");
inline constexpr uint32_t MONSTER5_SCARE = flag_mask(monster_flags5_keywords, "SCARE");
// BLIND is also the name of a blow effect. The two lists are searched apart, this one for "S:"
// words and the other for the effect part of "B:" lines, so the shared name does no harm.
inline constexpr uint32_t MONSTER5_BLIND = flag_mask(monster_flags5_keywords, "BLIND");
inline constexpr uint32_t MONSTER5_CONF = flag_mask(monster_flags5_keywords, "CONF");
inline constexpr uint32_t MONSTER5_SLOW = flag_mask(monster_flags5_keywords, "SLOW");
inline constexpr uint32_t MONSTER5_HOLD = flag_mask(monster_flags5_keywords, "HOLD");

// Word 6, kept in flags[5], is the last spell word and also the last one covered by the lore_flags
// array.
inline constexpr FlagKeywordTable monster_flags6_keywords = {
    "HASTE", "HAND_DOOM", "HEAL", "INVULNER",
    "BLINK", "TPORT", "XXX3X6", "XXX4X6",
    "TELE_TO", "TELE_AWAY", "TELE_LEVEL", "XXX5",
    "DARKNESS", "TRAPS", "FORGET", "ANIM_DEAD",
    "S_KIN", "S_CYBER", "S_MONSTER", "S_MONSTERS",
    "S_ANT", "S_SPIDER", "S_HOUND", "S_HYDRA",
    "S_ANGEL", "S_DEMON", "S_UNDEAD", "S_DRAGON",
    "S_HI_UNDEAD", "S_HI_DRAGON", "S_AMBERITES", "S_UNIQUE",
};

inline constexpr uint32_t MONSTER6_HASTE = flag_mask(monster_flags6_keywords, "HASTE");
inline constexpr uint32_t MONSTER6_HAND_DOOM = flag_mask(monster_flags6_keywords, "HAND_DOOM");
inline constexpr uint32_t MONSTER6_HEAL = flag_mask(monster_flags6_keywords, "HEAL");
inline constexpr uint32_t MONSTER6_INVULNER = flag_mask(monster_flags6_keywords, "INVULNER");
// BLINK and BLIND differ by one letter and sit in different words, so a slip in a text file still
// parses but sets another spell.
inline constexpr uint32_t MONSTER6_BLINK = flag_mask(monster_flags6_keywords, "BLINK");
inline constexpr uint32_t MONSTER6_TPORT = flag_mask(monster_flags6_keywords, "TPORT");
// Entries 6, 7 and 11 carry XXX names yet have masks here, so each one can be tested like a named
// spell.
inline constexpr uint32_t MONSTER6_XXX3X6 = flag_mask(monster_flags6_keywords, "XXX3X6");
inline constexpr uint32_t MONSTER6_XXX4X6 = flag_mask(monster_flags6_keywords, "XXX4X6");
inline constexpr uint32_t MONSTER6_TELE_TO = flag_mask(monster_flags6_keywords, "TELE_TO");
inline constexpr uint32_t MONSTER6_TELE_AWAY = flag_mask(monster_flags6_keywords, "TELE_AWAY");
inline constexpr uint32_t MONSTER6_TELE_LEVEL = flag_mask(monster_flags6_keywords, "TELE_LEVEL");
inline constexpr uint32_t MONSTER6_XXX5 = flag_mask(monster_flags6_keywords, "XXX5");
inline constexpr uint32_t MONSTER6_DARKNESS = flag_mask(monster_flags6_keywords, "DARKNESS");
inline constexpr uint32_t MONSTER6_TRAPS = flag_mask(monster_flags6_keywords, "TRAPS");
inline constexpr uint32_t MONSTER6_FORGET = flag_mask(monster_flags6_keywords, "FORGET");
inline constexpr uint32_t MONSTER6_ANIM_DEAD = flag_mask(monster_flags6_keywords, "ANIM_DEAD");
// The S_ flags fill the upper half of the word, entries 16 to 31, so a mask of the top sixteen
// bits selects just this group. Putting another kind of spell there would break such a test.
inline constexpr uint32_t MONSTER6_S_KIN = flag_mask(monster_flags6_keywords, "S_KIN");
inline constexpr uint32_t MONSTER6_S_CYBER = flag_mask(monster_flags6_keywords, "S_CYBER");
// S_MONSTER and S_MONSTERS are entries 18 and 19; as with ESCORT and ESCORTS, the final letter is
// all that separates them.
inline constexpr uint32_t MONSTER6_S_MONSTER = flag_mask(monster_flags6_keywords, "S_MONSTER");
inline constexpr uint32_t MONSTER6_S_MONSTERS = flag_mask(monster_flags6_keywords, "S_MONSTERS");
inline constexpr uint32_t MONSTER6_S_ANT = flag_mask(monster_flags6_keywords, "S_ANT");
inline constexpr uint32_t MONSTER6_S_SPIDER = flag_mask(monster_flags6_keywords, "S_SPIDER");
inline constexpr uint32_t MONSTER6_S_HOUND = flag_mask(monster_flags6_keywords, "S_HOUND");
inline constexpr uint32_t MONSTER6_S_HYDRA = flag_mask(monster_flags6_keywords, "S_HYDRA");
inline constexpr uint32_t MONSTER6_S_ANGEL = flag_mask(monster_flags6_keywords, "S_ANGEL");
inline constexpr uint32_t MONSTER6_S_DEMON = flag_mask(monster_flags6_keywords, "S_DEMON");
inline constexpr uint32_t MONSTER6_S_UNDEAD = flag_mask(monster_flags6_keywords, "S_UNDEAD");
inline constexpr uint32_t MONSTER6_S_DRAGON = flag_mask(monster_flags6_keywords, "S_DRAGON");
// S_HI_UNDEAD and S_UNDEAD are different bits, 28 and 26, and a race needs both keywords to have
// both spells.
inline constexpr uint32_t MONSTER6_S_HI_UNDEAD = flag_mask(monster_flags6_keywords, "S_HI_UNDEAD");
inline constexpr uint32_t MONSTER6_S_HI_DRAGON = flag_mask(monster_flags6_keywords, "S_HI_DRAGON");
inline constexpr uint32_t MONSTER6_S_AMBERITES = flag_mask(monster_flags6_keywords, "S_AMBERITES");
inline constexpr uint32_t MONSTER6_S_UNIQUE = flag_mask(monster_flags6_keywords, "S_UNIQUE");

// Word 7, kept in flags[6], follows the three spell words but is filled from "F:" lines. Entries 9
// to 31 are unused names whose last number is their own place: XXX7X9 is entry 9. They pad the
// table to its 32 entries.
inline constexpr FlagKeywordTable monster_flags7_keywords = {
    "AQUATIC", "CAN_SWIM", "CAN_FLY", "FRIENDLY",
    "SILLY", "LITE_1", "LITE_2", "MAY_FRIEND",
    "NOCTURNAL", "XXX7X9", "XXX7X10", "XXX7X11",
    "XXX7X12", "XXX7X13", "XXX7X14", "XXX7X15",
    "XXX7X16", "XXX7X17", "XXX7X18", "XXX7X19",
    "XXX7X20", "XXX7X21", "XXX7X22", "XXX7X23",
    "XXX7X24", "XXX7X25", "XXX7X26", "XXX7X27",
    "XXX7X28", "XXX7X29", "XXX7X30", "XXX7X31",
};
// Only the nine named entries have masks. To give an unused entry a meaning, rename it in the
// table and add a mask for the new name.
inline constexpr uint32_t MONSTER7_AQUATIC = flag_mask(monster_flags7_keywords, "AQUATIC");
inline constexpr uint32_t MONSTER7_CAN_SWIM = flag_mask(monster_flags7_keywords, "CAN_SWIM");
inline constexpr uint32_t MONSTER7_CAN_FLY = flag_mask(monster_flags7_keywords, "CAN_FLY");
inline constexpr uint32_t MONSTER7_FRIENDLY = flag_mask(monster_flags7_keywords, "FRIENDLY");
inline constexpr uint32_t MONSTER7_SILLY = flag_mask(monster_flags7_keywords, "SILLY");
// LITE_1 and LITE_2 are two bits, not one two-bit number, so both may be set at the same time.
inline constexpr uint32_t MONSTER7_LITE_1 = flag_mask(monster_flags7_keywords, "LITE_1");
inline constexpr uint32_t MONSTER7_LITE_2 = flag_mask(monster_flags7_keywords, "LITE_2");
inline constexpr uint32_t MONSTER7_MAY_FRIEND = flag_mask(monster_flags7_keywords, "MAY_FRIEND");
inline constexpr uint32_t MONSTER7_NOCTURNAL = flag_mask(monster_flags7_keywords, "NOCTURNAL");

// Word 8, kept in flags[7]. It is full, and no lore field of MonsterRace records known bits for
// it.
inline constexpr FlagKeywordTable monster_flags8_keywords = {
    "WILD_FOREST1", "WILD_FOREST2", "WILD_MOUNT1", "WILD_MOUNT2",
    "WILD_WASTE1", "WILD_WASTE2", "WILD_SWAMP1", "WILD_SWAMP2",
    "NOT_FOREST1", "NOT_FOREST2", "NOT_MOUNT1", "NOT_MOUNT2",
    "NOT_WASTE1", "NOT_WASTE2", "NOT_SWAMP1", "NOT_SWAMP2",
    "WILD_SHORE", "WILD_OCEAN", "WILD_GRASS", "WILD_TOWN",
    "WILD_DUNGEON_01", "WILD_DUNGEON_02", "WILD_DUNGEON_03", "WILD_DUNGEON_04",
    "WILD_DUNGEON_05", "WILD_DUNGEON_06", "WILD_DUNGEON_07", "WILD_DUNGEON_08",
    "WILD_DUNGEON_09", "WILD_DUNGEON_10", "WILD_DUNGEON_11", "WILD_DUNGEON_12",
};
// Entries 0 to 7 are four terrains with two flags each, and entries 8 to 15 repeat them in the
// same order with NOT_. Each NOT_ flag is therefore eight places above its partner: WILD_SWAMP1 is
// 6 and NOT_SWAMP1 is 14.
inline constexpr uint32_t MONSTER8_WILD_FOREST1 = flag_mask(monster_flags8_keywords, "WILD_FOREST1");
inline constexpr uint32_t MONSTER8_WILD_FOREST2 = flag_mask(monster_flags8_keywords, "WILD_FOREST2");
inline constexpr uint32_t MONSTER8_WILD_MOUNT1 = flag_mask(monster_flags8_keywords, "WILD_MOUNT1");
inline constexpr uint32_t MONSTER8_WILD_MOUNT2 = flag_mask(monster_flags8_keywords, "WILD_MOUNT2");
inline constexpr uint32_t MONSTER8_WILD_WASTE1 = flag_mask(monster_flags8_keywords, "WILD_WASTE1");
inline constexpr uint32_t MONSTER8_WILD_WASTE2 = flag_mask(monster_flags8_keywords, "WILD_WASTE2");
inline constexpr uint32_t MONSTER8_WILD_SWAMP1 = flag_mask(monster_flags8_keywords, "WILD_SWAMP1");
inline constexpr uint32_t MONSTER8_WILD_SWAMP2 = flag_mask(monster_flags8_keywords, "WILD_SWAMP2");
// A bit of its own, not the absence of WILD_FOREST1. With both clear the race says nothing about
// that terrain, and the parser accepts a record with both set.
inline constexpr uint32_t MONSTER8_NOT_FOREST1 = flag_mask(monster_flags8_keywords, "NOT_FOREST1");
inline constexpr uint32_t MONSTER8_NOT_FOREST2 = flag_mask(monster_flags8_keywords, "NOT_FOREST2");
inline constexpr uint32_t MONSTER8_NOT_MOUNT1 = flag_mask(monster_flags8_keywords, "NOT_MOUNT1");
inline constexpr uint32_t MONSTER8_NOT_MOUNT2 = flag_mask(monster_flags8_keywords, "NOT_MOUNT2");
inline constexpr uint32_t MONSTER8_NOT_WASTE1 = flag_mask(monster_flags8_keywords, "NOT_WASTE1");
inline constexpr uint32_t MONSTER8_NOT_WASTE2 = flag_mask(monster_flags8_keywords, "NOT_WASTE2");
inline constexpr uint32_t MONSTER8_NOT_SWAMP1 = flag_mask(monster_flags8_keywords, "NOT_SWAMP1");
inline constexpr uint32_t MONSTER8_NOT_SWAMP2 = flag_mask(monster_flags8_keywords, "NOT_SWAMP2");
// SHORE, OCEAN, GRASS and TOWN have neither a second flag nor a NOT_ partner, so the shift of
// eight does not apply from here on.
inline constexpr uint32_t MONSTER8_WILD_SHORE = flag_mask(monster_flags8_keywords, "WILD_SHORE");
inline constexpr uint32_t MONSTER8_WILD_OCEAN = flag_mask(monster_flags8_keywords, "WILD_OCEAN");
inline constexpr uint32_t MONSTER8_WILD_GRASS = flag_mask(monster_flags8_keywords, "WILD_GRASS");
inline constexpr uint32_t MONSTER8_WILD_TOWN = flag_mask(monster_flags8_keywords, "WILD_TOWN");
// WILD_DUNGEON_n is entry 19 + n: 01 is entry 20 and 12 is entry 31, the top bit. There is no room
// for a thirteenth without another word. The leading zero belongs to the keyword.
inline constexpr uint32_t MONSTER8_WILD_DUNGEON_01 = flag_mask(monster_flags8_keywords, "WILD_DUNGEON_01");
inline constexpr uint32_t MONSTER8_WILD_DUNGEON_02 = flag_mask(monster_flags8_keywords, "WILD_DUNGEON_02");
inline constexpr uint32_t MONSTER8_WILD_DUNGEON_03 = flag_mask(monster_flags8_keywords, "WILD_DUNGEON_03");
inline constexpr uint32_t MONSTER8_WILD_DUNGEON_04 = flag_mask(monster_flags8_keywords, "WILD_DUNGEON_04");
inline constexpr uint32_t MONSTER8_WILD_DUNGEON_05 = flag_mask(monster_flags8_keywords, "WILD_DUNGEON_05");
inline constexpr uint32_t MONSTER8_WILD_DUNGEON_06 = flag_mask(monster_flags8_keywords, "WILD_DUNGEON_06");
inline constexpr uint32_t MONSTER8_WILD_DUNGEON_07 = flag_mask(monster_flags8_keywords, "WILD_DUNGEON_07");
inline constexpr uint32_t MONSTER8_WILD_DUNGEON_08 = flag_mask(monster_flags8_keywords, "WILD_DUNGEON_08");
inline constexpr uint32_t MONSTER8_WILD_DUNGEON_09 = flag_mask(monster_flags8_keywords, "WILD_DUNGEON_09");
inline constexpr uint32_t MONSTER8_WILD_DUNGEON_10 = flag_mask(monster_flags8_keywords, "WILD_DUNGEON_10");
inline constexpr uint32_t MONSTER8_WILD_DUNGEON_11 = flag_mask(monster_flags8_keywords, "WILD_DUNGEON_11");
inline constexpr uint32_t MONSTER8_WILD_DUNGEON_12 = flag_mask(monster_flags8_keywords, "WILD_DUNGEON_12");

// Word 9, kept in flags[8], has two flags in use; XXX9X2 to XXX9X31 hold the other thirty entries,
// each numbered by its place.
inline constexpr FlagKeywordTable monster_flags9_keywords = {
    "DROP_CORPSE", "DROP_SKELETON", "XXX9X2", "XXX9X3",
    "XXX9X4", "XXX9X5", "XXX9X6", "XXX9X7",
    "XXX9X8", "XXX9X9", "XXX9X10", "XXX9X11",
    "XXX9X12", "XXX9X13", "XXX9X14", "XXX9X15",
    "XXX9X16", "XXX9X17", "XXX9X18", "XXX9X19",
    "XXX9X20", "XXX9X21", "XXX9X22", "XXX9X23",
    "XXX9X24", "XXX9X25", "XXX9X26", "XXX9X27",
    "XXX9X28", "XXX9X29", "XXX9X30", "XXX9X31",
};
// DROP_CORPSE and DROP_SKELETON are in this word, far from the DROP_ flags of word 1, so a test on
// flags[0] never sees them.
inline constexpr uint32_t MONSTER9_DROP_CORPSE = flag_mask(monster_flags9_keywords, "DROP_CORPSE");
inline constexpr uint32_t MONSTER9_DROP_SKELETON = flag_mask(monster_flags9_keywords, "DROP_SKELETON");

// Blow methods and effects by number; 0 is the empty name (no blow).
inline constexpr int BLOW_METHOD_COUNT = 25;
// Both counts include entry 0, so the highest usable numbers are 24 for methods and 32 for
// effects. A new name needs the count raised and the name added to the matching array in the
// source file.
inline constexpr int BLOW_EFFECT_COUNT = 33;
// A blow stores the position in this array, not the text, so new names belong at the end.
// Inserting one in the middle would renumber the blows of records already cached.
extern const std::array<const char*, BLOW_METHOD_COUNT> blow_method_names;
extern const std::array<const char*, BLOW_EFFECT_COUNT> blow_effect_names;

// Four bytes, written to the cache in this order. The text parser fills slots from the front, so
// after parsing the first slot with method 0 marks the end of a race's blows.
struct MonsterBlow {
    uint8_t method;  // 1..24, 0 none
    uint8_t effect;  // 1..32, 0 none
    // A blow of 1d6 has dice 1 and sides 6. If the "B:" line ends after the effect, the parser
    // leaves both numbers as they were.
    uint8_t dice;
    uint8_t sides;
};

// Words are numbered from 1 and stored from 0, so MONSTER9_ masks go with flags[8]. Changing this
// count changes the length of the cached record.
inline constexpr int MONSTER_FLAG_WORDS = 9;
// Sizes both blows and lore_blows, which must stay the same length because they are read by the
// same slot number.
inline constexpr int MONSTER_BLOWS = 4;
// The "O:" line gives three of these and the parser works out the fourth, so it handles exactly
// four shares.
inline constexpr int MONSTER_DROP_SHARES = 4;
// Race levels index per-level counts of this many levels.
inline constexpr int RACE_LEVELS = 128;

// Fixed data from the text file, display settings and lore share one record, and the byte layout
// covers all of them. A field added here must also be added to monster_race_fields, or it will not
// survive the cache.
struct MonsterRace {
    uint32_t name;           // offset into the race name block
    // Unlike the item descriptions, race texts are kept at run time, so this offset stays usable
    // after loading.
    uint32_t text;           // offset into the race text block
    // With hit_sides this is the dice part of the "I:" line: 2d8 gives 2 here and 8 there.
    uint8_t hit_dice;
    uint8_t hit_sides;
    int16_t armour;
    int16_t sleep;           // alertness
    uint8_t vision;
    uint8_t speed;           // 110 is normal
    int32_t experience;
    int16_t population_limit;  // how many of a SEMI_UNIQUE race may exist
    // Set from a 1_IN_n word as 100 / n rounded down, so 1_IN_4 gives 25 and 1_IN_6 gives 16. The
    // text file has one chance for both kinds of casting, so after parsing the two frequencies are
    // equal.
    uint8_t innate_frequency;  // percent
    uint8_t spell_frequency;   // percent
    // Words 4 to 6 come from "S:" lines and the other six from "F:" lines.
    std::array<uint32_t, MONSTER_FLAG_WORDS> flags;  // words 1..9; 4..6 are spells
    std::array<MonsterBlow, MONSTER_BLOWS> blows;
    // The parser refuses values outside 0 to 127, because a level at or above RACE_LEVELS would
    // index past the per-level counts.
    uint8_t level;           // native depth
    uint8_t rarity;          // 0: never generated
    // The "G:" line sets the default colour and symbol only. The display pair is a separate copy,
    // and parsing that line does not touch it.
    uint8_t default_colour;
    uint8_t default_symbol;
    uint8_t display_colour;
    uint8_t display_symbol;
    uint8_t max_alive;
    uint8_t now_alive;
    // Lore, kept by the savefile.
    int16_t lore_seen;
    int16_t lore_ancestors_slain;
    int16_t lore_kills;          // by the current character
    int16_t lore_total_kills;    // by all characters
    int16_t lore_armour_kills;   // cleared with lore_kills; tells how much armour is known
    // This counter and the lore bytes after it hold at most 255. Adding 1 to a full one wraps to
    // 0, so code that counts up has to stop at the top.
    uint8_t lore_wakes;
    uint8_t lore_ignores;
    uint8_t lore_spare;
    uint8_t lore_gold_drops;
    uint8_t lore_item_drops;
    uint8_t lore_innate_casts;
    uint8_t lore_spell_casts;
    // Slot i belongs to blows[i], so reordering a race's blows would attach old lore to the wrong
    // blow.
    std::array<uint8_t, MONSTER_BLOWS> lore_blows;
    // lore_flags[i] covers the same word as flags[i], so known flags can be found with flags[i] &
    // lore_flags[i]. Indexes 6 and above are out of range: word 7 has its own field, and words 8
    // and 9 have none.
    std::array<uint32_t, 6> lore_flags;  // known bits of flag words 1..6
    uint32_t lore_flags7;                // known bits of flag word 7 (not saved)
    // After an "O:" line the four always add up to 100. 40:30:20, for example, stores 40, 30, 20
    // and 10.
    std::array<uint8_t, MONSTER_DROP_SHARES> drop_shares;  // percent
    int16_t visible_count;
};

// The fields take 139 bytes and the layout adds two runs of filler, three bytes before lore_flags
// and two at the end. The total must match what monster_race_fields steps through, because records
// follow each other at this distance.
inline constexpr uint16_t MONSTER_RACE_BYTES = 144;

// The buffer needs MONSTER_RACE_BYTES bytes. Both directions run the same field list, so what is
// written here reads back into the same fields.
void write_monster_race(const MonsterRace& race, uint8_t* out);
// Overwrites each field of the race, lore included, so nothing set beforehand is kept.
void read_monster_race(const uint8_t* in, MonsterRace& race);

// 0 when the keyword named a bit of flag words 1, 2, 3, 7, 8 or 9 (now set),
// else 1 after "Unknown monster flag '%s'.".
int match_monster_flag_name(MonsterRace& race, const char* keyword);
// The same over the spell words 4, 5 and 6.
int match_monster_spell_name(MonsterRace& race, const char* keyword);

// One line of the current race other than "N:"; 0 or an error code.
int apply_monster_race_line(char letter, char* text, MonsterRace& race, InfoTextBlock& texts);

// M:R records; the name and text blocks live for the run.
extern InfoArray<MonsterRace> monster_races;
// The address of this object is all the generic loader needs; it reaches the race array through
// the functions and pointers inside.
extern const InfoArrayDescriptor monster_race_descriptor;

// Used as a callback of the descriptor. The array must already be allocated with its count set,
// since records are filled in place.
int parse_monster_race_text_file(FILE* file, char* line);
// The descriptor points at array_limits.race_count, so that limit has to be filled in before this
// is called.
int load_monster_races();
