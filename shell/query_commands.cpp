// The query commands: the selection's counts and box, the object tree, an
// object's lists and fields, lights, the model summary, the version and the
// registries. Answers are built whole and stored once, so listing a large
// object stays linear.
#include "shell/query_commands.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/command_result.h"
#include "core/hooks.h"
#include "core/lights.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/object_ids.h"
#include "core/selection.h"
#include "core/strformat.h"
#include "core/world.h"
#include "shell/registry.h"
#include "shell/startup.h"
#include "view/frame/coords.h"
#include "view/ui/viewer3d.h"

// object_from_id may give back an object that is no longer in the world tree. object_exists
// filters such an object out, so handlers given a stale id see null and answer nothing.
object_t *object_in_world(int id)
{
    object_t *obj = object_from_id(id);
    return obj && object_exists(obj) ? obj : nullptr;
}

// The current object is checked the same way. cmd_get_current_object then passes null to object_id
// for a current object that was removed.
object_t *current_object_in_world()
{
    object_t *obj = get_current_object();
    return obj && object_exists(obj) ? obj : nullptr;
}

namespace {

// Sets the whole result in one call. The loops build their text first so that they never append to
// the result piece by piece.
void answer(const std::string &text) { command_result_set(text.c_str()); }

// Each id is followed by a space, so ids 3 and 7 give "3 7 " with the trailing space. An empty
// list gives an empty string.
void append_object_ids(std::string &out, listitem *objects)
{
    for (listitem *p = objects; p; p = p->next)
        out += std::to_string(object_id(static_cast<object_t *>(p->data))) + " ";
}

// Surfaces and vertices have no serials: their addresses stand for them.
void append_address_ids(std::string &out, listitem *items)
{
    // The address goes through uintptr_t to unsigned long long, so it prints as an unsigned
    // decimal on any pointer width.
    for (listitem *p = items; p; p = p->next)
        out += std::to_string((unsigned long long)(uintptr_t)p->data) + " ";
}

std::string point_text(const point3_t &p) { return strprintf("%g %g %g", p.x, p.y, p.z); }

// Between double quotes, as one element of a list the scripts split.
std::string quoted(const char *text)
{
    // Only double quotes and backslashes are escaped, so a"b becomes "a\"b" and the scripts read
    // it back as one element.
    std::string out = "\"";
    for (const char *c = text; *c; c++) {
        if (*c == '"' || *c == '\\')
            out += '\\';
        out += *c;
    }
    return out + "\"";
}

// Counts the nodes by walking the list; a null list counts 0.
int list_length(listitem *list)
{
    int n = 0;
    for (; list; list = list->next)
        n++;
    return n;
}

// ---- the model summary ----

struct info_walk {
    std::string text;
    int objects = 0, surfaces = 0, vertices = 0;

    // Writes one summary line for obj and adds its counted vertices, surfaces and itself to the
    // running totals.
    void object_line(object_t *obj, int depth)
    {
        for (int i = 0; i < depth; i++)
            text += "        ";
        // These counts come from the real lists. They feed both the totals and the checks against
        // the stored numvert, numsurf and numkids fields below.
        int nv = list_length(obj->vertices), ns = list_length(obj->surfaces), nk = list_length(obj->kids);
        vertices += nv;
        surfaces += ns;
        objects++;
        // Group or Object is chosen by the stored numkids field, not by the counted nk.
        const char *kind = obj->numkids >= 1 ? "Group " : "Object";
        // The world always shows as WORLD; an object without a name shows as "".
        const char *name = obj == world ? "WORLD" : obj->name ? obj->name : "";
        // The debug line adds addresses and reports the stored numkids; the normal line reports
        // the counted kids.
        if (debug)
            text += strprintf("%s \"%s\", %p, v %d, s %d, kids %d, parent %p ", kind, name,
                              static_cast<void *>(obj), nv, ns, obj->numkids, static_cast<void *>(obj->parent));
        else
            text += strprintf("%s \"%s\", v %d, s %d, kids %d ", kind, name, nv, ns, nk);
        // The subdivision preview is reported by its own stored counts, without counting its
        // lists.
        if (object_t *preview = obj->subdivision)
            text += strprintf("[subdivided  v %d, s %d] ", preview->numvert, preview->numsurf);
        // A trailing "*" marks a selected object.
        text += (obj->flags & OBJECT_SELECTED) ? "*\n" : "\n";
        if (nv != obj->numvert)
            text += strprintf("**** warning - numvert count is different to number of actual vertices (%d instead "
                              "of %d )- please report this problem to Halvex.\n",
                              nv, obj->numvert);
        if (ns != obj->numsurf)
            text += strprintf("**** warning - numsurface count is different to number of actual surfaces (%d "
                              "instead of %d ) - please report this problem to Halvex.\n",
                              ns, obj->numsurf);
        if (nk != obj->numkids)
            text += strprintf("**** warning - numchildren count is different to number of actual children (%d "
                              "instead of %d ) - please report this problem to Halvex.\n",
                              nk, obj->numkids);
        if (debug)
            surface_lines(obj);
    }

