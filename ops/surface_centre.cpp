// The stored centre of a surface and the mean texture coordinates of its
// corners.
#include "ops/surface_centre.h"

void zv_surface_calc_centre_uv(surface_t *s, float *u, float *v)
{
    point3_t sum = {0.0f, 0.0f, 0.0f};
    float su = 0.0f, sv = 0.0f;
    int n = 0;
    // Positions and texture coordinates are summed over the corners while n counts them.
    for (listitem *c = s->corners; c; c = c->next) {
        const svertex_t *corner = static_cast<const svertex_t *>(c->data);
        sum.x += corner->vertex->x;
        sum.y += corner->vertex->y;
        sum.z += corner->vertex->z;
        su += corner->u;
        sv += corner->v;
        n++;
    }
    // With no corners, the stored centre is left unchanged and the texture coordinates come out as
    // 0.
    if (n == 0) {
        *u = *v = 0.0f;
        return;
    }
    // Example: corners (0,0,0), (2,0,0), (2,2,0) and (0,2,0) give the centre (1,1,0).
    s->centre = {sum.x / n, sum.y / n, sum.z / n};
    *u = su / n;
    *v = sv / n;
}

void zv_surface_calc_centre(surface_t *s)
{
    float u, v;
    // Only the stored centre is wanted here, so u and v are discarded.
    zv_surface_calc_centre_uv(s, &u, &v);
}
