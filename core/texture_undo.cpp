// Undo of texture-coordinate changes: coordinate records keep a corner and
// its u and v, written back on undo and redo.
#include "core/texture_undo.h"

#include "core/hooks.h"
#include "core/memory.h"
#include "core/surface.h"

static void add_coord(listitem **list, svertex_t *corner)
{
    svertex_t *record = static_cast<svertex_t *>(myalloc(sizeof(svertex_t)));
    record->vertex = reinterpret_cast<vertex_t *>(corner);
    record->u = corner->u;
    record->v = corner->v;
    record->normal = {0, 0, 0};
    list_add_item_head(list, record);
}

static void free_coords(listitem **list)
{
    for (listitem *p = *list; p; p = p->next)
        myfree(p->data);
    list_free(list);
}

static void write_back(listitem *coords)
{
    for (listitem *p = coords; p; p = p->next) {
        svertex_t *record = static_cast<svertex_t *>(p->data);
        svertex_t *corner = reinterpret_cast<svertex_t *>(record->vertex);
        corner->u = record->u;
        corner->v = record->v;
    }
}

UndoableChangeTextureCoords::UndoableChangeTextureCoords(listitem *surface_list, listitem *corner_list)
{
    surfaces = list_clone(surface_list);
    corners = list_clone(corner_list);
    old_coords = take_coords();
}

UndoableChangeTextureCoords::~UndoableChangeTextureCoords()
{
    free_coords(&old_coords);
    free_coords(&new_coords);
    list_free(&surfaces);
    list_free(&corners);
}

listitem *UndoableChangeTextureCoords::take_coords() const
{
    listitem *coords = nullptr;
    for (listitem *p = surfaces; p; p = p->next)
        for (listitem *c = static_cast<surface_t *>(p->data)->corners; c; c = c->next)
            add_coord(&coords, static_cast<svertex_t *>(c->data));
    for (listitem *c = corners; c; c = c->next)
        add_coord(&coords, static_cast<svertex_t *>(c->data));
    return coords;
}

void UndoableChangeTextureCoords::execute() {}

void UndoableChangeTextureCoords::undo()
{
    if (!new_coords)
        new_coords = take_coords();
    write_back(old_coords);
    redraw_all();
}

void UndoableChangeTextureCoords::redo()
{
    write_back(new_coords);
    redraw_all();
}

void add_undo_texture_coords(const char *name, listitem *surfaces, listitem *corners)
{
    add_undoable(name, new UndoableChangeTextureCoords(surfaces, corners));
}
