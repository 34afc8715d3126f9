// Debug printers of the object tree: the hierarchy listing and the validator
// that reports every broken count or owner link it finds.
#include <cstdio>

#include "core/hooks.h"
#include "core/object.h"
#include "core/world.h"

// Prints the object tree in two ways, both through print_head. list_objects zeroes the running
// totals below, then print_objects walks the tree from the world, depth first, and adds each
// object's counted vertices and surfaces to them. object_validate walks the same way but leaves
// the totals alone. It also checks every surface and every corner owner link, reporting each
// mismatch and carrying on. Calling print_objects directly adds to whatever totals earlier calls
// left.
static int total_objects, total_surfaces, total_vertices;

// Four spaces per depth level, so a child prints one step further right than its parent.
static void indent(int depth)
{
    for (int i = 0; i < depth; i++)
        printf("    ");
}

// The head line both printers share; answers the counted list lengths.
static void print_head(object_t *obj, int depth, int *nv, int *ns, int *nk)
{
    *nv = list_count(obj->vertices);
    *ns = list_count(obj->surfaces);
    *nk = list_count(obj->kids);
    indent(depth);
    // The world prints as WORLD whatever its name is, and a null name prints as an empty string;
    // kids shows the stored numkids, while v and s show the counted lengths.
    printf("Object \"%s\", %p, v %d, s %d, kids %d, parent %p ",
           obj == world ? "WORLD" : (obj->name ? obj->name : ""), (void *)obj, *nv, *ns, obj->numkids,
           (void *)obj->parent);
    // A trailing star marks a selected object.
    fputs((obj->flags & OBJECT_SELECTED) ? "*\n" : "\n", stdout);
}

static const char VERT_WARNING[] =
    "**** warning - numvert count is different to number of actual vertices - Please report this "
    "problem to Halvex.\n";
static const char SURF_WARNING[] =
    "**** warning - numsurface count is different to number of actual surfaces - Please report this "
    "problem to Halvex.\n";
static const char KIDS_WARNING[] =
    "**** warning - numchildren count is different to number of actual children - Please report "
    "this problem to Halvex.\n";

void print_objects(object_t *obj, int depth)
{
    if (!obj)
        return;
    int nv, ns, nk;
    print_head(obj, depth, &nv, &ns, &nk);
    total_objects++;
    total_surfaces += ns;
    total_vertices += nv;
    // Each counted list length is checked against the count stored on the object.
    if (nv != obj->numvert)
        fputs(VERT_WARNING, stdout);
    if (ns != obj->numsurf)
        fputs(SURF_WARNING, stdout);
    if (nk != obj->numkids)
        fputs(KIDS_WARNING, stdout);
    // Per-surface corner counts appear only while debug is set; a null surface counts as 0 refs
    // and gets no warning.
    if (debug) {
        int i = 0;
        for (listitem *p = obj->surfaces; p; p = p->next, i++) {
            surface_t *s = static_cast<surface_t *>(p->data);
            int refs = s ? list_count(s->corners) : 0;
            printf("surface %d has %d vertex refs\n", i, refs);
            if (s && refs != s->numvert)
                printf("**** warning - surface numvert count is different to number of actual vert - "
                       "Please report this problem to Halvex.\n");
        }
    }
    for (listitem *k = obj->kids; k; k = k->next)
        print_objects(static_cast<object_t *>(k->data), depth + 1);
}

void list_objects()
{
    // Zeroing the totals first keeps one listing's figures from adding onto the last.
    total_objects = total_surfaces = total_vertices = 0;
    printf("\nObject hierarchy:\n");
    print_objects(world, 0);
    printf("\nObjects: %d   Surfaces: %d   Vertices: %d\n", total_objects, total_surfaces,
           total_vertices);
}

// Reports the surface's corner count against numvert, and the surface's owner against obj. A null
// corner or a corner with no vertex is reported, and the rest of that corner's checks are skipped.
static void validate_surface(object_t *obj, surface_t *s, int i)
{
    int refs = list_count(s->corners);
    printf("surface %d (%p) has %d vertex refs\n", i, (void *)s, refs);
    if (refs != s->numvert)
        printf("**** warning - surface numvert count is different to number of actual vert - Please "
               "report this problem to Halvex\n");
    if (s->owner != obj)
        printf("**** surface %p, owner object doesn't match real owner (%p should be %p)\n", (void *)s,
               (void *)s->owner, (void *)obj);
    int j = 0;
    for (listitem *c = s->corners; c; c = c->next, j++) {
        svertex_t *sv = static_cast<svertex_t *>(c->data);
        if (!sv) {
            printf("**** NULL SVertex in position %d on surface %p\n", j, (void *)s);
            continue;
        }
        if (!sv->vertex) {
            printf("**** NULL Vertex in SVertex position %d on surface %p\n", j, (void *)s);
            continue;
        }
        // Every corner must use a vertex of the same object that owns the surface.
        if (sv->vertex->owner != obj)
            printf("**** svertex %p for vertex %p , owner object doesn't match real owner (%p should be "
                   "%p)\n",
                   (void *)sv, (void *)sv->vertex, (void *)sv->vertex->owner, (void *)obj);
    }
}

void object_validate(object_t *obj, int depth)
{
    if (!obj)
        return;
    int nv, ns, nk;
    print_head(obj, depth, &nv, &ns, &nk);
    // Unlike print_objects, each count is printed when it matches, and surfaces are checked
    // whether or not debug is set.
    if (nv == obj->numvert)
        printf("numvert = %d\n", nv);
    else
        fputs(VERT_WARNING, stdout);
    if (ns == obj->numsurf)
        printf("numsurface = %d\n", ns);
    else
        fputs(SURF_WARNING, stdout);
    if (nk == obj->numkids)
        printf("children = %d\n", nk);
    else
        fputs(KIDS_WARNING, stdout);
    int i = 0;
    for (listitem *p = obj->surfaces; p; p = p->next, i++) {
        surface_t *s = static_cast<surface_t *>(p->data);
        // Null surfaces and null kids are reported by position and skipped rather than followed.
        if (!s)
            printf("**** NULL Surface in position %d in object %p\n", i, (void *)obj);
        else
            validate_surface(obj, s, i);
    }
    for (listitem *k = obj->kids; k; k = k->next) {
        if (!k->data)
            printf("**** NULL kid of object %p\n", (void *)obj);
        else
            object_validate(static_cast<object_t *>(k->data), depth + 1);
    }
}
