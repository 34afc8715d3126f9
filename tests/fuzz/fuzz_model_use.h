// What the program does with a model once a reader has made it, done to
// every model a harness gets: each surface measured, the tree written by
// each exporter that triangulates, and at last every polygon replaced by its
// triangles. A number a reader let through that one of these cannot take
// (a NaN corner before the tessellator) is found by fuzzing, not by a user.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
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
        bool unusual = false;
        for (object_t *obj : objects) {
            for (listitem *p = obj->surfaces; p; p = p->next)
                zv_surface_calculate_area(static_cast<surface_t *>(p->data));
            unusual = unusual || holds_unusual_number(obj);
        }
        // An export costs a file's making and a large buffer whatever the
        // model's size, many times what reading a small input costs: it is
        // made of the models whose numbers test the exporters' conversions.
        if (unusual)
            export_all(model);
        for (object_t *obj : objects)
            triangulate_all(obj);
        check_tree(model);
    }

private:
    static std::string &folder()
    {
        static std::string name;
        return name;
    }

    static constexpr const char *exports[] = {"out.pov", "out.3ds", "out.tri", "out.md2", "out.rib"};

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

    static bool holds_unusual_number(const object_t *obj)
    {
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
        return false;
    }

    // The exporters write the children of the root they are given, as they
    // write the world's: a model that is one object goes under a world.
    static void export_all(object_t *model)
    {
        object_t *root = model;
        if (model->type != OBJECT_WORLD) {
            root = new_world();
            object_add_child(root, model);
        }
        int (*const writers[])(char *, object_t *) = {write_POV, write_3ds, write_tri, write_md2, write_renderman};
        for (size_t i = 0; i < sizeof writers / sizeof writers[0]; i++) {
            std::string file = folder() + "/" + exports[i];
            writers[i](&file[0], root);
        }
        if (root != model) {
            object_remove_child_nocleanup(root, model);
            object_free(root);
        }
    }

    static void triangulate_all(object_t *obj)
    {
        std::vector<surface_t *> polygons;
        for (listitem *p = obj->surfaces; p; p = p->next) {
            surface_t *s = static_cast<surface_t *>(p->data);
            if (surface_get_type(s) == SURFACE_POLYGON && s->numvert > 3)
                polygons.push_back(s);
        }
        for (surface_t *s : polygons) {
            listitem *triangles = surface_triangulate(obj, s);
            list_free(&triangles);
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
