// Sharing the charges of a stack of devices, and which objects may share one
// stack.
#pragma once

#include "object/item.h"

// Gives destination the charges (and, for rods, the charging time) of
// amount objects of the source stack.
void split_charges(Item& source, Item& destination, int amount);
// Takes away the charges of amount objects that are about to leave a stack.
void reduce_charges(Item& item, int amount);

bool items_stack(const Item& a, const Item& b);
// Adds the stack from to the stack into; the two passed items_stack.
void merge_stacks(Item& into, const Item& from);
