// Object kinds from "k_info.txt", and the three item flag words with their
// keywords, which artifacts, ego-items and objects share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "data/record_layout.h"

// The 32 entries fill one 32-bit flag word, and the ITEM1_ masks below find their bit by looking
// up the keyword here. Order therefore matters: moving an entry changes that flag's mask, and
// words already stored as plain numbers would then name other flags. Counting from 0, STR is entry
// 0, SPEED entry 12 and BRAND_COLD entry 31.
inline constexpr FlagKeywordTable item_flags1_keywords = {
    "STR", "INT", "WIS", "DEX",
    "CON", "CHR", "XXX1", "XXX2",
    "STEALTH", "SEARCH", "INFRA", "TUNNEL",
    "SPEED", "BLOWS", "CHAOTIC", "VAMPIRIC",
    "SLAY_ANIMAL", "SLAY_EVIL", "SLAY_UNDEAD", "SLAY_DEMON",
    "SLAY_ORC", "SLAY_TROLL", "SLAY_GIANT", "SLAY_DRAGON",
    "KILL_DRAGON", "VORPAL", "IMPACT", "BRAND_POIS",
    "BRAND_ACID", "BRAND_ELEC", "BRAND_FIRE", "BRAND_COLD",
};

// Being constexpr, the keyword lookup runs at compile time, and testing a flag costs a single AND.
// The result of such a test is the mask or zero, so compare it with 0 and not with 1.
inline constexpr uint32_t ITEM1_STR = flag_mask(item_flags1_keywords, "STR");
inline constexpr uint32_t ITEM1_INT = flag_mask(item_flags1_keywords, "INT");
inline constexpr uint32_t ITEM1_WIS = flag_mask(item_flags1_keywords, "WIS");
inline constexpr uint32_t ITEM1_DEX = flag_mask(item_flags1_keywords, "DEX");
inline constexpr uint32_t ITEM1_CON = flag_mask(item_flags1_keywords, "CON");
inline constexpr uint32_t ITEM1_CHR = flag_mask(item_flags1_keywords, "CHR");
// STEALTH is entry 8, not 6: XXX1 and XXX2 fill entries 6 and 7 and get no mask here. They hold
// their places so that the flags after them keep their bits.
inline constexpr uint32_t ITEM1_STEALTH = flag_mask(item_flags1_keywords, "STEALTH");
inline constexpr uint32_t ITEM1_SEARCH = flag_mask(item_flags1_keywords, "SEARCH");
inline constexpr uint32_t ITEM1_INFRA = flag_mask(item_flags1_keywords, "INFRA");
inline constexpr uint32_t ITEM1_TUNNEL = flag_mask(item_flags1_keywords, "TUNNEL");
inline constexpr uint32_t ITEM1_SPEED = flag_mask(item_flags1_keywords, "SPEED");
inline constexpr uint32_t ITEM1_BLOWS = flag_mask(item_flags1_keywords, "BLOWS");
inline constexpr uint32_t ITEM1_CHAOTIC = flag_mask(item_flags1_keywords, "CHAOTIC");
inline constexpr uint32_t ITEM1_VAMPIRIC = flag_mask(item_flags1_keywords, "VAMPIRIC");
// The eight SLAY_ flags run from entry 16 to entry 23 without a gap.
inline constexpr uint32_t ITEM1_SLAY_ANIMAL = flag_mask(item_flags1_keywords, "SLAY_ANIMAL");
inline constexpr uint32_t ITEM1_SLAY_EVIL = flag_mask(item_flags1_keywords, "SLAY_EVIL");
inline constexpr uint32_t ITEM1_SLAY_UNDEAD = flag_mask(item_flags1_keywords, "SLAY_UNDEAD");
inline constexpr uint32_t ITEM1_SLAY_DEMON = flag_mask(item_flags1_keywords, "SLAY_DEMON");
inline constexpr uint32_t ITEM1_SLAY_ORC = flag_mask(item_flags1_keywords, "SLAY_ORC");
inline constexpr uint32_t ITEM1_SLAY_TROLL = flag_mask(item_flags1_keywords, "SLAY_TROLL");
inline constexpr uint32_t ITEM1_SLAY_GIANT = flag_mask(item_flags1_keywords, "SLAY_GIANT");
inline constexpr uint32_t ITEM1_SLAY_DRAGON = flag_mask(item_flags1_keywords, "SLAY_DRAGON");
// A separate bit from SLAY_DRAGON (entry 24 against 23), so a record can carry either one, both or
// neither.
inline constexpr uint32_t ITEM1_KILL_DRAGON = flag_mask(item_flags1_keywords, "KILL_DRAGON");
inline constexpr uint32_t ITEM1_VORPAL = flag_mask(item_flags1_keywords, "VORPAL");
inline constexpr uint32_t ITEM1_IMPACT = flag_mask(item_flags1_keywords, "IMPACT");
// Poison comes before acid, elec, fire and cold in this run, while in the second word RES_POIS
// follows its four. A shift from one run to the other would therefore pair the wrong elements.
inline constexpr uint32_t ITEM1_BRAND_POIS = flag_mask(item_flags1_keywords, "BRAND_POIS");
inline constexpr uint32_t ITEM1_BRAND_ACID = flag_mask(item_flags1_keywords, "BRAND_ACID");
inline constexpr uint32_t ITEM1_BRAND_ELEC = flag_mask(item_flags1_keywords, "BRAND_ELEC");
inline constexpr uint32_t ITEM1_BRAND_FIRE = flag_mask(item_flags1_keywords, "BRAND_FIRE");
inline constexpr uint32_t ITEM1_BRAND_COLD = flag_mask(item_flags1_keywords, "BRAND_COLD");