    // Prints each surface's corner count to standard output, not into the answer. Only the
    // mismatch warnings go into text.
    void surface_lines(object_t *obj)
    {
        for (listitem *p = obj->surfaces; p; p = p->next) {
            surface_t *s = static_cast<surface_t *>(p->data);
            int corners = list_length(s->corners);
            printf("surface %llu has %d vertex refs\n", (unsigned long long)(uintptr_t)s, corners);
            if (corners != s->numvert)
                text += "**** warning - surface numvert count is different to number of actual vert - please "
                        "report this problem to Halvex.\n";
        }
    }

    // Depth first, children in order; a stack instead of recursion, since
    // a tree may be as deep as a file made it.
    void walk(object_t *root)
    {
        // Each entry pairs an object with its depth, which object_line turns into eight spaces per
        // level.
        std::vector<std::pair<object_t *, int>> stack = {{root, 0}};
        std::vector<object_t *> kids;
        while (!stack.empty()) {
            auto [obj, depth] = stack.back();
            stack.pop_back();
            object_line(obj, depth);
            kids.clear();
            for (listitem *p = obj->kids; p; p = p->next)
                kids.push_back(static_cast<object_t *>(p->data));
            // Children are pushed in reverse so the first child is popped next. For kids A, B, C
            // the pushes are C, B, A, so A and its whole subtree are listed before B.
            for (auto k = kids.rbegin(); k != kids.rend(); ++k)
                stack.push_back({*k, depth + 1});
        }
    }
};

}  // namespace

// ---- the selection ----

void cmd_selection_get_num_vertices() { command_result_append_int(selection_get_num_vertices()); }

void cmd_selection_get_num_surfaces() { command_result_append_int(selection_get_num_surfaces()); }

void cmd_selection_get_num_objects() { command_result_append_int(selection_get_num_objects()); }

void cmd_get_selected_objects()
{
    // With no selected objects the handler returns at once and leaves the command result as it
    // was.
    if (selection_get_num_objects() == 0)
        return;
    listitem *objects = zv_selection_get_objects();
    std::string out;
    append_object_ids(out, objects);
    // The list that zv_selection_get_objects hands back is freed here, after its ids have been
    // copied into out.
    list_free(&objects);
    answer(out);
}

void cmd_get_selection_size()
{
    // Without a valid selection box the fixed "0 0 0" is answered.
    answer(currentselection->valid ? point_text(currentselection->size) : "0 0 0");
}

void cmd_get_selection_centre()
{
    const ZVSelection *s = currentselection;
    if (!s->valid) {
        answer("0 0 0");
        return;
    }
    // The centre is the midpoint of the box on each axis; for example bbmin.x −2 and bbmax.x 4
    // give x 1.
    point3_t centre = {(s->bbmax.x + s->bbmin.x) / 2, (s->bbmax.y + s->bbmin.y) / 2,
                       (s->bbmax.z + s->bbmin.z) / 2};
    answer(point_text(centre));
}

void cmd_get_current_object() { command_result_append_int(object_id(current_object_in_world())); }

// ---- the tree and the objects ----

void cmd_get_world() { command_result_append_int(object_id(world)); }

void cmd_get_info()
{
    info_walk info;
    // Without a world, the answer is only the totals line, with every total 0.
    if (world)
        info.walk(world);
    info.text += strprintf("\nTotal objects: %d   surfaces: %d   vertices: %d\n", info.objects, info.surfaces,
                           info.vertices);
    answer(info.text);
}

void cmd_object_get_children(int id)
{
    if (object_t *obj = object_in_world(id)) {
        std::string out;
        append_object_ids(out, obj->kids);
        answer(out);
    }
}

void cmd_object_get_type(int id)
{
    object_t *obj = object_in_world(id);
    if (!obj)
        return;
    switch (obj->type) {
    case OBJECT_POLY: answer("poly"); break;
    case OBJECT_GROUP: answer("group"); break;
    case OBJECT_LIGHT: answer("light"); break;
    case OBJECT_WORLD: answer("world"); break;
    default: answer("uknkown"); break;
    }
}

void cmd_object_get_name(int id)
{
    if (object_t *obj = object_in_world(id))
        command_result_set(obj->name);
}

