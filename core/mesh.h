// Triangle meshes: a flat, array-based copy of one object (positions,
// triangles with their corner indices, texture coordinates, materials and
// flags, and the edges between triangles) for operations and plug-ins that
// need connectivity; and the edges of an object's surfaces by index.
#pragma once

#include "core/types.h"

struct ZVMeshTriangle_t {
    int vert[3];  // vertex indices, in the surface's winding order
    float u[3], v[3];
    int material;  // palette index
    int flags;     // the public surface flag word of the source surface
    point3_t normal;
};

struct ZVMeshEdge_t {
    int v1, v2;      // vertex indices
    int tri1, tri2;  // triangle (or surface) indices; tri2 == tri1 on a border
};

struct ZVMesh_t {
    int numverts;
    int numtris;
    int numedges;
    point3_t *verts;  // index = the vertex's position in the object's list
    ZVMeshTriangle_t *tris;
    ZVMeshEdge_t *edges;
};

extern "C" {
// Counts 0, arrays null.
ZVMesh_t *zv_new_mesh();
void zv_mesh_free(ZVMesh_t *mesh);
// A mesh of one object's polygons (children not included), edges found;
// null when the object yields no triangle.
ZVMesh_t *zv_object_to_mesh(object_t *obj);
// The object's polygons as triangles in a new array (*array), the last
// surface's first; answers their number (null and 0 when there are none).
int zv_object_get_meshtriangle_array(object_t *obj, ZVMeshTriangle_t **array);
// verts: the object's positions in list order; answers their number.
int zv_mesh_get_object_vertices(object_t *obj, ZVMesh_t *mesh);
// Builds edges from the triangles; answers their number. An edge of more
// than two triangles keeps the last of them as tri2.
int zv_mesh_find_edges(ZVMesh_t *mesh);
// The index of edge a-b with *direction 1, or b-a with -1; -1 and 0 if none.
int find_edge_in_meshedges(ZVMesh_t *mesh, int a, int b, int *direction);
// Append n entries.
void zv_mesh_add_vertices(ZVMesh_t *mesh, const point3_t *points, int n);
void zv_mesh_add_triangles(ZVMesh_t *mesh, const ZVMeshTriangle_t *triangles, int n);
void zv_mesh_delete_all_triangles(ZVMesh_t *mesh);
// A new poly object outside the world, one surface per triangle (the last
// triangle's first); normals are not computed. Null, with a message, for a
// mesh whose corner index or material lies outside its ranges.
object_t *zv_mesh_to_object(ZVMesh_t *mesh);

ZVMeshEdge_t *zv_new_edge(int v1, int v2, int tri1, int tri2);
// The edges of the object's surfaces by vertex index; tri1 and tri2 are
// surface positions (tri2 == tri1 where no other surface has the edge).
// Answers the count; *array is a new array (null when there are none).
int zv_object_find_edges(object_t *obj, ZVMeshEdge_t **array);
void zv_edge_print(ZVMeshEdge_t *edge);
}

// Handler of the command `test`: prints "test".
void test();
