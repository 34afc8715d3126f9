// Faithful tree copies and content exchange for whole-model undo. Corners and
// preview surfaces find their copies through position arrays, so a copy is
// linear in the size of the tree.
#include "core/world_copy.h"

#include <algorithm>
#include <cstddef>

#include "core/lights.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/props.h"
#include "core/surface.h"
#include "core/vertex.h"

namespace {

// The object fields with every pointer that dst must not share cleared; the
// light part too for lights. dst keeps its own address and serial.
void copy_record(const object_t *src, object_t *dst)
{
    object_t *self = dst->self;
    int serial = dst->serial;
    if (dst->name)
        myfree(dst->name);
    if (src->type == OBJECT_LIGHT && dst->type == OBJECT_LIGHT)
        *static_cast<light_t *>(dst) = *static_cast<const light_t *>(src);
    else
        *dst = *src;
    dst->self = self;
    dst->serial = serial;
    dst->flags &= (uint8_t)~OBJECT_DELETING;
    dst->vertices = dst->surfaces = dst->kids = nullptr;
    dst->numvert = dst->numsurf = dst->numkids = 0;
    dst->parent = nullptr;
    dst->subdivision = nullptr;
    dst->name = dst->data = dst->url = nullptr;
    dst->properties = nullptr;  // src's, until its own copy is made
    string_set_value(&dst->name, src->name);
    string_set_value(&dst->data, src->data);
    string_set_value(&dst->url, src->url);
    dst->properties = zv_proplist_duplicate(src->properties);
}

// Numbers a list's items through a scratch field, remembering the old values
// in the copies (which were made as exact clones) so they can be put back.
struct numbered_surfaces {
    std::vector<surface_t *> originals;
    std::vector<surface_t *> copies;

    surface_t *copy_of(const surface_t *s) const
    {
        if (!s || s->index < 0 || (size_t)s->index >= originals.size() || originals[s->index] != s)
            return nullptr;
        return copies[s->index];
    }
};

object_t *copy_tree(object_t *src, std::vector<object_copy_pair> *pairs, const numbered_surfaces *sources);

// Copies src's vertices and surfaces into dst in their order. While it
// runs, the index fields of src's vertices and surfaces hold positions;
// the preview (copied meanwhile, since its surfaces refer to src's) is
// given through `make_preview`.
template <class Preview>
void copy_geometry(object_t *src, object_t *dst, const numbered_surfaces *sources, Preview make_preview)
{
    std::vector<vertex_t *> old_vertices, new_vertices;
    // Reserved, so that the scratch of a big object is never held twice
    // while it grows.
    old_vertices.reserve((size_t)std::max(src->numvert, 0));
    new_vertices.reserve((size_t)std::max(src->numvert, 0));
    numbered_surfaces surfaces;
    surfaces.originals.reserve((size_t)std::max(src->numsurf, 0));
    surfaces.copies.reserve((size_t)std::max(src->numsurf, 0));
    // The index fields of src go back as they were, out of memory or not
    // (each copy keeps its original's value); what was copied is dst's.
    const auto give_back_indices = [&] {
        for (size_t i = 0; i < old_vertices.size(); i++)
            old_vertices[i]->index = new_vertices[i]->index;
        for (size_t i = 0; i < surfaces.originals.size(); i++)
            surfaces.originals[i]->index = surfaces.copies[i]->index;
    };
    surface_t *loose = nullptr;  // a surface copy not yet in dst
    try {
        listitem *tail = nullptr;
        for (listitem *p = src->vertices; p; p = p->next) {
            vertex_t *v = static_cast<vertex_t *>(p->data);
            vertex_t *copy = vertex_clone(v);  // keeps v's index value for later
            copy->owner = dst;
            try {
                tail = list_add_item_fast(&dst->vertices, tail, copy);
            } catch (...) {
                vertex_free(copy);
                throw;
            }
            dst->numvert++;
            v->index = (int)old_vertices.size();
            old_vertices.push_back(v);
            new_vertices.push_back(copy);
        }

        tail = nullptr;
        for (listitem *p = src->surfaces; p; p = p->next) {
            surface_t *s = static_cast<surface_t *>(p->data);
            surface_t *copy = new_surface();
            loose = copy;
            const uint64_t serial = copy->serial;
            *copy = *s;
            copy->serial = serial;
            copy->corners = nullptr;
            copy->numvert = 0;
            copy->owner = dst;
            if (sources)
                copy->source = sources->copy_of(s->source);
            listitem *corner_tail = nullptr;
            for (listitem *c = s->corners; c; c = c->next) {
                const svertex_t *sv = static_cast<svertex_t *>(c->data);
                int i = sv->vertex ? sv->vertex->index : -1;
                // A corner on a vertex of another object (a broken model) cannot
                // be mapped; it is left out rather than shared across trees.
                if (i < 0 || (size_t)i >= old_vertices.size() || old_vertices[i] != sv->vertex)
                    continue;
                svertex_t *corner = svertex_clone(sv);
                corner->vertex = new_vertices[i];
                try {
                    corner_tail = list_add_item_fast(&copy->corners, corner_tail, corner);
                } catch (...) {
                    svertex_free(corner);
                    throw;
                }
                copy->numvert++;
            }
            tail = list_add_item_fast(&dst->surfaces, tail, copy);
            loose = nullptr;
            dst->numsurf++;
            s->index = (int)surfaces.originals.size();
            surfaces.originals.push_back(s);
            surfaces.copies.push_back(copy);
        }

        make_preview(surfaces);
    } catch (...) {
        if (loose)
            surface_free(loose);
        give_back_indices();
        throw;
    }
    give_back_indices();
}

object_t *copy_tree(object_t *src, std::vector<object_copy_pair> *pairs, const numbered_surfaces *sources)
{
    object_t *dst = new_object(src->type);
    // Out of memory, the part of the copy made so far goes, and so do the
    // pairs that name it.
    const size_t paired = pairs ? pairs->size() : 0;
    try {
        copy_record(src, dst);
        if (pairs)
            pairs->push_back({src, src->serial, dst});
        copy_geometry(src, dst, sources, [&](const numbered_surfaces &numbered) {
            if (!src->subdivision)
                return;
            dst->subdivision = copy_tree(src->subdivision, nullptr, &numbered);
            if (src->subdivision->parent == src)
                dst->subdivision->parent = dst;
        });
        listitem *tail = nullptr;
        for (listitem *k = src->kids; k; k = k->next) {
            object_t *kid = copy_tree(static_cast<object_t *>(k->data), pairs, nullptr);
            try {
                object_add_child_tail(dst, kid, &tail);
            } catch (...) {
                object_free(kid);
                throw;
            }
        }
    } catch (...) {
        object_free(dst);
        if (pairs)
            pairs->resize(paired);
        throw;
    }
    return dst;
}

void swap_records(object_t *a, object_t *b)
{
    object_t *self_a = a->self, *self_b = b->self;
    int serial_a = a->serial, serial_b = b->serial;
    if (a->type == OBJECT_LIGHT && b->type == OBJECT_LIGHT) {
        light_t t = *static_cast<light_t *>(a);
        *static_cast<light_t *>(a) = *static_cast<light_t *>(b);
        *static_cast<light_t *>(b) = t;
    } else {
        object_t t = *a;
        *a = *b;
        *b = t;
    }
    a->self = self_a;
    b->self = self_b;
    a->serial = serial_a;
    b->serial = serial_b;
}

void set_owners(object_t *obj)
{
    for (listitem *p = obj->vertices; p; p = p->next)
        static_cast<vertex_t *>(p->data)->owner = obj;
    for (listitem *p = obj->surfaces; p; p = p->next)
        static_cast<surface_t *>(p->data)->owner = obj;
    if (obj->subdivision && obj->subdivision->parent)
        obj->subdivision->parent = obj;
}

// Points obj's kids cells at the records where their contents went, and
// every child at obj; a record that took its partner's contents takes the
// owners of its vertices and surfaces too.
void relink_object(object_t *obj, const flat_hash<pointer_key, object_t *> &partner)
{
    if (partner.find(pointer_key{obj}))
        set_owners(obj);
    for (listitem *k = obj->kids; k; k = k->next) {
        if (object_t *const *to = partner.find(pointer_key{k->data}))
            k->data = *to;
        static_cast<object_t *>(k->data)->parent = obj;
    }
}

// Relinks every object of the tree under root, without recursion and
// without allocating: each level remembers in `resume` the cell it goes on
// from, as far as the room reaches; below that a level finds its place in
// its parent's kids.
void relink(object_t *root, const flat_hash<pointer_key, object_t *> &partner, std::vector<listitem *> &resume)
{
    if (!root)
        return;
    resume.clear();
    relink_object(root, partner);
    object_t *parent = root;
    listitem *cell = root->kids;
    size_t depth = 0;
    for (;;) {
        if (cell) {
            object_t *obj = static_cast<object_t *>(cell->data);
            relink_object(obj, partner);
            if (!obj->kids) {
                cell = cell->next;
                continue;
            }
            if (resume.size() < resume.capacity())
                resume.push_back(cell->next);
            depth++;
            parent = obj;
            cell = obj->kids;
            continue;
        }
        if (parent == root)
            return;
        object_t *up = parent->parent;
        depth--;
        if (depth < resume.size()) {
            cell = resume.back();
            resume.pop_back();
        } else {
            cell = up->kids;
            while (cell && cell->data != parent)
                cell = cell->next;
            cell = cell ? cell->next : nullptr;
        }
        parent = up;
    }
}

}  // namespace