// The ITEM2_ masks hold for the second flag word alone. All masks are plain uint32_t, so testing
// one against the wrong word compiles and silently checks some other flag.
inline constexpr FlagKeywordTable item_flags2_keywords = {
    "SUST_STR", "SUST_INT", "SUST_WIS", "SUST_DEX",
    "SUST_CON", "SUST_CHR", "TWO_HAND", "HALF_HAND",
    "XXX3", "IM_ACID", "IM_ELEC", "IM_FIRE",
    "IM_COLD", "REFLECT", "FREE_ACT", "HOLD_LIFE",
    "RES_ACID", "RES_ELEC", "RES_FIRE", "RES_COLD",
    "RES_POIS", "RES_FEAR", "RES_LITE", "RES_DARK",
    "RES_BLIND", "RES_CONF", "RES_SOUND", "RES_SHARDS",
    "RES_NETHER", "RES_NEXUS", "RES_CHAOS", "RES_DISEN",
};

// The SUST_ run uses the same stat order as STR to CHR in the first word, both from entry 0:
// SUST_DEX is entry 3 just as DEX is. Reordering one run without the other would lose that match.
inline constexpr uint32_t ITEM2_SUST_STR = flag_mask(item_flags2_keywords, "SUST_STR");
inline constexpr uint32_t ITEM2_SUST_INT = flag_mask(item_flags2_keywords, "SUST_INT");
inline constexpr uint32_t ITEM2_SUST_WIS = flag_mask(item_flags2_keywords, "SUST_WIS");
inline constexpr uint32_t ITEM2_SUST_DEX = flag_mask(item_flags2_keywords, "SUST_DEX");
inline constexpr uint32_t ITEM2_SUST_CON = flag_mask(item_flags2_keywords, "SUST_CON");
inline constexpr uint32_t ITEM2_SUST_CHR = flag_mask(item_flags2_keywords, "SUST_CHR");
inline constexpr uint32_t ITEM2_TWO_HAND = flag_mask(item_flags2_keywords, "TWO_HAND");
inline constexpr uint32_t ITEM2_HALF_HAND = flag_mask(item_flags2_keywords, "HALF_HAND");
// IM_ACID is entry 9 because XXX3 fills entry 8. The four IM_ flags lie seven entries below their
// RES_ partners (IM_COLD 12, RES_COLD 19) and are independent bits, so setting one does not set
// the other.
inline constexpr uint32_t ITEM2_IM_ACID = flag_mask(item_flags2_keywords, "IM_ACID");
inline constexpr uint32_t ITEM2_IM_ELEC = flag_mask(item_flags2_keywords, "IM_ELEC");
inline constexpr uint32_t ITEM2_IM_FIRE = flag_mask(item_flags2_keywords, "IM_FIRE");
inline constexpr uint32_t ITEM2_IM_COLD = flag_mask(item_flags2_keywords, "IM_COLD");
inline constexpr uint32_t ITEM2_REFLECT = flag_mask(item_flags2_keywords, "REFLECT");
inline constexpr uint32_t ITEM2_FREE_ACT = flag_mask(item_flags2_keywords, "FREE_ACT");
inline constexpr uint32_t ITEM2_HOLD_LIFE = flag_mask(item_flags2_keywords, "HOLD_LIFE");
inline constexpr uint32_t ITEM2_RES_ACID = flag_mask(item_flags2_keywords, "RES_ACID");
inline constexpr uint32_t ITEM2_RES_ELEC = flag_mask(item_flags2_keywords, "RES_ELEC");
inline constexpr uint32_t ITEM2_RES_FIRE = flag_mask(item_flags2_keywords, "RES_FIRE");
inline constexpr uint32_t ITEM2_RES_COLD = flag_mask(item_flags2_keywords, "RES_COLD");
inline constexpr uint32_t ITEM2_RES_POIS = flag_mask(item_flags2_keywords, "RES_POIS");
inline constexpr uint32_t ITEM2_RES_FEAR = flag_mask(item_flags2_keywords, "RES_FEAR");
inline constexpr uint32_t ITEM2_RES_LITE = flag_mask(item_flags2_keywords, "RES_LITE");
inline constexpr uint32_t ITEM2_RES_DARK = flag_mask(item_flags2_keywords, "RES_DARK");
inline constexpr uint32_t ITEM2_RES_BLIND = flag_mask(item_flags2_keywords, "RES_BLIND");
inline constexpr uint32_t ITEM2_RES_CONF = flag_mask(item_flags2_keywords, "RES_CONF");
inline constexpr uint32_t ITEM2_RES_SOUND = flag_mask(item_flags2_keywords, "RES_SOUND");
inline constexpr uint32_t ITEM2_RES_SHARDS = flag_mask(item_flags2_keywords, "RES_SHARDS");
inline constexpr uint32_t ITEM2_RES_NETHER = flag_mask(item_flags2_keywords, "RES_NETHER");
inline constexpr uint32_t ITEM2_RES_NEXUS = flag_mask(item_flags2_keywords, "RES_NEXUS");
inline constexpr uint32_t ITEM2_RES_CHAOS = flag_mask(item_flags2_keywords, "RES_CHAOS");
inline constexpr uint32_t ITEM2_RES_DISEN = flag_mask(item_flags2_keywords, "RES_DISEN");

