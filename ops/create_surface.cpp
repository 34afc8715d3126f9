// Creating a surface from the selected vertices, and its undo record.
#include "ops/create_surface.h"

#include <cstdio>
#include <unordered_map>

#include "core/hooks.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/undo.h"
#include "core/vertex.h"
#include "ops/delaunay.h"

int zv_vertexlist_in_same_object(listitem *vertices)
{
    if (!vertices) {
        printf("zv_vertexlist_in_same_object called with NULL list\n");
        return 1;
    }
    // The first vertex's owner is the reference; any later vertex with a different owner answers 0
    // at once.
    const object_t *owner = static_cast<vertex_t *>(vertices->data)->owner;
    for (listitem *p = vertices->next; p; p = p->next)
        if (static_cast<vertex_t *>(p->data)->owner != owner)
            return 0;
    return 1;
}

surface_t *create_surface_from_vertices(listitem *vertices)
{
    if (!vertices)
        return nullptr;
    object_t *obj = static_cast<vertex_t *>(vertices->data)->owner;
    struct uv {
        float u, v;
    };
    // Every listed vertex starts at texture coordinates 0, 0; a vertex listed twice keeps a single
    // entry, because emplace ignores the repeat.
    std::unordered_map<const vertex_t *, uv> first_uv;
    for (listitem *p = vertices; p; p = p->next)
        first_uv.emplace(static_cast<vertex_t *>(p->data), uv{0.0f, 0.0f});
    std::unordered_map<const vertex_t *, bool> found;
    for (listitem *p = obj->surfaces; p; p = p->next)
        for (listitem *c = static_cast<surface_t *>(p->data)->corners; c; c = c->next) {
            const svertex_t *sv = static_cast<svertex_t *>(c->data);
            auto it = first_uv.find(sv->vertex);
            // The emplace into found succeeds only on a vertex's first use, so the first surface
            // in the object's list wins. For example, with surfaces A (u 0.5) then B (u 1), the
            // vertex keeps u 0.5.
            if (it != first_uv.end() && found.emplace(sv->vertex, true).second)
                it->second = {sv->u, sv->v};
        }
    surface_t *s = new_surface();
    try {
        for (listitem *p = vertices; p; p = p->next) {
            vertex_t *v = static_cast<vertex_t *>(p->data);
            // Each vertex was put into first_uv above, so this lookup never adds an entry.
            const uv &t = first_uv[v];
            surface_add_vertex(s, v, t.u, t.v);
        }
        object_add_surface_head(obj, s);
    } catch (...) {
        // Once the surface has an owner it belongs to that object and is not freed here.
        if (!s->owner)
            surface_free(s);
        throw;
    }
    object_calc_normals_force(obj);
    return s;
}

object_t *create_surface_object_from_vertices(listitem *vertices)
{
    object_t *obj = new_object(OBJECT_POLY);
    surface_t *s = nullptr;
    try {
        s = new_surface();
        listitem *tail = nullptr;
        for (listitem *p = vertices; p; p = p->next) {
            vertex_t *v = vertex_clone(static_cast<vertex_t *>(p->data));
            // The clones carry none of their sources' flags or selection order.
            v->flags = 0;
            v->selection_order = 0;
            // The tail pointer appends each clone after the last, keeping the list order without
            // walking the object's list.
            object_add_vertex_tail(obj, v, &tail);
            surface_add_vertex(s, v, 0.0f, 0.0f);
        }
        object_add_surface(obj, s);
        // From here the surface is the object's, so the catch must not free it a second time.
        s = nullptr;
        object_calc_normals_force(obj);
    } catch (...) {
        surface_free(s);
        object_free(obj);
        throw;
    }
    return obj;
}

void selected_create_surface()
{
    if (currentselection->num_vertices == 0) {
        display_message("Create surface: No vertices selected");
        return;
    }
    listitem *vertices = zv_selection_get_vertices_ordered();
    const bool same = zv_vertexlist_in_same_object(vertices);
    try {
        if (same) {
            object_t *owner = static_cast<vertex_t *>(vertices->data)->owner;
            // UndoableAddSurfaces::execute calls this maker once and then drops it; the surface it
            // puts on made is what undo removes and redo puts back.
            add_undoable("create surface", new UndoableAddSurfaces(owner, [vertices](listitem **made) {
                             surface_t *s = create_surface_from_vertices(vertices);
                             list_add_item_head(made, s);
                         }));
        } else {
            // The vertices come from several objects, so copies of them go into a new object
            // instead.
            add_undoable_world_add_object("Create surface-object", create_surface_object_from_vertices(vertices));
        }
    } catch (...) {
        // The ordered list is freed on both paths, including when a throw is passed on.
        list_free(&vertices);
        throw;
    }
    list_free(&vertices);
    if (same) {
        display_message("new surface created");
    } else {
        message_dialog("Create surface: all vertices were not in the same object\nso a new object with a single "
                       "surface was created");
        display_message("new object with one surface created");
    }
    redraw_all();
}
