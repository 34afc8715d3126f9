// Edits of the selected vertices: smoothing towards the surrounding surface
// centres, unsharing, aligning to an axis plane, and snapping to the grid,
// to one point or together cluster by cluster.
#pragma once

#include "core/list.h"
#include "core/types.h"

// Moves each vertex of the list to the mean of its position and the stored
// centres of the surfaces of its object that use it (each surface once);
// every new position is computed before any vertex moves, and a vertex that
// no surface uses stays.
void smooth_vertices(listitem *vertices);
// The vertices of the list within `distance` of the point (newest first) and
// their mean position in *centroid, (0, 0, 0) when there are none.
listitem *vertexlist_get_closest(listitem *vertices, const point3_t *point, float distance, point3_t *centroid);

// ---- command handlers ----

// smooth_vertices: the vertices of the selection, recorded as "smooth
// vertices"; the centres of the surfaces that use them are brought up to
// date first.
void selected_smooth_vertices();
// unshare_vertices: every selected vertex used by several surfaces gets one
// copy per further surface; a whole-model step, refused without selected
// vertices.
void selected_unshare_vertices();
// align_vertices_to_axis: coordinate x (axis 0), y (1) or z (2) of the
// selection's vertices becomes 0.
void selected_vertices_align_to_axis(int axis);
// snaptogrid: the selection's vertices to the nearest grid point; refused
// while the grid setting is 0 or less.
void selected_snap_to_grid();
// snaptogether: the selected vertices to their mean position.
void selected_snap_together();
// snaptogetherdistance: clusters of the selected vertices within the distance
// of the first remaining one, each to its mean position.
void selected_snap_together_distance(float distance);

// The clustering of snaptogetherdistance on a list, without undo: answers
// the number of clusters and sets *moved to the vertices they held. Linear
// for a positive finite distance (a grid of cells of that size finds the
// neighbours); the literal method below scans the working list per cluster.
int snap_together_clusters(listitem *vertices, float distance, int *moved);
int snap_together_clusters_scanning(listitem *vertices, float distance, int *moved);
