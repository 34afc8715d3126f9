// Text from a native-format font file.
#include "formats/native/font_file.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/bounds.h"
#include "core/hierarchy.h"
#include "core/hooks.h"
#include "core/home.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/undo.h"
#include "core/utf8.h"
#include "formats/native/native.h"
#include "ops/transform.h"

namespace {

// The loaded font tree, owned here. glyph_index points into it, so font_file_release clears both
// together.
object_t *font_object = nullptr;
char *font_name = nullptr;  // the fontpath setting the font was loaded under

// The glyphs by name: the first object of each name, depth first in child
// order from the root, as a search of the tree would find it.
std::unordered_map<std::string, object_t *> glyph_index;

// Uses an explicit stack. The kids are pushed in reverse, so the first child is popped first and
// the walk is preorder in child order. emplace keeps the first object of each name.
void index_glyphs(object_t *obj)
{
    std::vector<object_t *> stack = {obj};
    while (!stack.empty()) {
        object_t *o = stack.back();
        stack.pop_back();
        if (o->name)
            glyph_index.emplace(o->name, o);
        std::vector<object_t *> kids;
        for (listitem *k = o->kids; k; k = k->next)
            kids.push_back(static_cast<object_t *>(k->data));
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
}

object_t *find_glyph(const std::string &name)
{
    auto it = glyph_index.find(name);
    return it == glyph_index.end() ? nullptr : it->second;
}

}  // namespace

// A relative path is joined to ZORV_HOME, with a leading "./" dropped. An empty or absolute path,
// or an unset or empty home, is returned as it is. For example, a home of "/h" and "./f.zv" give
// "/h/f.zv".
std::string font_file_path(const char *fontpath)
{
    std::string path = fontpath ? fontpath : "";
    const char *home = ZORV_HOME;
    if (path.empty() || path[0] == '/' || !home || !*home)
        return path;
    if (path.compare(0, 2, "./") == 0)
        path.erase(0, 2);
    std::string joined = home;
    if (joined.back() != '/')
        joined += '/';
    return joined + path;
}

void font_file_release()
{
    if (font_object)
        object_free(font_object);
    font_object = nullptr;
    glyph_index.clear();
    if (font_name)
        myfree(font_name);
    font_name = nullptr;
}

// The old font is released first, so a failed load leaves no font. font_name is set only on
// success, so create_text tries again on its next call.
int setup_font()
{
    font_file_release();
    std::string setting = prefs.fontpath ? prefs.fontpath : "";
    std::string path = font_file_path(setting.c_str());
    // Reading a font is not opening a model: the model's file name stays.
    std::string model_file = current_file_fullname();
    // The importer takes a non-const char *, hence the pointer into the string's buffer.
    font_object = zv_import_zv(&path[0]);
    set_current_file(model_file.c_str());
    if (!font_object) {
        printf("no font loaded\n");
        return 0;
    }
    index_glyphs(font_object);
    string_set_value(&font_name, setting.c_str());
    display_message("font loaded");
    return 1;
}

object_t *create_text(const char *text)
{
    const char *setting = prefs.fontpath ? prefs.fontpath : "";
    // The font is reloaded when none is loaded, or when the fontpath setting has changed since the
    // last load.
    if (!font_object || !font_name || strcmp(font_name, setting) != 0) {
        printf("Loading font file '%s'\n", setting);
        if (!setup_font()) {
            printf("create_text: no font loaded\n");
            return nullptr;
        }
    }
    object_t *obj = new_object(OBJECT_POLY);
    object_set_name(obj, text);
    listitem *kids_tail = nullptr;
    point3_t cursor = {0.0f, 0.0f, 0.0f};
    const point3_t origin = {0.0f, 0.0f, 0.0f};
    float height = 0.0f;  // the tallest glyph of the whole text so far
    // A newline returns x to 0 and lowers y by the tallest glyph of the whole text so far, not
    // only of its own line. A space advances x by 0.5.
    for (uint32_t code : utf8_decode(text)) {
        if (code == '\n') {
            cursor.x = 0.0f;
            cursor.y -= height;
            continue;
        }
        if (code == ' ') {
            cursor.x += 0.5f;
            continue;
        }
        std::string name = utf8_encode(code);
        object_t *glyph = find_glyph(name);
        if (!glyph) {
            printf("no font char for %s\n", name.c_str());
            continue;
        }
        object_t *copy = object_clone(glyph);
        object_add_child_tail(obj, copy, &kids_tail);
        translate_object_abs(copy, &origin);
        translate_object_abs(copy, &cursor);
        point3_t size = {0.0f, 0.0f, 0.0f};
        if (find_object_size(copy, &size) == 0)
            size = {0.0f, 0.0f, 0.0f};  // a glyph without geometry takes no room
        // For example, a glyph 0.6 wide with a font_char_offset of 0.1 moves the cursor 0.7 to the
        // right.
        cursor.x += size.x + (float)prefs.font_char_offset;
        if (size.y > height)
            height = size.y;
    }
    // Text made only of spaces, newlines or characters with no glyph creates no children; the
    // empty object is freed and null is returned.
    if (!obj->kids) {
        printf("no chars created\n");
        object_free(obj);
        return nullptr;
    }
    return obj;
}

// The undo step and the redraw happen only when some text was created.
object_t *add_text(const char *text)
{
    object_t *obj = create_text(text);
    if (obj) {
        add_undoable_world_add_object("add text", obj);
        redraw_all();
    }
    return obj;
}
