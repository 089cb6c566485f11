// How messages name a monster: its race name or a pronoun, as the player
// perceives it, and the syllable names of towns.
#pragma once

#include <cstdint>
#include <string>

struct MonsterRecord;

// Mode bits of describe_monster; they combine.
inline constexpr int DESC_OBJECTIVE = 0x01;           // "him", "her", "it"
inline constexpr int DESC_POSSESSIVE = 0x02;          // "his", "its", "'s"; with the first, reflexive
inline constexpr int DESC_INDEFINITE_PRONOUN = 0x04;  // "something", "someone"
inline constexpr int DESC_INDEFINITE_ARTICLE = 0x08;  // "a "/"an " instead of "the "
inline constexpr int DESC_PRONOUN_IF_HIDDEN = 0x10;   // a gendered pronoun when not seen
inline constexpr int DESC_PRONOUN_IF_VISIBLE = 0x20;  // a pronoun even when seen
inline constexpr int DESC_ASSUME_HIDDEN = 0x40;
inline constexpr int DESC_ASSUME_VISIBLE = 0x80;
inline constexpr int DESC_REFLEXIVE = DESC_OBJECTIVE | DESC_POSSESSIVE;

// The monster's name for a message; a hallucinating player sees other names.
// Callers put it into "%^s" formats as an argument.
void describe_monster(std::string& out, const MonsterRecord& monster, int mode);

// The plain name for a message that begins with it: a unique whose name holds
// a comma has it closed by another ("Brak, the warden, hits you.").
void describe_monster_subject(std::string& out, const MonsterRecord& monster);

// Three syllables of the style (1 or 2), one from each of its lists in order.
void make_syllable_name(int style, std::string& out);
