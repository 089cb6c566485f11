/*
 * Turns a realm and a spell number into the name shown to the player. The names sit in a constant
 * table with a row for each realm, in the order Life, Sorcery, Nature, Chaos, Death, Trump,
 * Arcane, and nothing but position ties a name to its spell. Inserting or moving an entry
 * therefore renames every spell after it in that row, while a row left short would end in null
 * pointers. Spell numbers are the ones used as bit positions in the book masks and in the learned
 * and worked words, so the order here must agree with them.
 */
#include "game/spell_names.h"

#include <array>
#include <cstddef>

#include "player/player_tables.h"

namespace {

using RealmNames = std::array<const char*, realm_spell_count>;

// By realm 1..7 (row realm - 1) and spell 0..31.
constexpr std::array<RealmNames, realm_count> spell_names = {{
    // Life
    {{
        "Detect Evil", "Cure Light Wounds", "Bless", "Remove Fear",
        "Call Light", "Detect Traps and Secret Doors", "Cure Medium Wounds", "Satisfy Hunger",
        "Remove Curse", "Cure Poison", "Cure Critical Wounds", "Sense Unseen",
        "Holy Orb", "Protection from Evil", "Healing", "Glyph of Warding",
        "Exorcism", "Dispel Curse", "Dispel Undead & Demons", "Day of the Dove",
        "Dispel Evil", "Banish", "Holy Word", "Warding True",
        "Heroism", "Prayer", "Bless Weapon", "Restoration",
        "Healing True", "Holy Vision", "Divine Intervention", "Holy Invulnerability",
    }},
    // Sorcery
    {{
        "Detect Monsters", "Phase Door", "Detect Doors and Traps", "Light Area",
        "Confuse Monster", "Teleport", "Sleep Monster", "Recharging",
        "Magic Mapping", "Identify", "Slow Monster", "Mass Sleep",
        "Teleport Away", "Haste Self", "Detection True", "Identify True",
        "Detect Objects and Treasure", "Detect Enchantment", "Charm Monster", "Dimension Door",
        "Sense Minds", "Self Knowledge", "Teleport Level", "Word of Recall",
        "Stasis", "Telekinesis", "Explosive Rune", "Clairvoyance",
        "Enchant Weapon", "Enchant Armour", "Alchemy", "Globe of Invulnerability",
    }},
    // Nature
    {{
        "Detect Creatures", "First Aid", "Detect Doors and Traps", "Foraging",
        "Daylight", "Animal Taming", "Resist Environment", "Cure Wounds & Poison",
        "Stone to Mud", "Lightning Bolt", "Nature Awareness", "Frost Bolt",
        "Ray of Sunlight", "Entangle", "Summon Animal", "Herbal Healing",
        "Door Building", "Stair Building", "Stone Skin", "Resistance True",
        "Animal Friendship", "Stone Tell", "Wall of Stone", "Protect from Corrosion",
        "Earthquake", "Whirlwind Attack", "Blizzard", "Lightning Storm",
        "Whirlpool", "Call Sunlight", "Elemental Branding", "Nature's Wrath",
    }},
    // Chaos
    {{
        "Magic Missile", "Trap / Door Destruction", "Flash of Light", "Touch of Confusion",
        "Mana Burst", "Fire Bolt", "Fist of Force", "Teleport Self",
        "Wonder", "Chaos Bolt", "Sonic Boom", "Doom Bolt",
        "Fire Ball", "Teleport Other", "Word of Destruction", "Invoke Logrus",
        "Polymorph Other", "Chain Lightning", "Arcane Binding", "Disintegrate",
        "Alter Reality", "Polymorph Self", "Chaos Branding", "Summon Demon",
        "Beam of Gravity", "Meteor Swarm", "Flame Strike", "Call Chaos",
        "Magic Rocket", "Mana Storm", "Breathe Logrus", "Call the Void",
    }},
    // Death
    {{
        "Detect Unlife", "Malediction", "Detect Evil", "Stinking Cloud",
        "Black Sleep", "Resist Poison", "Horrify", "Enslave Undead",
        "Orb of Entropy", "Nether Bolt", "Terror", "Vampiric Drain",
        "Poison Branding", "Dispel Good", "Genocide", "Restore Life",
        "Berserk", "Invoke Spirits", "Dark Bolt", "Battle Frenzy",
        "Vampirism True", "Vampiric Branding", "Darkness Storm", "Mass Genocide",
        "Death Ray", "Raise the Dead", "Esoteria", "Word of Death",
        "Evocation", "Hellfire", "Omnicide", "Wraithform",
    }},
    // Trump
    {{
        "Phase Door", "Mind Blast", "Shuffle", "Reset Recall",
        "Teleport", "Dimension Door", "Trump Spying", "Teleport Away",
        "Trump Reach", "Trump Animal", "Phantasmal Servant", "Trump Monster",
        "Conjure Elemental", "Teleport Level", "Word of Recall", "Banish",
        "Joker Card", "Trump Spiders", "Trump Reptiles", "Trump Hounds",
        "Trump Branding", "Living Trump", "Death Dealing", "Trump Cyberdemon",
        "Trump Divination", "Trump Lore", "Trump Undead", "Trump Dragon",
        "Mass Trump", "Trump Demon", "Trump Ancient Dragon", "Trump Greater Undead",
    }},
    // Arcane
    {{
        "Zap", "Wizard Lock", "Detect Invisibility", "Detect Monsters",
        "Blink", "Light Area", "Trap & Door Destruction", "Cure Light Wounds",
        "Detect Doors & Traps", "Phlogiston", "Detect Treasure", "Detect Enchantment",
        "Detect Objects", "Cure Poison", "Resist Cold", "Resist Fire",
        "Resist Lightning", "Resist Acid", "Cure Medium Wounds", "Teleport",
        "Stone to Mud", "Ray of Light", "Satisfy Hunger", "See Invisible",
        "Recharging", "Teleport Level", "Identify", "Teleport Away",
        "Elemental Ball", "Detection", "Word of Recall", "Clairvoyance",
    }},
}};

}  // namespace

// Takes the realm counted from 1, as the player record holds it, and not the index from 0 that the
// odds and usability checks take; passing the index would give the name from the realm before. The
// result points to a string literal, so it stays valid for the whole run and must not be freed. A
// name does not identify a spell by itself: "Detect Monsters" stands in both Sorcery and Arcane.
const char* realm_spell_name(int realm, int spell) {
    // Covers realm 0, which stands for no realm, and the negative numbers choose_spell leaves
    // behind when nothing was picked. The empty string can go straight into a %s, where a null
    // pointer could not. The test has to come before the casts below, which would turn a negative
    // number into a huge index.
    if (realm < 1 || realm > realm_count || spell < 0 || spell >= realm_spell_count) return "";
    // Realm 3 with spell 5 reads row 2, entry 5, "Animal Taming"; realm 7 with spell 31 reads the
    // last entry of the table.
    return spell_names[static_cast<size_t>(realm - 1)][static_cast<size_t>(spell)];
}
