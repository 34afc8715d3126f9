// The world's objects written out field by field, for comparing the model
// before and after an edit and its undo and redo.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/object.h"
#include "core/selection.h"
#include "core/world.h"
#include "support/model_fixtures.h"

// Every field of every vertex, surface and corner of the world's objects, in
// list order; addresses stand for identity; the scratch mark bits are left
// out. Corner normals may be left out:
// an edit refreshes them over the whole object, its undo does not.
inline std::string describe_world(bool corner_normals = true)
{
    std::ostringstream out;
    for (object_t *obj : list_items<object_t>(world->kids)) {
        out << "object " << obj->name << " " << obj->numvert << " " << obj->numsurf << "\n";
        for (vertex_t *v : list_items<vertex_t>(obj->vertices))
            out << " v " << v << " " << v->x << " " << v->y << " " << v->z << " " << int(v->flags & ~VERTEX_MARK) << " "
                << v->owner << "\n";
        for (surface_t *s : list_items<surface_t>(obj->surfaces)) {
            out << " s " << s << " " << int(s->flags & ~SURF_MARK) << " " << s->material << " " << s->owner << " "
                << s->numvert << " n" << s->normal.x << "," << s->normal.y << "," << s->normal.z << ":";
            for (listitem *c = s->corners; c; c = c->next) {
                const svertex_t *sv = static_cast<svertex_t *>(c->data);
                out << " " << sv->vertex << "(" << sv->u << "," << sv->v;
                if (corner_normals)
                    out << ";" << sv->normal.x << "," << sv->normal.y << "," << sv->normal.z;
                out << ")";
            }
            out << "\n";
        }
    }
    out << "selected " << currentselection->num_surfaces << " mode " << selectmode << "\n";
    return out.str();
}

// The same lines without their order: undo puts taken-out items back at the
// head of their lists.
inline std::vector<std::string> lines_sorted(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}