void cmd_object_get_surfaces(int id)
{
    if (object_t *obj = object_in_world(id)) {
        std::string out;
        append_address_ids(out, obj->surfaces);
        answer(out);
    }
}

void cmd_object_get_vertices(int id)
{
    if (object_t *obj = object_in_world(id)) {
        std::string out;
        append_address_ids(out, obj->vertices);
        answer(out);
    }
}

void cmd_object_get_centre(int id)
{
    if (object_t *obj = object_in_world(id))
        answer(point_text(obj->loc));
}

void cmd_object_get_url(int id)
{
    if (object_t *obj = object_in_world(id))
        command_result_set(obj->url);
}

void cmd_object_get_data(int id)
{
    if (object_t *obj = object_in_world(id))
        command_result_set(obj->data);
}

void cmd_object_get_crease_angle(int id)
{
    if (object_t *obj = object_in_world(id))
        command_result_append_float(obj->crease);
}

void cmd_object_get_subdivision_level(int id)
{
    if (object_t *obj = object_in_world(id))
        command_result_append_int(obj->subdivision_level);
}

void cmd_object_is_selected(int id)
{
    object_t *obj = object_in_world(id);
    // A stale id answers "false", the same as an unselected object.
    answer(obj && (obj->flags & OBJECT_SELECTED) ? "true" : "false");
}

void cmd_object_is_visible(int id)
{
    object_t *obj = object_in_world(id);
    // True when the object is hidden or locked; a stale id answers "false", not "true".
    bool out_of_reach = obj && (!(obj->flags & OBJECT_VISIBLE) || (obj->flags & OBJECT_LOCKED));
    answer(out_of_reach ? "true" : "false");
}

void cmd_object_get_hide_lock(int id)
{
    object_t *obj = object_in_world(id);
    std::string out;
    // The words are built in a fixed order, so both flags give "hidden locked".
    if (obj && !(obj->flags & OBJECT_VISIBLE))
        out = "hidden";
    if (obj && (obj->flags & OBJECT_LOCKED))
        out += out.empty() ? "locked" : " locked";
    answer(out);
}

void cmd_get_lights()
{
    // The list from find_lights is freed once its ids have been copied.
    listitem *found = find_lights();
    std::string out;
    append_object_ids(out, found);
    list_free(&found);
    answer(out);
}

// ---- texture, version and registries ----

void cmd_person_get_loc_dir() { command_result_set(person_get_loc_dir_string()); }

void cmd_get_texture_repoff()
{
    object_t *obj = current_object_in_world();
    // Without a current object in the world, the defaults are answered: repeat 1 and 1, offset 0
    // and 0.
    if (!obj) {
        answer("1.0 1.0 0.0 0.0");
        return;
    }
    // %f gives six decimals, so a repeat of 2 shows as 2.000000.
    answer(strprintf("%f %f %f %f", obj->texture_repeat_x, obj->texture_repeat_y, obj->texture_offset_x,
                     obj->texture_offset_y));
}

void cmd_get_3d_cursor() { answer(point_text(cursor)); }

void cmd_get_version_string() { command_result_set(get_version_string()); }

// %f gives six decimals, so version 4.0 answers "4.000000".
void cmd_get_version_number() { answer(strprintf("%f", zv_get_version_number())); }

void cmd_get_platform() { command_result_set(zv_get_platform()); }

void cmd_get_importer_info()
{
    // The registry text is a myalloc string that this handler frees after setting it; the check
    // skips the free when there is no text.
    char *text = zv_get_all_importer_info();
    command_result_set(text);
    if (text)
        myfree(text);
}

void cmd_get_exporter_info()
{
    char *text = zv_get_all_exporter_info();
    command_result_set(text);
    if (text)
        myfree(text);
}

// One quoted word per exporter, in registration order.
template <typename F>
void answer_exporter_words(F word)
{
    // Each word is quoted, then followed by a space, in the order of zv_file_exporter_list.
    std::string out;
    for (listitem *p = zv_file_exporter_list; p; p = p->next)
        out += quoted(word(static_cast<file_exporter_t *>(p->data)).c_str()) + " ";
    answer(out);
}

void cmd_exporters_get_names()
{
    answer_exporter_words([](file_exporter_t *e) { return std::string(e->id); });
}

void cmd_exporters_get_descs()
{
    // The description gets a leading space inside its quotes, giving "\" DESCRIPTION\"" per
    // exporter.
    answer_exporter_words([](file_exporter_t *e) { return std::string(" ") + e->description; });
}

void cmd_exporters_get_suffixes()
{
    answer_exporter_words([](file_exporter_t *e) { return std::string(e->suffix); });
}