// Every entry of this table has a mask, so the third word is full. The names left without a mask
// in the item tables are XXX1 and XXX2 in the first word and XXX3 in the second.
inline constexpr FlagKeywordTable item_flags3_keywords = {
    "SH_FIRE", "SH_ELEC", "QUESTITEM", "GUN",
    "NO_TELE", "NO_MAGIC", "THROW", "TY_CURSE",
    "EASY_KNOW", "HIDE_TYPE", "SHOW_MODS", "INSTA_ART",
    "FEATHER", "LITE", "SEE_INVIS", "TELEPATHY",
    "SLOW_DIGEST", "REGEN", "XTRA_MIGHT", "XTRA_SHOTS",
    "IGNORE_ACID", "IGNORE_ELEC", "IGNORE_FIRE", "IGNORE_COLD",
    "ACTIVATE", "DRAIN_EXP", "TELEPORT", "AGGRAVATE",
    "BLESSED", "LIGHT_CURSE", "HEAVY_CURSE", "PERMA_CURSE",
};

inline constexpr uint32_t ITEM3_SH_FIRE = flag_mask(item_flags3_keywords, "SH_FIRE");
inline constexpr uint32_t ITEM3_SH_ELEC = flag_mask(item_flags3_keywords, "SH_ELEC");
inline constexpr uint32_t ITEM3_QUESTITEM = flag_mask(item_flags3_keywords, "QUESTITEM");
inline constexpr uint32_t ITEM3_GUN = flag_mask(item_flags3_keywords, "GUN");
inline constexpr uint32_t ITEM3_NO_TELE = flag_mask(item_flags3_keywords, "NO_TELE");
inline constexpr uint32_t ITEM3_NO_MAGIC = flag_mask(item_flags3_keywords, "NO_MAGIC");
inline constexpr uint32_t ITEM3_THROW = flag_mask(item_flags3_keywords, "THROW");
inline constexpr uint32_t ITEM3_TY_CURSE = flag_mask(item_flags3_keywords, "TY_CURSE");
// This is a bit in the flag word; the easy_know byte of ItemKind is separate storage, and changing
// one leaves the other as it was.
inline constexpr uint32_t ITEM3_EASY_KNOW = flag_mask(item_flags3_keywords, "EASY_KNOW");
inline constexpr uint32_t ITEM3_HIDE_TYPE = flag_mask(item_flags3_keywords, "HIDE_TYPE");
inline constexpr uint32_t ITEM3_SHOW_MODS = flag_mask(item_flags3_keywords, "SHOW_MODS");
inline constexpr uint32_t ITEM3_INSTA_ART = flag_mask(item_flags3_keywords, "INSTA_ART");
inline constexpr uint32_t ITEM3_FEATHER = flag_mask(item_flags3_keywords, "FEATHER");
inline constexpr uint32_t ITEM3_LITE = flag_mask(item_flags3_keywords, "LITE");
inline constexpr uint32_t ITEM3_SEE_INVIS = flag_mask(item_flags3_keywords, "SEE_INVIS");
inline constexpr uint32_t ITEM3_TELEPATHY = flag_mask(item_flags3_keywords, "TELEPATHY");
inline constexpr uint32_t ITEM3_SLOW_DIGEST = flag_mask(item_flags3_keywords, "SLOW_DIGEST");
inline constexpr uint32_t ITEM3_REGEN = flag_mask(item_flags3_keywords, "REGEN");
inline constexpr uint32_t ITEM3_XTRA_MIGHT = flag_mask(item_flags3_keywords, "XTRA_MIGHT");
inline constexpr uint32_t ITEM3_XTRA_SHOTS = flag_mask(item_flags3_keywords, "XTRA_SHOTS");
inline constexpr uint32_t ITEM3_IGNORE_ACID = flag_mask(item_flags3_keywords, "IGNORE_ACID");
inline constexpr uint32_t ITEM3_IGNORE_ELEC = flag_mask(item_flags3_keywords, "IGNORE_ELEC");
inline constexpr uint32_t ITEM3_IGNORE_FIRE = flag_mask(item_flags3_keywords, "IGNORE_FIRE");
inline constexpr uint32_t ITEM3_IGNORE_COLD = flag_mask(item_flags3_keywords, "IGNORE_COLD");
// The flag and the activation number are stored apart. parse_recharge_line receives the activation
// and the two recharge numbers but no flags, so an "H:" line cannot set this bit by itself.
inline constexpr uint32_t ITEM3_ACTIVATE = flag_mask(item_flags3_keywords, "ACTIVATE");
inline constexpr uint32_t ITEM3_DRAIN_EXP = flag_mask(item_flags3_keywords, "DRAIN_EXP");
inline constexpr uint32_t ITEM3_TELEPORT = flag_mask(item_flags3_keywords, "TELEPORT");
inline constexpr uint32_t ITEM3_AGGRAVATE = flag_mask(item_flags3_keywords, "AGGRAVATE");
inline constexpr uint32_t ITEM3_BLESSED = flag_mask(item_flags3_keywords, "BLESSED");
// The three curse flags are separate bits in entries 29 to 31, not steps of one number. To ask
// whether an item has any of them, OR the three masks and test the result.
inline constexpr uint32_t ITEM3_LIGHT_CURSE = flag_mask(item_flags3_keywords, "LIGHT_CURSE");
inline constexpr uint32_t ITEM3_HEAVY_CURSE = flag_mask(item_flags3_keywords, "HEAVY_CURSE");
inline constexpr uint32_t ITEM3_PERMA_CURSE = flag_mask(item_flags3_keywords, "PERMA_CURSE");

