// Identifying objects, plainly or fully, and stripping an object back to its
// plain kind: the dialogues that choose an object and work on it.
#pragma once

#include "object/item.h"

// Learns the object and its kind; an artifact of fixed number is recorded as
// found, with a note the first time.
void identify_item(Item& item);
// The black aura's price for learning a wearable object.
void curse_item_on_identify(Item& item);

// Item testers of the two dialogues.
bool tester_unidentified(const Item& item);
bool tester_not_fully_known(const Item& item);

// Each answers false only when no object was chosen.
bool identify_item_prompt();
bool identify_item_fully_prompt();
bool strip_item_magic();
