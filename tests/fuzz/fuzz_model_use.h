// What the program does with a model once a reader has made it, done to
// every model a harness gets: its first surfaces measured and replaced by
// their triangles, and a small model that holds numbers out of the ordinary
// written by one of the exporters that triangulate. A number a reader let
// through that one of these cannot take (a NaN corner before the
// tessellator) is found by fuzzing, not by a user.
//
// Under the sanitizers each tessellation costs about what reading a small
// input does, and an export (a file made, a large buffer, every polygon
// tessellated) many times that. So only the first surfaces of the tree are
// used, only a small model is written, and by one exporter chosen by its
// size: the same for an input each time it runs.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/hierarchy.h"
#include "core/object.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "core/world.h"
#include "formats/3ds/format_3ds.h"
#include "formats/md2/md2.h"
#include "formats/pov/pov_writer.h"
#include "formats/rib/rib_writer.h"
#include "formats/tri/tri.h"
#include "support/tree_check.h"

class fuzz_model_use {
public:
    // The exports go to one scratch folder, in memory where the machine has
    // one, removed when the run ends.
    bool init()
    {
        const char *tmp = getenv("TMPDIR");
        struct stat st;
        std::string base = tmp && *tmp ? tmp : stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/zorv-fuzz-XXXXXX";
        if (!mkdtemp(&pattern[0]))
            return false;
        folder() = pattern;
        atexit(remove_folder);
        return true;
    }

    void use(object_t *model)
    {
        if (!model)
            return;
        std::vector<object_t *> objects;
        gather(model, &objects);
        size_t vertices = 0, surfaces = 0;
        std::vector<std::pair<object_t *, surface_t *>> first;
        for (object_t *obj : objects) {
            vertices += (size_t)obj->numvert;
            surfaces += (size_t)obj->numsurf;
            for (listitem *p = obj->surfaces; p && first.size() < MOST_SURFACES; p = p->next)
                first.push_back({obj, static_cast<surface_t *>(p->data)});
        }
        for (const auto &s : first)
            zv_surface_calculate_area(s.second);
        if (surfaces <= MOST_SURFACES && holds_unusual_number(objects))
            export_with((vertices + surfaces) % WRITERS, model);
        for (const auto &s : first)
            if (surface_get_type(s.second) == SURFACE_POLYGON && s.second->numvert > 3) {
                listitem *triangles = surface_triangulate(s.first, s.second);
                list_free(&triangles);
            }
        check_tree(model);
    }

private:
    static constexpr size_t MOST_SURFACES = 16;
    static constexpr size_t WRITERS = 5;
    static constexpr const char *exports[WRITERS] = {"out.pov", "out.3ds", "out.tri", "out.md2", "out.rib"};

    static std::string &folder()
    {
        static std::string name;
        return name;
    }

    static void remove_folder()
    {
        for (const char *name : exports)
            unlink((folder() + "/" + name).c_str());
        rmdir(folder().c_str());
    }

    static void gather(object_t *obj, std::vector<object_t *> *out)
    {
        out->push_back(obj);
        for (listitem *k = obj->kids; k; k = k->next)
            gather(static_cast<object_t *>(k->data), out);
    }

    // Not finite, or past what an int holds: where a writer's conversion of
    // a coordinate, a texture coordinate or a normal can go wrong.
    static bool unusual_number(float f) { return !(std::fabs(f) < 2147483648.0f); }

    static bool holds_unusual_number(const std::vector<object_t *> &objects)
    {
        for (const object_t *obj : objects) {
            for (listitem *p = obj->vertices; p; p = p->next) {
                const vertex_t *v = static_cast<vertex_t *>(p->data);
                if (unusual_number(v->x) || unusual_number(v->y) || unusual_number(v->z))
                    return true;
            }
            for (listitem *p = obj->surfaces; p; p = p->next)
                for (listitem *c = static_cast<surface_t *>(p->data)->corners; c; c = c->next) {
                    const svertex_t *sv = static_cast<svertex_t *>(c->data);
                    if (unusual_number(sv->u) || unusual_number(sv->v) || unusual_number(sv->normal.x) ||
                        unusual_number(sv->normal.y) || unusual_number(sv->normal.z))
                        return true;
                }
        }
        return false;
    }

    // An exporter writes the children of the root it is given, as it writes
    // the world's: a model that is one object goes under a world.
    static void export_with(size_t which, object_t *model)
    {
        object_t *root = model;
        if (model->type != OBJECT_WORLD) {
            root = new_world();
            object_add_child(root, model);
        }
        int (*const writers[WRITERS])(char *, object_t *) = {write_POV, write_3ds, write_tri, write_md2,
                                                              write_renderman};
        std::string file = folder() + "/" + exports[which];
        writers[which](&file[0], root);
        if (root != model) {
            object_remove_child_nocleanup(root, model);
            object_free(root);
        }
    }

    // The tree after the triangulation is as sound as the reader's.
    static void check_tree(const object_t *model)
    {
        std::string faults = tree_faults(model);
        if (faults.empty())
            return;
        fprintf(stderr, "the model was broken by its use:\n%s", faults.c_str());
        abort();
    }
};