// Word 1 sits at index 0, so an ITEM1_ mask goes with flags[0], an ITEM2_ mask with flags[1] and
// an ITEM3_ mask with flags[2].
inline constexpr int ITEM_FLAG_WORDS = 3;
using ItemFlags = std::array<uint32_t, ITEM_FLAG_WORDS>;

// Sizes both allocation arrays of ItemKind, and raising it would also lengthen the cached record
// that ITEM_KIND_BYTES describes.
inline constexpr int ITEM_ALLOC_SLOTS = 4;
// Allocation depths index per-level counts of this many levels.
inline constexpr int ALLOC_LEVELS = 128;

// The record holds offsets and fixed-width numbers but no pointers, which lets it be copied to and
// from a byte buffer without fixing addresses.
struct ItemKind {
    // Means nothing without the name block of the same array; resolve it there instead of keeping
    // a pointer.
    uint32_t name;        // offset into the kind name block
    uint32_t text;        // offset of the description; not kept at run time
    uint8_t tval;         // class code
    uint8_t sval;         // sub-class code
    int16_t pval;
    int16_t to_hit;
    int16_t to_damage;
    int16_t to_armour;
    int16_t armour;       // base armour class
    uint8_t dice;
    uint8_t sides;
    // A value of 150 is therefore 15 pounds, and the signed 16-bit range ends at 3276.7 pounds.
    int16_t weight;       // tenths of a pound
    int32_t cost;
    ItemFlags flags;
    // Read together with alloc_rarity: slot i of one belongs to slot i of the other. Depths index
    // the per-level counts, so a used one must be below ALLOC_LEVELS, that is 0 to 127.
    std::array<uint8_t, ITEM_ALLOC_SLOTS> alloc_depth;
    // Check this before using the depth, since a depth of 0 alone does not mark the slot as empty.
    std::array<uint8_t, ITEM_ALLOC_SLOTS> alloc_rarity;  // 0 for an empty entry
    uint8_t level;
    uint8_t activation;   // 0 none
    // With recharge_dice this holds the two numbers of an "H:" word, as in 50+D25: 50 is the base
    // and 25 the dice part.
    int16_t recharge_base;
    int16_t recharge_dice;
    uint8_t default_colour;
    uint8_t default_symbol;
    uint8_t display_colour;
    uint8_t display_symbol;
    uint8_t flavour;      // 0 for a kind without flavour
    uint8_t easy_know;
    uint8_t aware;
    uint8_t tried;
};

