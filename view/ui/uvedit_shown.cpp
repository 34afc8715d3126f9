// What the texture-coordinate editor shows: the surfaces it takes from the
// model's selection, the edited object's texture, and the check that what it
// holds still names live surfaces.
#include "view/ui/uvedit.h"

#include <unordered_map>

#include "core/object.h"
#include "core/object_ids.h"
#include "core/selection.h"
#include "core/texture.h"
#include "view/frame/textures_gl.h"

namespace {

// The list must not be null; the caller checks it before calling.
surface_t *first_surface_of(listitem *list) { return static_cast<surface_t *>(list->data); }


}  // namespace

// ---- what is shown ----

object_t *UVEdit::edited_object() const
{
    // An id of 0 means no object. An id whose object no longer exists also gives null.
    object_t *obj = edited_id ? object_from_id(edited_id) : nullptr;
    return obj && object_exists(obj) ? obj : nullptr;
}

ZVImageStruct *UVEdit::image() const
{
    // A texture id of -1, which read_texture_details sets for none, or any id out of range, gives
    // null.
    return texture_id >= 0 && texture_id < zv_get_num_textures() ? texture_id_to_image(texture_id) : nullptr;
}

void UVEdit::read_texture_details(object_t *obj)
{
    // The defaults are set first, so an object without a texture leaves no texture, a repeat of 1
    // and an offset of 0.
    texture_id = -1;
    texture_name.clear();
    repeat[0] = repeat[1] = 1;
    offset[0] = offset[1] = 0;
    if (!obj || !zv_object_has_texture(obj))
        return;
    texture_id = obj->texture;
    // The name is read only when the id maps to an image; otherwise it stays empty.
    const char *name = image() ? texture_id_to_name(texture_id) : nullptr;
    texture_name = name ? name : "";
    repeat[0] = obj->texture_repeat_x;
    repeat[1] = obj->texture_repeat_y;
    offset[0] = obj->texture_offset_x;
    offset[1] = obj->texture_offset_y;
}

void UVEdit::zorv_selection_changed()
{
    // The selection holds indexes into shown, so it is cleared before shown changes.
    clear_selection();
    shown.clear();
    edited_id = 0;
    object_t *obj = nullptr;
    listitem *surfaces = zv_selection_get_whole_surfaces_all();
    if (surfaces) {
        // With whole surfaces selected, the edited object is the owner of the first one. Each
        // entry keeps its owner's id and its serial for check_model to compare later.
        obj = object_of_surface(first_surface_of(surfaces));
        for (listitem *p = surfaces; p; p = p->next) {
            surface_t *s = static_cast<surface_t *>(p->data);
            shown.push_back({s, s->serial, object_id(object_of_surface(s))});
        }
        // shown keeps the surface pointers, not the list, so the list is freed here.
        list_free(&surfaces);
    } else if (object_t *current = get_current_object(); current && object_exists(current)) {
        obj = current;
        for (listitem *p = obj->surfaces; p; p = p->next) {
            surface_t *s = static_cast<surface_t *>(p->data);
            shown.push_back({s, s->serial, object_id(obj)});
        }
    }
    edited_id = obj ? object_id(obj) : 0;
    read_texture_details(obj);
    surface_is_selected.assign(shown.size(), 0);
    // Forgetting the built image makes take_image build the texture again even if the image is the
    // same.
    built = nullptr;
    take_image();
    redisplay();
}

void UVEdit::take_image()
{
    ZVImageStruct *now = image();
    texture_width = uv_default_texture_width;
    texture_height = uv_default_texture_height;
    // With no image, or an image with zero width or height, the default size stays and nothing is
    // built.
    if (!now || !now->width || !now->height)
        return;
    // Building happens only when the image differs from the last one built and a GL widget exists.
    // The context is made current first.
    if (now != built && togl) {
        set_current();
        texture_build(now);
        built = now;
    }
    texture_width = now->width;
    texture_height = now->height;
}

void UVEdit::check_model()
{
    // The model is valid when the edited object, if any, still exists, and when every shown
    // surface's owner exists, still lists that surface and has the same serial. Every selected
    // corner index must also be below numvert. Any failure rebuilds everything and drops the
    // selection.
    bool valid = !edited_id || edited_object();
    std::unordered_map<int, std::unordered_set<const surface_t *>> surfaces_of;
    for (size_t i = 0; valid && i < shown.size(); i++) {
        const shown_surface &s = shown[i];
        auto found = surfaces_of.find(s.owner_id);
        if (found == surfaces_of.end()) {
            object_t *owner = object_from_id(s.owner_id);
            if (!owner || !object_exists(owner)) {
                valid = false;
                break;
            }
            found = surfaces_of.emplace(s.owner_id, std::unordered_set<const surface_t *>()).first;
            // Each owner's surfaces are gathered into a set once, then shared by every shown
            // surface of that owner.
            for (listitem *p = owner->surfaces; p; p = p->next)
                found->second.insert(static_cast<const surface_t *>(p->data));
        }
        // Read the surface only once it is known to be one of its owner's.
        valid = found->second.count(s.surface) && s.surface->serial == s.serial;
    }
    for (size_t i = 0; valid && i < selected_corners.size(); i++)
        valid = selected_corners[i].corner < shown[(size_t)selected_corners[i].surface].surface->numvert;
    if (!valid)
        zorv_selection_changed();
}
