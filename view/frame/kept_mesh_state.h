// What a kept mesh (gl_mesh.cpp) was made from, and the rules that say from
// it what a frame must do with the object's GL buffers: keep them, send the
// vertices' new places, send the part a few surfaces changed, or make them
// again whole. Plain data without GL, so that the rules are tested anywhere.
#pragma once

#include "view/gl/mesh_arrays.h"

// What a frame does with an object's kept mesh. MESH_UPDATE_PART and
// MESH_MOVE_VERTICES are the cheap ways; where one cannot be had (see
// update_part in gl_mesh_build.cpp, move_vertices in gl_mesh_move.cpp) the mesh is made
// again whole.
enum mesh_work : char { MESH_KEEP, MESH_BUILD, MESH_UPDATE_PART, MESH_MOVE_VERTICES };

// Whether an object of this many surfaces is sent in part after an edit of
// a few of them (from `part_from` surfaces up; never where it is negative).
inline bool mesh_partly_updatable(int surfaces, int part_from) { return part_from >= 0 && surfaces >= part_from; }

struct kept_mesh_state {
    bool built = false;
    unsigned checked = 0;  // model_geometry_generation when last looked at
    // The buffers did not fit at this model_geometry_generation (0: they
    // did) and memory_room_generation: the object is not drawn until the
    // model changes or memory comes back.
    unsigned refused = 0;
    unsigned refused_room = 0;
    // Made with these: a change of the preference makes the mesh again.
    bool triangulate_quads = false;
    bool textured = false;
    // A polygon went through the tessellator, which may split it otherwise
    // once its corners move: such a mesh is never moved in place.
    bool tessellated = false;
    mesh_hashes hashes = {0, 0, 0};
    // GL holds the places a live drag shows, taken at drag_step of it;
    // dragged_whole: the drag moves every vertex alike.
    bool dragged = false, dragged_whole = false;
    unsigned drag_step = 0;
    // The chunks' measures and the surfaces' centres are those of the places
    // GL holds: not so once a drag has shown other places.
    bool places_measured = false;
    // The outline primitives, made on first use after each change.
    bool outlines_made = false;

    // ---- what a frame must do ----

    // Not drawn: the buffers were refused at these generations.
    bool refused_at(unsigned generation, unsigned room) const
    {
        return !built && refused == generation && refused_room == room;
    }
    bool quads_changed(bool quads) const { return built && triangulate_quads != quads; }
    // Whether the object's geometry must be looked at (hashed) in this frame:
    // never made, the model changed since, or the preference it was made with.
    bool must_look(unsigned generation, bool quads) const
    {
        return !built || checked != generation || quads_changed(quads);
    }
    // Once looked at: what the hashes of the geometry now ask for.
    mesh_work work_for(const mesh_hashes &now, bool quads) const
    {
        if (!built || quads_changed(quads))
            return MESH_BUILD;
        if (now.shape != hashes.shape)
            return MESH_UPDATE_PART;
        if (now == hashes)
            return MESH_KEEP;
        return tessellated ? MESH_BUILD : MESH_MOVE_VERTICES;
    }
    // A move that changed the normals too: the GL vertices take new ones.
    bool normals_changed(const mesh_hashes &now) const { return now.normals != hashes.normals; }
    // Whether a part of the buffers may be sent for an edit of a few
    // surfaces (the mesh's own keys aside): never for a textured object.
    bool part_update_allowed(bool object_textured) const { return built && !textured && !object_textured; }

    // ---- live drags ----

    // Whether the places a drag shows can be sent into the buffers.
    bool drag_showable() const { return built && !tessellated; }
    bool drag_step_shown(unsigned step) const { return dragged && drag_step == step; }
    // Some chunks move and others stay.
    bool dragged_in_part() const { return dragged && !dragged_whole; }
    void drag_shown(unsigned step, bool whole)
    {
        dragged = true;
        dragged_whole = whole;
        drag_step = step;
    }
    // The drag is over: GL holds places the vertices may not have, so the
    // next look finds them moved.
    void drag_ended()
    {
        dragged = false;
        places_measured = false;
        checked = 0;
        hashes.places = ~hashes.places;
    }

    // ---- what each kind of work leaves ----

    void made_whole(const mesh_hashes &now, bool quads, bool object_textured, bool object_tessellated)
    {
        built = true;
        hashes = now;
        triangulate_quads = quads;
        textured = object_textured;
        tessellated = object_tessellated;
        places_measured = true;
    }
    void part_updated(const mesh_hashes &now, bool object_tessellated)
    {
        hashes = now;
        tessellated = object_tessellated;
        places_measured = true;
        outlines_made = false;
    }
    void moved(const mesh_hashes &now)
    {
        hashes = now;
        places_measured = true;
    }
    // The buffers did not fit: nothing drawn until the model changes or
    // memory comes back.
    void refuse(unsigned generation, unsigned room)
    {
        built = false;
        refused = generation ? generation : 1;
        refused_room = room;
    }
    void looked_at(unsigned generation) { checked = generation; }
};
