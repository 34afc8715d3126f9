// Boxes around object trees: the tree walk that grows a box and the corner
// helpers built on it.
#include "core/bounds.h"

#include <cmath>

void bound_init(point3_t *max, point3_t *min)
{
    *max = {BOUND_EMPTY_MAX, BOUND_EMPTY_MAX, BOUND_EMPTY_MAX};
    *min = {BOUND_EMPTY_MIN, BOUND_EMPTY_MIN, BOUND_EMPTY_MIN};
}

int find_object_bound(object_t *obj, point3_t *max, point3_t *min)
{
    if (!obj)
        return 0;
    int count = 0;
    if (obj->type == OBJECT_LIGHT) {
        // A light is placed by its location; whatever vertices it may carry
        // are not part of what the user sees.
        bound_add_point(&obj->loc, max, min);
        count++;
    } else {
        for (listitem *p = obj->vertices; p; p = p->next) {
            bound_add_point(reinterpret_cast<const point3_t *>(p->data), max, min);
            count++;
        }
    }
    for (listitem *k = obj->kids; k; k = k->next)
        count += find_object_bound(static_cast<object_t *>(k->data), max, min);
    return count;
}

int find_object_size(object_t *obj, point3_t *out)
{
    point3_t max, min;
    bound_init(&max, &min);
    int count = find_object_bound(obj, &max, &min);
    out->x = max.x - min.x;
    out->y = max.y - min.y;
    out->z = max.z - min.z;
    return count;
}

void find_object_min(object_t *obj, point3_t *out)
{
    *out = {0.0f, 0.0f, 0.0f};
    if (!obj || !obj->vertices)
        return;
    *out = *reinterpret_cast<const point3_t *>(obj->vertices->data);
    for (listitem *p = obj->vertices->next; p; p = p->next) {
        const vertex_t *v = static_cast<const vertex_t *>(p->data);
        if (v->x < out->x) out->x = v->x;
        if (v->y < out->y) out->y = v->y;
        if (v->z < out->z) out->z = v->z;
    }
}

void find_box_centre(const point3_t *a, const point3_t *b, point3_t *out)
{
    out->x = (a->x - b->x) * 0.5f + b->x;
    out->y = (a->y - b->y) * 0.5f + b->y;
    out->z = (a->z - b->z) * 0.5f + b->z;
}

void find_box_size(const point3_t *a, const point3_t *b, point3_t *out)
{
    out->x = std::fabs(a->x - b->x);
    out->y = std::fabs(a->y - b->y);
    out->z = std::fabs(a->z - b->z);
}
