// The model's plain records: points, vertices, surface corners, surfaces,
// objects, lights, materials and properties, with their flag bits.
#pragma once

#include <cstdint>

#include "core/list.h"

struct object_t;
struct _ZVObjectClass;

struct point3_t {
    float x, y, z;
};

// Vertex flag bits.
enum {
    VERTEX_SELECTED = 0x01,
    VERTEX_MARK = 0x02,  // scratch bit of whole-model algorithms
    VERTEX_GOING = 0x80,  // set only while the lists that hold it are swept of it
};

// A vertex begins with the same three floats as point3_t, so a vertex may be
// read wherever a point is. The small fields sit together after them, so that
// a vertex takes 48 bytes and not 56: whole-model walks read millions.
struct vertex_t {
    float x, y, z;
    uint8_t flags;
    uint16_t selection_order;
    int index;  // position in the owner's list after vertexlist_set_index; scratch otherwise
    object_t *owner;
    intptr_t bone;
    uint64_t serial;  // from 1 upwards, never reused in a run: how selection snapshots name it
};
static_assert(sizeof(vertex_t) == 48, "a vertex packs its small fields together");

// One corner of a surface.
struct svertex_t {
    vertex_t *vertex;
    float u, v;
    point3_t normal;
};

// Stored surface flag byte. The public flag word (zv_surface_get_flags) is a
// different layout: type in the low four bits, 0x10 shaded, 0x20 two-sided.
enum {
    SURF_TYPE_MASK = 0x07,  // 0 polygon, 1 closed line, 2 line
    SURF_SHADED = 0x08,
    SURF_TWOSIDED = 0x10,
    SURF_SELECTED = 0x20,
    SURF_MARK = 0x40,
    SURF_GOING = 0x80,  // set only while the lists that hold it are swept of it
};

enum {
    ZV_SURF_TYPE_MASK = 0x0f,
    ZV_SURF_SHADED = 0x10,
    ZV_SURF_TWOSIDED = 0x20,
};

enum {
    SURFACE_POLYGON = 0,
    SURFACE_CLOSED_LINE = 1,
    SURFACE_LINE = 2,
};

struct surface_t {
    listitem *corners;  // svertex_t, in winding order; owned
    uint16_t numvert;
    uint16_t material;
    point3_t normal;
    uint8_t flags;
    object_t *owner;
    point3_t centre;
    int index;  // scratch for writers, set by zv_surfacelist_set_indexes
    surface_t *source;  // for a subdivision preview surface: the base surface
    uint64_t serial;    // from 1 upwards, never reused in a run: how selection snapshots name it
};

enum {
    OBJECT_POLY = 0,
    OBJECT_GROUP = 1,
    OBJECT_LIGHT = 2,
    OBJECT_CUBE_OLD = 3,    // only in old native files
    OBJECT_SPHERE_OLD = 4,  // only in old native files
    OBJECT_WORLD = 999,
};

// Object flag bits.
enum {
    OBJECT_DELETING = 0x01,
    OBJECT_VISIBLE = 0x02,
    OBJECT_SELECTED = 0x08,
    OBJECT_CARRY = 0x10,  // copied by object_copy_data, otherwise unused
    OBJECT_LOCKED = 0x20,
    OBJECT_LISTED = 0x40,  // taken by a list deletion, until it is freed
};

struct object_t {
    object_t *self;
    listitem *vertices;  // vertex_t; owned
    listitem *surfaces;  // surface_t; owned
    int numvert;
    int numsurf;
    _ZVObjectClass *objclass;
    char *name;
    listitem *kids;  // object_t; owned
    int numkids;
    object_t *parent;
    char *data;
    char *url;
    int texture;  // id in the texture table
    float texture_repeat_x, texture_repeat_y;
    float texture_offset_x, texture_offset_y;
    point3_t loc;
    float rot[9];  // 3x3 rotation, stored by columns
    point3_t scale;
    float angles[3];  // degrees
    int16_t type;
    int has_texture;
    uint8_t flags;
    float crease;  // degrees
    uint8_t subdivision_level;
    object_t *subdivision;  // preview copy; owned
    listitem *properties;   // prop_t
    int serial;  // the id scripts see: from 1 upwards, never reused in a run
};

enum {
    LIGHT_DIRECTIONAL = 1,
    LIGHT_POINT = 2,
    LIGHT_SPOT = 3,
};

// A light is an object record followed by the light's own values.
struct light_t : object_t {
    int light_type;
    float diffuse[4];
    float specular[4];
    float direction[3];
    float spot_exponent;
    float spot_cutoff;  // degrees
};

struct prop_t {
    char *name;
    char *type;
    char *value;
};

// One palette entry; colours are red, green, blue, alpha in 0..1.
struct material_t {
    float rgb[4];
    float amb[4];
    float spec[4];
    float emis[4];
    float shi;
    float trans;
    char *name;
    listitem *props;  // prop_t
};
