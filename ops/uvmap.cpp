// Texture coordinates from the geometry: planar projection on a view plane
// normalised over a box, and spherical projection around a box centre.
#include "ops/uvmap.h"

#include <cmath>
#include <cstdio>

#include "core/bounds.h"
#include "core/hooks.h"
#include "core/selection.h"

namespace {

constexpr double TWO_PI = 6.283185307179586;
constexpr double PI = 3.141592653589793;

struct box {
    point3_t min;
    point3_t extent;
};

// Sets (u, v) of one corner from the normalised position of its vertex.
void map_planar(svertex_t *sv, int type, const box &b)
{
    const vertex_t *p = sv->vertex;
    float nx = uvmap_normalise(p->x, b.min.x, b.extent.x);
    float ny = uvmap_normalise(p->y, b.min.y, b.extent.y);
    float nz = uvmap_normalise(p->z, b.min.z, b.extent.z);
    if (type == UVMAP_SIDE) {
        sv->u = nz;
        sv->v = ny;
    } else if (type == UVMAP_PLAN) {
        sv->u = nx;
        sv->v = 1.0f - nz;
    } else {
        sv->u = nx;
        sv->v = ny;
    }
}

void map_surface_planar(surface_t *s, int type, const box &b)
{
    for (listitem *c = s->corners; c; c = c->next)
        map_planar(static_cast<svertex_t *>(c->data), type, b);
}

// Longitude around the y axis gives u, latitude v (0 at the bottom, 1 at the
// top). A corner at the centre itself, or straight above it, gets a defined
// latitude because both angles come from atan2.
void map_surface_spherical(surface_t *s, const point3_t &centre)
{
    float umin = 0.0f, umax = 0.0f;
    bool first = true;
    for (listitem *c = s->corners; c; c = c->next) {
        svertex_t *sv = static_cast<svertex_t *>(c->data);
        double dx = (double)sv->vertex->x - centre.x;
        double dy = (double)sv->vertex->y - centre.y;
        double dz = (double)sv->vertex->z - centre.z;
        double a = std::atan2(-dx, dz);
        double b = std::atan2(dy, std::sqrt(dx * dx + dz * dz));
        double u0 = 1.0 - a / TWO_PI;
        sv->u = (float)(u0 - std::floor(u0));
        sv->v = (float)(1.0 - std::fabs(0.5 - b / PI));
        if (first || sv->u < umin)
            umin = sv->u;
        if (first || sv->u > umax)
            umax = sv->u;
        first = false;
    }
    // A surface across the seam would stretch over the whole texture: its
    // corners on the near side of the seam continue past 1 instead.
    if (umax - umin < 0.5f)
        return;
    for (listitem *c = s->corners; c; c = c->next) {
        svertex_t *sv = static_cast<svertex_t *>(c->data);
        if (sv->u < 0.5f)
            sv->u += 1.0f;
    }
}

// Maps obj's surfaces over its own box, children first; answers the box of
// the subtree (as find_object_bound grows it) so that each object's extent
// is had in one walk of the tree.
int map_tree(object_t *obj, int type, point3_t *max, point3_t *min)
{
    point3_t tmax, tmin;
    bound_init(&tmax, &tmin);
    int count = 0;
    for (listitem *k = obj->kids; k; k = k->next)
        count += map_tree(static_cast<object_t *>(k->data), type, &tmax, &tmin);
    if (obj->type == OBJECT_LIGHT) {
        bound_add_point(&obj->loc, &tmax, &tmin);
        count++;
    } else {
        for (listitem *p = obj->vertices; p; p = p->next) {
            bound_add_point(static_cast<const point3_t *>(p->data), &tmax, &tmin);
            count++;
        }
    }
    if (count == 0)
        return 0;
    if (obj->surfaces) {
        box b;
        find_object_min(obj, &b.min);
        b.extent = {tmax.x - tmin.x, tmax.y - tmin.y, tmax.z - tmin.z};
        for (listitem *p = obj->surfaces; p; p = p->next)
            map_surface_planar(static_cast<surface_t *>(p->data), type, b);
    }
    bound_add_point(&tmax, max, min);
    bound_add_point(&tmin, max, min);
    return count;
}

}  // namespace

float uvmap_normalise(float value, float min, float extent)
{
    float d = value - min;
    if (d == 0.0f)
        return 0.0f;
    float q = extent / d;
    if (q == 0.0f)
        return 0.0f;
    return 1.0f / q;
}

void calc_texture_coors(object_t *obj, int type)
{
    debugf("calc_texture_coors\n");
    if (!obj)
        return;
    point3_t max, min;
    bound_init(&max, &min);
    map_tree(obj, type, &max, &min);
}

void surfaces_calc_texture_coors_bound(listitem *surfaces, int type, const point3_t *min,
                                       const point3_t *max)
{
    box b;
    b.min = *min;
    b.extent = {std::fabs(max->x - min->x), std::fabs(max->y - min->y), std::fabs(max->z - min->z)};
    point3_t centre = {(min->x + max->x) / 2, (min->y + max->y) / 2, (min->z + max->z) / 2};
    debugf("surfaces_calc_texture_coors_bound\n");
    for (listitem *p = surfaces; p; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        if (type == UVMAP_SPHERICAL) {
            map_surface_spherical(s, centre);
            continue;
        }
        for (listitem *c = s->corners; c; c = c->next) {
            svertex_t *sv = static_cast<svertex_t *>(c->data);
            sv->u = sv->v = 0.0f;
            if (type >= UVMAP_FRONT && type <= UVMAP_PLAN)
                map_planar(sv, type, b);
        }
    }
}

void surfaces_calc_texture_coors(listitem *surfaces, int type)
{
    surfaces_calc_texture_coors_bound(surfaces, type, &currentselection->bbmin,
                                      &currentselection->bbmax);
}

// ---- helpers nothing calls ----

// An angle in radians as turns from 0 up to 1: a float just below a whole
// turn would round up to 1, which is the angle 0.
static float turns_of(double radians)
{
    const double t = radians / TWO_PI;
    const float turns = (float)(t - std::floor(t));
    return turns >= 1.0f ? 0.0f : turns;
}

float xyztoangle(float x, float y)
{
    const float turns = turns_of(std::atan2((double)y, (double)x));
    printf("at %f %fdegs\n", turns, turns * 360.0f);
    return turns;
}

float xyztoh(float x, float z) { return turns_of(std::atan2((double)x, (double)z)); }

void xyztohp(const point3_t *v, float *heading, float *pitch)
{
    *heading = xyztoh(v->x, v->z);
    const double across = std::sqrt((double)v->x * v->x + (double)v->z * v->z);
    *pitch = (float)(std::atan2((double)v->y, across) / TWO_PI);
}

void crap_calc_texture_coors(object_t *obj)
{
    if (!obj || !obj->vertices)
        return;
    point3_t max, min;
    bound_init(&max, &min);
    for (listitem *p = obj->vertices; p; p = p->next)
        bound_add_point(static_cast<const point3_t *>(p->data), &max, &min);
    const float cx = (min.x + max.x) / 2, cz = (min.z + max.z) / 2;
    for (listitem *p = obj->surfaces; p; p = p->next)
        for (listitem *c = static_cast<surface_t *>(p->data)->corners; c; c = c->next) {
            svertex_t *sv = static_cast<svertex_t *>(c->data);
            sv->u = xyztoh(sv->vertex->x - cx, sv->vertex->z - cz);
            sv->v = uvmap_normalise(sv->vertex->y, min.y, max.y - min.y);
            printf("u %f, v %f\n", sv->u, sv->v);
        }
}
