// Bones and the animator: rest and keyed transforms, linking bones to their
// parents by name, moving the animation's time, and drawing the bones.
#include "view/ui/animator.h"

#include <GL/gl.h>
#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/command_result.h"
#include "core/hooks.h"
#include "view/frame/frame_hooks.h"

Animator animator;

namespace {

// Copies at most NAME_SIZE - 1 characters and then writes the terminator, so a 70-character name
// keeps its first 63. A null name leaves the field empty.
void copy_name(char *field, const char *name)
{
    strncpy(field, name ? name : "", ZVBone::NAME_SIZE - 1);
    field[ZVBone::NAME_SIZE - 1] = '\0';
}

// A matrix that turns by r (radians) and then moves by p.
Matrix rotate_then_move(const point3_t &r, const point3_t &p)
{
    Matrix m;
    m.setRotationRadians(&r);
    m.setTranslation(&p);
    return m;
}

// The bone's transform relative to the world: its parent's current world
// transform after local.
Matrix in_world(const ZVBone *bone, const Matrix &local)
{
    // A root bone's world transform is its local transform, unchanged.
    if (!bone->parent)
        return local;
    // Reads the parent's world as it stands now. A parent must therefore be updated before its
    // children for them to follow it in the same step, and init_bones and advance_bones walk the
    // bones in the order they were added.
    Matrix world = bone->parent->world;
    world.postMultiply(local);
    return world;
}

// The point is taken from elements 12, 13 and 14 of the matrix.
point3_t origin_of(const Matrix &m) { return {m.m[12], m.m[13], m.m[14]}; }

}  // namespace

point3_t bone_keys_value_at(const std::vector<zv_bone_key> &keys, float t)
{
    size_t i = 0;
    // Stops at the first key that is not earlier than t, or at the last key. With keys at times 0
    // and 10 and t = 4, i ends at 1.
    while (i + 1 < keys.size() && keys[i].time < t)
        i++;
    // A t at or before the first key's time, or a list with a single key, gives the first key's
    // value.
    if (i == 0)
        return keys[0].value;
    const zv_bone_key &a = keys[i - 1], &b = keys[i];
    // Keys of one time: the later one holds from then on (no division by 0).
    if (b.time == a.time)
        return b.value;
    // f runs from 0 at a to 1 at b, and past 1 after the last key. With x values 0 and 10 at times
    // 0 and 10, t = 4 gives f = 0.4 and x = 4, and t = 15 gives f = 1.5 and x = 15.
    float f = (t - a.time) / (b.time - a.time);
    return {a.value.x + f * (b.value.x - a.value.x), a.value.y + f * (b.value.y - a.value.y),
            a.value.z + f * (b.value.z - a.value.z)};
}

// ---- bones ----

ZVBone::ZVBone()
    : name{}, parent_name{}, parent(nullptr), position{0, 0, 0}, rotation{0, 0, 0}, num_position_keys(0),
      num_rotation_keys(0)
{
}

zv_bone_key *ZVBone::get_position_key_at(int i)
{
    // Bounded by the count, which zv_bone_add_position_key raises each time it appends to the
    // vector.
    return i >= 0 && i < num_position_keys ? &position_keys[(size_t)i] : nullptr;
}

zv_bone_key *ZVBone::get_rotation_key_at(int i)
{
    return i >= 0 && i < num_rotation_keys ? &rotation_keys[(size_t)i] : nullptr;
}

void ZVBone::init()
{
    // Needs link_bones to have set parent first, and the parent to have been initialised before
    // this bone.
    world = in_world(this, rotate_then_move(rotation, position));
    rest = world;
}

void ZVBone::advanceTo(float t)
{
    const point3_t none = {0, 0, 0};
    // bone_keys_value_at is called only on a non-empty list, which it requires.
    point3_t p = position_keys.empty() ? none : bone_keys_value_at(position_keys, t);
    point3_t r = rotation_keys.empty() ? none : bone_keys_value_at(rotation_keys, t);
    // The keyed transform is applied after the rest transform, so a key's value is measured from
    // the rest pose.
    Matrix local = rotate_then_move(rotation, position);
    local.postMultiply(rotate_then_move(r, p));
    world = in_world(this, local);
}

void ZVBone::render()
{
    // For a root, both ends are its own origin, so its line has no length.
    point3_t p = origin_of(world);
    point3_t q = parent ? origin_of(parent->world) : p;
    glDisable(GL_TEXTURE_2D);
    glLineWidth(2);
    if (parent)
        glColor3f(1, 0, 0);
    else
        glColor3f(1, 1, 0);
    glBegin(GL_LINES);
    glVertex3f(p.x, p.y, p.z);
    glVertex3f(q.x, q.y, q.z);
    glEnd();
    // A root gets one point; a child gets points at its own origin and at its parent's.
    glPointSize(5);
    if (parent)
        glColor3f(1, 0, 1);
    else
        glColor3f(1, 1, 0);
    glBegin(GL_POINTS);
    glVertex3f(p.x, p.y, p.z);
    if (parent)
        glVertex3f(q.x, q.y, q.z);
    glEnd();
    // Leaves the colour white for whatever is drawn next.
    glColor3f(1, 1, 1);
}

// ---- the animator ----

