// The tree checker shared by the unit tests and the readers' fuzz harnesses.
#include "support/tree_check.h"

#include <sstream>
#include <unordered_set>

#include "core/object.h"
#include "core/object_ids.h"
#include "core/surface.h"
#include "core/vertex.h"

namespace {

// Gathers one line per fault in `faults`. `seen_objects` spans the whole walk, so an object
// reached twice is reported, whether as a kid or as a subdivision copy; the per-object vertex and
// surface sets catch repeats only within one object's list.
struct tree_checker {
    std::ostringstream faults;
    std::unordered_set<const void *> seen_objects;

    void fault(const object_t *obj, const std::string &what)
    {
        // A record with no name prints "(null)".
        faults << "object " << obj << " \"" << (obj->name ? obj->name : "(null)") << "\": " << what << "\n";
    }

    // Checks one of obj's item lists: no nulls, no repeats, obj as owner,
    // the stored count; `more` checks each item further.
    template <class Item, class More>
    void check_items(const object_t *obj, listitem *list, int stored, const char *what,
                     std::unordered_set<const void *> *seen, More more)
    {
        int n = 0;
        for (listitem *p = list; p; p = p->next, n++) {
            const Item *item = static_cast<Item *>(p->data);
            // A null item still counts toward `n`, so the stored-count check below sees it, but it
            // skips the other checks.
            if (!item) {
                fault(obj, std::string("null ") + what);
                continue;
            }
            if (!seen->insert(item).second)
                fault(obj, std::string("a ") + what + " is listed twice");
            if (item->owner != obj)
                fault(obj, std::string("a ") + what + " names another owner");
            more(item);
        }
        // For example, numvert 4 with three listed vertices gives "stored vertex count 4 but 3
        // listed".
        if (n != stored)
            fault(obj, std::string("stored ") + what + " count " + std::to_string(stored) + " but " +
                           std::to_string(n) + " listed");
    }

    void check(const object_t *obj)
    {
        // A record that is not live is reported without fault(), which would read its name, and
        // none of its fields are touched.
        if (!object_is_live(obj)) {
            faults << "object " << obj << " is not live in the id table\n";
            return;
        }
        // Stopping at a second visit also ends a cycle among kids.
        if (!seen_objects.insert(obj).second) {
            fault(obj, "appears twice in the tree");
            return;
        }
        if (obj->self != obj)
            fault(obj, "self does not point at the record");
        if (object_from_id(obj->serial) != obj)
            fault(obj, "its serial does not lead back to it");

        // Vertices are checked before surfaces because check_corners looks corners up in the set
        // that the vertex pass fills.
        std::unordered_set<const void *> vertices, surfaces;
        check_items<vertex_t>(obj, obj->vertices, obj->numvert, "vertex", &vertices, [](const vertex_t *) {});
        auto check_corners = [&](const surface_t *s) {
            int nc = 0;
            for (listitem *c = s->corners; c; c = c->next, nc++) {
                const svertex_t *sv = static_cast<svertex_t *>(c->data);
                if (!sv || !sv->vertex)
                    fault(obj, "a null corner or corner vertex");
                else if (!vertices.count(sv->vertex))
                    fault(obj, "a corner uses a vertex outside the object's list");
            }
            if (nc != s->numvert)
                fault(obj, "a surface's numvert differs from its corners");
        };
        check_items<surface_t>(obj, obj->surfaces, obj->numsurf, "surface", &surfaces, check_corners);

        int nk = 0;
        for (listitem *k = obj->kids; k; k = k->next, nk++) {
            const object_t *kid = static_cast<object_t *>(k->data);
            if (!kid) {
                fault(obj, "null child");
                continue;
            }
            // A kid that is not live has its parent left unread; the recursive check reports it.
            if (object_is_live(kid) && kid->parent != obj)
                fault(obj, "a child names another parent");
            check(kid);
        }
        if (nk != obj->numkids)
            fault(obj, "numkids " + std::to_string(obj->numkids) + " but " + std::to_string(nk) + " children");
        // A subdivision copy must stand alone with no parent, and is walked as a tree of its own.
        if (obj->subdivision) {
            if (obj->subdivision->parent)
                fault(obj, "the subdivision copy has a parent");
            check(obj->subdivision);
        }
    }
};

}  // namespace

std::string tree_faults(const object_t *root)
{
    if (!root)
        return "null tree\n";
    tree_checker checker;
    checker.check(root);
    return checker.faults.str();
}
