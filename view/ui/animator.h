// Bones and their animation: each bone has a rest position and rotation
// relative to its parent and timed position and rotation keys; the one
// animator holds the bones and the current time, and moving the time
// interpolates every bone's keys into its world matrix. The 3D view draws
// the bones. The program never makes bones itself: plug-ins build them
// through the zv_ functions below, and the scripts move the time.
#pragma once

#include <vector>

#include "core/matrix.h"
#include "core/types.h"

// One key: a time and a value (a position, or a rotation in radians about
// x, y and z).
struct zv_bone_key {
    float time;
    point3_t value;
};

class ZVBone {
public:
    ZVBone();

    enum { NAME_SIZE = 64 };  // names keep at most 63 characters
    char name[NAME_SIZE];
    char parent_name[NAME_SIZE];  // empty for a root bone
    ZVBone *parent;               // set by Animator::link_bones
    point3_t position;            // rest translation relative to the parent
    point3_t rotation;            // rest rotation relative to the parent, radians
    Matrix world;                 // the current absolute transform
    Matrix rest;                  // the absolute transform at init()
    int num_position_keys;
    int num_rotation_keys;
    // In call order; expected in ascending time.
    std::vector<zv_bone_key> position_keys;
    std::vector<zv_bone_key> rotation_keys;

    // The i-th key, or null outside the list.
    zv_bone_key *get_position_key_at(int i);
    zv_bone_key *get_rotation_key_at(int i);
    // world = rest = the parent's world after the rest transform.
    void init();
    // world = the parent's world after the rest transform after the keyed
    // transform at time t. A kind without keys adds nothing to the rest.
    void advanceTo(float t);
    // A line to the parent (yellow for a root, red for a child) and points
    // at both ends, in the current GL context.
    void render();
};

class Animator {
public:
    int num_bones = 0;
    std::vector<ZVBone *> bones;  // in the order added; not owned (bones live for the run)
    float max_time = 60;
    float current_time = 0;

    void add_bone(ZVBone *bone);
    ZVBone *get_bone_at(int i);  // null outside the list
    // Finds each bone's parent by name (ignoring case); 0 at the first bone
    // whose parent is missing (the later ones stay unlinked), else 1.
    int link_bones();
    void init_bones();
    // Time moves on by dt; past the end it starts again at 1.
    void advance_animation(float dt);
    // The time becomes t, kept within 1 and the end.
    void set_current_time(float t);
    void set_max_time(float t) { max_time = t; }
    float get_current_time() const { return current_time; }
    float get_max_time() const { return max_time; }
    void render_bones();

private:
    void advance_bones();
};

extern Animator animator;

// The 3D frame draws the bones with this (frame_hooks): animator.render_bones().
void render_bones();

// A key's value at time t: the first key's before it, linear between keys,
// extrapolated along the last two keys after the last; where two keys share
// the time, the later one's. keys must not be empty.
point3_t bone_keys_value_at(const std::vector<zv_bone_key> &keys, float t);

// Handlers of animator_get_current_time and animator_get_max_time: "%f".
void cmd_animator_get_current_time();
void cmd_animator_get_max_time();
// Ours: the number of bones, for the animation bar, which shows only then.
void cmd_animator_get_num_bones();

extern "C" {
ZVBone *zv_new_bone(void);
// Names longer than 63 characters are cut.
void zv_bone_set_name(ZVBone *bone, const char *name);
void zv_bone_set_parent_name(ZVBone *bone, const char *name);
void zv_bone_set_position(ZVBone *bone, const point3_t *p);
void zv_bone_set_rotation(ZVBone *bone, const point3_t *r);
void zv_bone_add_position_key(ZVBone *bone, float time, const point3_t *p);
void zv_bone_add_rotation_key(ZVBone *bone, float time, const point3_t *r);

void animator_add_bone(ZVBone *bone);
int animator_link_bones(void);
void animator_init_bones(void);
// Handlers of the commands of the same names.
void animator_advance_animation(float dt);
void animator_set_current_time(float t);
void animator_set_max_time(float t);
float animator_get_current_time(void);
float animator_get_max_time(void);
}