void Animator::add_bone(ZVBone *bone)
{
    if (!bone)
        return;
    // num_bones is kept equal to the vector's size, and get_bone_at bounds its index by it.
    bones.push_back(bone);
    num_bones++;
    printf("added bone %p - num_bones = %d\n", static_cast<void *>(bone), num_bones);
    // The scripts show the animation bar once there are bones.
    tcl_call({"anim_bones_changed"});
}

ZVBone *Animator::get_bone_at(int i) { return i >= 0 && i < num_bones ? bones[(size_t)i] : nullptr; }

int Animator::link_bones()
{
    for (size_t i = 0; i < bones.size(); i++) {
        ZVBone *bone = bones[i];
        // Bones with an empty parent_name are roots and are left as they are.
        if (bone->parent_name[0]) {
            for (ZVBone *other : bones) {
                // The match ignores case. Where names repeat, the first bone added wins.
                if (strcasecmp(other->name, bone->parent_name) == 0) {
                    bone->parent = other;
                    break;
                }
            }
            // Stops at the first bone whose parent is not found, so the bones after it are neither
            // linked nor printed.
            if (!bone->parent)
                return 0;
        }
        printf("BONE %d %p, name %s parent %p, parentname %s\n", (int)i, static_cast<void *>(bone), bone->name,
               static_cast<void *>(bone->parent), bone->parent_name);
    }
    return 1;
}

void Animator::init_bones()
{
    printf("world init bones\n");
    // Run after link_bones, since each bone's init reads its parent.
    for (ZVBone *bone : bones)
        bone->init();
}

void Animator::advance_bones()
{
    for (ZVBone *bone : bones)
        bone->advanceTo(current_time);
}

// A time that is not a number would turn every bone's matrix into NaN: such
// a request is ignored.
void Animator::advance_animation(float dt)
{
    // Infinite steps are refused as well as NaN.
    if (!std::isfinite(dt))
        return;
    current_time += dt;
    // Wraps to 1, not 0, and drops the overshoot: with max_time 60, a time of 59.5 plus 1 becomes
    // 1.
    if (current_time > max_time)
        current_time = 1;
    advance_bones();
}

void Animator::set_current_time(float t)
{
    // Infinities pass this check and are clamped below: +inf becomes max_time and -inf becomes 1.
    if (std::isnan(t))
        return;
    if (t > max_time)
        t = max_time;
    // This runs after the upper clamp, so when max_time is under 1 the time becomes 1. For
    // example, with max_time 0.5, t = 0.8 becomes 0.5 and then 1.
    if (t < 1)
        t = 1;
    current_time = t;
    advance_bones();
}

void Animator::render_bones()
{
    for (ZVBone *bone : bones)
        bone->render();
}

void render_bones() { animator.render_bones(); }

// The 3D frame draws the bones from the moment this file is part of the
// program.
[[gnu::constructor]] static void register_bones() { frame_hooks.bones = render_bones; }

// ---- commands ----

void cmd_animator_get_current_time() { command_result_append_float(animator.get_current_time()); }

void cmd_animator_get_max_time() { command_result_append_float(animator.get_max_time()); }

// The result is the bone count as an int.
void cmd_animator_get_num_bones() { command_result_append_int(animator.num_bones); }

// ---- the exported functions ----

ZVBone *zv_new_bone(void)
{
    printf("new bone\n");
    // The animator takes no notice of the bone until animator_add_bone. It starts with empty
    // names, no parent, and zero rest position and rotation.
    return new ZVBone();
}

void zv_bone_set_name(ZVBone *bone, const char *name)
{
    if (!bone)
        return;
    printf("set name %p %s\n", static_cast<void *>(bone), name ? name : "");
    // A null name gives an empty name.
    copy_name(bone->name, name);
}

void zv_bone_set_parent_name(ZVBone *bone, const char *name)
{
    if (bone)
        copy_name(bone->parent_name, name);
}

void zv_bone_set_position(ZVBone *bone, const point3_t *p)
{
    if (bone && p)
        bone->position = *p;
}

void zv_bone_set_rotation(ZVBone *bone, const point3_t *r)
{
    if (bone && r)
        bone->rotation = *r;
}

void zv_bone_add_position_key(ZVBone *bone, float time, const point3_t *p)
{
    if (!bone || !p)
        return;
    // Keys are appended in call order and never sorted, and the count rises with each one.
    bone->position_keys.push_back({time, *p});
    bone->num_position_keys++;
}

void zv_bone_add_rotation_key(ZVBone *bone, float time, const point3_t *r)
{
    if (!bone || !r)
        return;
    bone->rotation_keys.push_back({time, *r});
    bone->num_rotation_keys++;
}

// Each of these exported functions acts on the one global animator.
void animator_add_bone(ZVBone *bone) { animator.add_bone(bone); }

int animator_link_bones(void) { return animator.link_bones(); }

void animator_init_bones(void) { animator.init_bones(); }

void animator_advance_animation(float dt) { animator.advance_animation(dt); }

void animator_set_current_time(float t) { animator.set_current_time(t); }

void animator_set_max_time(float t) { animator.set_max_time(t); }

float animator_get_current_time(void) { return animator.get_current_time(); }

float animator_get_max_time(void) { return animator.get_max_time(); }
