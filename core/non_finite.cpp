// Counting a tree's vertices that are not finite, and the note a load gives.
#include "core/non_finite.h"

#include <cmath>
#include <vector>

#include "core/list.h"
#include "core/object.h"
#include "core/strformat.h"
#include "core/vertex.h"

// Walks the tree with an explicit stack rather than recursion, so the depth of the tree does not
// grow the call stack. A vertex counts once for each object whose list holds it, when any of its
// three coordinates is NaN or infinite.
size_t count_non_finite_vertices(const object_t *tree)
{
    size_t count = 0;
    std::vector<const object_t *> stack = {tree};
    while (!stack.empty()) {
        const object_t *obj = stack.back();
        stack.pop_back();
        for (const listitem *p = obj->vertices; p; p = p->next) {
            const vertex_t *v = static_cast<const vertex_t *>(p->data);
            if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z))
                count++;
        }
        for (const listitem *k = obj->kids; k; k = k->next)
            stack.push_back(static_cast<const object_t *>(k->data));
    }
    return count;
}

std::string non_finite_vertices_note(const char *file, const object_t *tree)
{
    const size_t count = count_non_finite_vertices(tree);
    // A tree whose coordinates are all finite gives the empty string.
    if (!count)
        return "";
    // The wording follows the count: 1 gives "vertex", "It is" and "it", while 3 gives "vertices",
    // "They are" and "them".
    const bool one = count == 1;
    return strprintf("'%s' holds %zu %s with a coordinate that is not a finite number (NaN or infinite). %s kept as "
                     "the file has %s; the surfaces that use %s have no area and cannot be triangulated.",
                     file, count, one ? "vertex" : "vertices", one ? "It is" : "They are", one ? "it" : "them",
                     one ? "it" : "them");
}
