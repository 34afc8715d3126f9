// Vertex and surface-corner records.
#include "core/vertex.h"

#include <cstdio>

#include "core/memory.h"
#include "core/object.h"

// Shared by new_vertex and vertex_clone; incremented before use, so the first serial handed out is
// 1.
static uint64_t last_vertex_serial = 0;

vertex_t *new_vertex()
{
    vertex_t *v = static_cast<vertex_t *>(myalloc(sizeof(vertex_t)));
    v->x = v->y = v->z = 0;
    v->flags = 0;
    v->owner = nullptr;
    v->index = 0;
    v->bone = 0;
    v->selection_order = 0;
    v->serial = ++last_vertex_serial;
    return v;
}

vertex_t *new_vertex_set(float x, float y, float z)
{
    vertex_t *v = new_vertex();
    v->x = x;
    v->y = y;
    v->z = z;
    return v;
}

vertex_t *vertex_clone(const vertex_t *v)
{
    vertex_t *copy = static_cast<vertex_t *>(myalloc(sizeof(vertex_t)));
    *copy = *v;
    // The struct copy took v's serial; a fresh one is given so the two records stay distinct.
    copy->serial = ++last_vertex_serial;
    return copy;
}

void vertex_set_point(vertex_t *v, const point3_t *p)
{
    v->x = p->x;
    v->y = p->y;
    v->z = p->z;
}

void vertex_set_bone(vertex_t *v, intptr_t bone) { v->bone = bone; }

intptr_t vertex_get_bone(const vertex_t *v) { return v->bone; }

void vertex_free(vertex_t *v)
{
    int answer = myfree(v);
    // Any answer other than 1 is only reported; the caller goes on as if freed.
    if (answer != 1)
        printf("freeing bad vertex in vertex_free %d\n", answer);
}

void zv_vertexlist_free(listitem **list) { list_free_all(list); }

int vertex_delete(vertex_t *v)
{
    // A vertex with no owner is in no object's list, so nothing is deleted.
    if (!v->owner)
        return 0;
    return object_delete_vertex(v->owner, v);
}

void point_swap_yz(point3_t *p)
{
    // (1, 2, 3) becomes (1, 3, 2); swapping twice gives the point back.
    float y = p->y;
    p->y = p->z;
    p->z = y;
}

svertex_t *new_svertex(vertex_t *vertex, float u, float v)
{
    svertex_t *sv = static_cast<svertex_t *>(myalloc(sizeof(svertex_t)));
    sv->vertex = vertex;
    sv->u = u;
    sv->v = v;
    // The normal points along +y until something sets it.
    sv->normal = point3_t{0, 1, 0};
    return sv;
}

svertex_t *svertex_clone(const svertex_t *sv)
{
    svertex_t *copy = static_cast<svertex_t *>(myalloc(sizeof(svertex_t)));
    *copy = *sv;
    return copy;
}

void svertex_free(svertex_t *sv) { myfree(sv); }
