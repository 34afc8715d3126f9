// Faithful copies of object trees for whole-model undo, and the exchange of
// record contents that lets a restored model keep its objects' ids.
#pragma once

#include <utility>
#include <vector>

#include "core/flat_hash.h"
#include "core/types.h"

// One object of a copied tree beside its copy. The serial tells later
// whether the original is still the same live object.
struct object_copy_pair {
    object_t *original;
    int original_serial;
    object_t *copy;
};

// A copy of root's whole tree that differs from it only in addresses and
// serials: every field of every object (light values, properties, scale,
// angles, flags), vertices and surfaces in their order with every field, and
// the subdivision preview, whose surfaces refer back to the copy's surfaces.
// The copies get fresh serials and root's copy has no parent. When `pairs`
// is given, one entry per object of the tree is appended, depth first (the
// previews are not listed). The original is not changed, scratch fields
// included.
object_t *object_copy_faithful(object_t *root, std::vector<object_copy_pair> *pairs);

// Exchanges the contents of the two records of each pair (everything but
// their addresses and serials; each pair holds two objects of the same type),
// then relinks the trees under root_a and root_b, so that parents, kids and
// the owners of vertices and surfaces name the records where the contents
// now are. Every exchanged record lies in one of the two trees. Exchanging
// the same pairs again restores the trees exactly.
void object_exchange_contents(const std::vector<std::pair<object_t *, object_t *>> &pairs,
                              object_t *root_a, object_t *root_b);

// What an exchange works in, made ahead: a record that must give a model
// back when nothing is left to allocate (an edit that ran out of memory)
// sizes it while memory is there.
struct exchange_room {
    flat_hash<pointer_key, object_t *> partner;
    std::vector<std::pair<object_t *, object_t *>> swapped;
    // Where the walk of a tree goes on at each level above it; a tree deeper
    // than the room walks its upper levels by looking its place up instead.
    std::vector<listitem *> resume;

    // Room for up to `pairs` pairs.
    void reserve(size_t pairs);
};

// object_exchange_contents in a room reserved for at least pairs.size()
// pairs: it allocates nothing.
void object_exchange_contents(const std::vector<std::pair<object_t *, object_t *>> &pairs,
                              object_t *root_a, object_t *root_b, exchange_room &room);
