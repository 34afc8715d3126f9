// Geometry records: detaching, attaching, swapping and cloning the vertex
// and surface lists of objects.
#include "core/geom_record.h"

#include "core/hooks.h"
#include "core/memory.h"
#include "core/scratch_vector.h"
#include "core/surface.h"
#include "core/vertex.h"

ZVGeom_t *new_geometry()
{
    // Null when myalloc fails; otherwise every field starts empty: no source, no lists, both
    // counts 0.
    ZVGeom_t *g = static_cast<ZVGeom_t *>(myalloc(sizeof(ZVGeom_t)));
    if (g)
        *g = ZVGeom_t{nullptr, nullptr, nullptr, 0, 0};
    return g;
}

void zv_geometry_free(ZVGeom_t *g)
{
    if (!g)
        return;
    // The lists are freed with everything they hold, so a record from zv_object_get_geometry,
    // which still shares obj's lists, must not be freed while obj keeps them.
    zv_vertexlist_free(&g->vertices);
    zv_surfacelist_free(&g->surfaces);
    myfree(g);
}

ZVGeom_t *zv_object_get_geometry(object_t *obj)
{
    ZVGeom_t *g = new_geometry();
    // A null obj still gets a blank record, with a null source.
    if (!g || !obj)
        return g;
    g->source = obj;
    g->vertices = obj->vertices;
    g->surfaces = obj->surfaces;
    g->numvert = obj->numvert;
    g->numsurf = obj->numsurf;
    return g;
}

static void clear_geometry(object_t *obj)
{
    obj->vertices = nullptr;
    obj->surfaces = nullptr;
    obj->numvert = 0;
    obj->numsurf = 0;
}

ZVGeom_t *zv_object_remove_geometry(object_t *obj)
{
    ZVGeom_t *g = zv_object_get_geometry(obj);
    // Emptying obj after its fields were copied is what hands the lists over to the record.
    if (g && obj)
        clear_geometry(obj);
    return g;
}

void zv_object_vertices_set_owner(object_t *obj)
{
    // Each vertex's owner is rewritten, so after a move no vertex still names the object it came
    // from.
    for (listitem *p = obj->vertices; p; p = p->next)
        static_cast<vertex_t *>(p->data)->owner = obj;
}

void zv_object_surfaces_set_owner(object_t *obj)
{
    for (listitem *p = obj->surfaces; p; p = p->next)
        static_cast<surface_t *>(p->data)->owner = obj;
}

// dst takes the lists and counts; the giver's fields are emptied.
static void take_lists(object_t *dst, listitem **vertices, listitem **surfaces, int *numvert,
                       int *numsurf)
{
    // The lists arrive by their fields' addresses, so one helper can empty either a record or a
    // source object.
    dst->vertices = *vertices;
    dst->surfaces = *surfaces;
    dst->numvert = *numvert;
    dst->numsurf = *numsurf;
    *vertices = nullptr;
    *surfaces = nullptr;
    *numvert = 0;
    *numsurf = 0;
    zv_object_vertices_set_owner(dst);
    zv_object_surfaces_set_owner(dst);
}

ZVGeom_t *zv_object_set_geometry(object_t *obj, ZVGeom_t *g)
{
    if (obj && g)
        take_lists(obj, &g->vertices, &g->surfaces, &g->numvert, &g->numsurf);
    return g;
}

void zv_object_swap_geometry(object_t *a, object_t *b)
{
    if (!a || !b)
        return;
    debugf("zv_object_swap_geometry %p with %p  surfacelist %p %p \n, ", (void *)a, (void *)b,
           (void *)a->surfaces, (void *)b->surfaces);
    // Both objects are emptied before either is filled, so neither set overwrites lists the other
    // still needs; the emptied records that set answers are then freed, which releases only the
    // records.
    ZVGeom_t *ga = zv_object_remove_geometry(a);
    ZVGeom_t *gb = zv_object_remove_geometry(b);
    zv_geometry_free(zv_object_set_geometry(a, gb));
    zv_geometry_free(zv_object_set_geometry(b, ga));
}

ZVGeom_t *zv_object_clone_geometry(object_t *obj)
{
    ZVGeom_t *g = new_geometry();
    if (!g || !obj)
        return g;
    g->source = obj;

    // Corners find the copy of their vertex through the vertex's position,
    // so the copy is linear in the size of the object.
    scratch_vector<vertex_t *> originals, copies;
    // A negative numvert reserves nothing; the vectors still grow by push_back when the list is
    // longer than the count.
    originals.reserve(obj->numvert > 0 ? obj->numvert : 0);
    copies.reserve(originals.capacity());
    listitem *tail = nullptr;
    for (listitem *p = obj->vertices; p; p = p->next) {
        vertex_t *v = static_cast<vertex_t *>(p->data);
        // Each vertex of obj gets its list position in index, overwriting what it held; a corner
        // reads it back to find originals[i] and copies[i].
        v->index = (int)originals.size();
        vertex_t *copy = vertex_clone(v);
        // Appending at the tail keeps the copies in the originals' order.
        tail = list_add_item_fast(&g->vertices, tail, copy);
        originals.push_back(v);
        copies.push_back(copy);
    }
    const int n = (int)originals.size();

    for (listitem *p = obj->surfaces; p; p = p->next) {
        const surface_t *s = static_cast<surface_t *>(p->data);
        surface_t *ns = new_surface();
        surface_copy_properties(s, ns);
        listitem *corner_tail = nullptr;
        int corners = 0;
        for (listitem *c = s->corners; c; c = c->next) {
            const svertex_t *sv = static_cast<svertex_t *>(c->data);
            int i = sv->vertex ? sv->vertex->index : -1;
            // A corner on a vertex that obj does not hold (a broken model)
            // has no copy to point at; it is left out rather than shared.
            if (i < 0 || i >= n || originals[i] != sv->vertex)
                continue;
            // Checking originals[i] as well catches a stale index left on a vertex of another
            // object, such as an index 2 from elsewhere that happens to be below n.
            svertex_t *copy = svertex_clone(sv);
            copy->vertex = copies[i];
            corner_tail = list_add_item_fast(&ns->corners, corner_tail, copy);
            corners++;
        }
        // The count is of corners kept, so a copy can have fewer corners than its surface.
        ns->numvert = (uint16_t)corners;
        // Adding at the head is what reverses the surface order of the copy.
        list_add_item_head(&g->surfaces, ns);
        g->numsurf++;
    }
    g->numvert = n;
    return g;
}

ZVGeom_t *zv_object_transfer_geometry(object_t *dst, object_t *src)
{
    // dst is emptied even when src is null; its old geometry is answered either way.
    ZVGeom_t *old = zv_object_remove_geometry(dst);
    if (dst && src)
        take_lists(dst, &src->vertices, &src->surfaces, &src->numvert, &src->numsurf);
    return old;
}

void zv_object_replace_geometry(object_t *dst, object_t *src)
{
    if (!dst || !src)
        return;
    // dst's lists are released first, since take_lists overwrites the fields without freeing them.
    zv_object_delete_all_geometry(dst);
    take_lists(dst, &src->vertices, &src->surfaces, &src->numvert, &src->numsurf);
}

void zv_object_delete_all_geometry(object_t *obj)
{
    if (!obj)
        return;
    zv_vertexlist_free(&obj->vertices);
    zv_surfacelist_free(&obj->surfaces);
    obj->numvert = 0;
    obj->numsurf = 0;
}