object_t *object_copy_faithful(object_t *root, std::vector<object_copy_pair> *pairs)
{
    if (!root)
        return nullptr;
    return copy_tree(root, pairs, nullptr);
}

void exchange_room::reserve(size_t pairs)
{
    partner.reserve(pairs * 2);
    swapped.reserve(pairs);
    // Deep enough for any tree the program builds; a deeper one is still
    // walked, more slowly.
    resume.reserve(64);
}

void object_exchange_contents(const std::vector<std::pair<object_t *, object_t *>> &pairs,
                              object_t *root_a, object_t *root_b)
{
    // Everything the exchange needs is had before the first record changes:
    // out of memory, both trees are as they were.
    exchange_room room;
    room.reserve(pairs.size());
    object_exchange_contents(pairs, root_a, root_b, room);
}

void object_exchange_contents(const std::vector<std::pair<object_t *, object_t *>> &pairs,
                              object_t *root_a, object_t *root_b, exchange_room &room)
{
    // Cleared, then sized again within the block it has: no fresh memory.
    room.partner.clear();
    room.partner.reserve(pairs.size() * 2);
    room.swapped.clear();
    for (const auto &p : pairs) {
        if (!p.first || !p.second || p.first == p.second || p.first->type != p.second->type)
            continue;
        if (room.partner.find(pointer_key{p.first}) || room.partner.find(pointer_key{p.second}))
            continue;
        bool added = false;
        room.partner.insert(pointer_key{p.first}, p.second, &added);
        room.partner.insert(pointer_key{p.second}, p.first, &added);
        room.swapped.push_back(p);
    }
    for (const auto &p : room.swapped)
        swap_records(p.first, p.second);
    relink(root_a, room.partner, room.resume);
    relink(root_b, room.partner, room.resume);
}