// The field widths above add up to 62 bytes, which leaves two bytes of filler in the 64. A field
// added or widened must fit there or this number has to grow, and the writer and reader must
// change together.
inline constexpr uint16_t ITEM_KIND_BYTES = 64;

// The buffer must have room for ITEM_KIND_BYTES bytes; the function is given no length to check
// against.
void write_item_kind(const ItemKind& kind, uint8_t* out);
// Must take the fields in the same order and widths as write_item_kind, or every field after the
// first difference comes back wrong.
void read_item_kind(const uint8_t* in, ItemKind& kind);

// The lines that object kinds, artifacts and ego-items share; each takes the
// text after "X:" and gives 0 or an error code.
int parse_item_identity(const char* text, uint8_t& tval, uint8_t& sval, int16_t& pval);
// Mind the argument order: base armour, dice and sides come first and the three bonuses last,
// while ItemKind declares its bonuses before armour. Four of the references are int16_t, so
// swapped arguments still compile. The text is const here, but the recharge and flag parsers take
// a plain char*, so hand those a writable buffer.
int parse_item_combat(const char* text, int16_t& armour, uint8_t& dice, uint8_t& sides, int16_t& to_hit,
                      int16_t& to_damage, int16_t& to_armour);
// "H:" words: base+Ddice, a lone base, or an activation name. With
// replace_activation false a second activation name fails with error 1.
int parse_recharge_line(char* text, uint8_t& activation, int16_t& base, int16_t& dice, bool replace_activation);
// Flag keywords of the three item words; miss_format names the record kind.
int parse_item_flag_line(char* text, ItemFlags& flags, const char* miss_format);
// One keyword: 0 with its bit set, or 1 after showing miss_format.
int match_item_flag_word(ItemFlags& flags, const char* keyword, const char* miss_format);

// 0 when the keyword named a bit of the kind's flags (now set), else 1 after
// "Unknown object flag '%s'.".
int match_item_flag_name(ItemKind& kind, const char* keyword);

// One line of the current kind other than "N:"; 0 or an error code.
int apply_item_kind_line(char letter, char* text, ItemKind& kind, InfoTextBlock& texts);

// M:K records with their name block; the descriptions stay in the cache.
extern InfoArray<ItemKind> item_kinds;
// Ties the kinds to the generic array loader, as monster_race_descriptor does for races.
extern const InfoArrayDescriptor item_kind_descriptor;

int parse_item_kind_text_file(FILE* file, char* line);
int load_item_kinds();
