// LightWave scene files: the objects a scene loads (or the empty null
// objects it adds), their parents, and the position and angles of each one's
// first key; every object is placed in world coordinates.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/hierarchy.h"
#include "core/hooks.h"
#include "core/import_budget.h"
#include "core/list.h"
#include "core/matrix.h"
#include "core/object.h"
#include "formats/binary_reader.h"
#include "formats/lightwave/lightwave.h"
#include "ops/transform.h"
#include "core/filenames.h"

namespace {

enum { ENTRY_NAME_MAX = 79, MOTION_NUMBERS = 11 };

struct word {
    std::string text;
    int line;
};

struct scene_entry {
    std::string name;
    int parent = 0;  // 1-based entry number; 0 for the top level
    float motion[MOTION_NUMBERS] = {};
    bool null_object = false;
    object_t *obj = nullptr;
};

std::vector<word> split_words(const binary_reader &in)
{
    std::vector<word> words;
    const char *p = reinterpret_cast<const char *>(in.data()), *end = p + in.size();
    int line = 1;
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\f' || *p == '\v')) {
            if (*p == '\n')
                line++;
            p++;
        }
        const char *start = p;
        while (p < end && !(*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\f' || *p == '\v'))
            p++;
        if (p > start)
            words.push_back({std::string(start, p), line});
    }
    return words;
}

bool is_number(const std::string &s, float *out)
{
    char *end;
    *out = strtof(s.c_str(), &end);
    return !s.empty() && *end == 0;
}

// Newer scenes give the motion as channels: "NumChannels" n, then per channel
// "Channel" c "{" "Envelope" keys "Key" value ... "}". The first key's value
// of channels 0 to 5 is the position x, y, z and the heading, pitch and bank
// in radians; they go where the older motion line puts them (angles in
// degrees). Answers the index of the last word read.
size_t read_channels(const std::vector<word> &words, size_t i, float motion[MOTION_NUMBERS])
{
    // words[i] is "NumChannels".
    float count = 0;
    if (i + 1 >= words.size() || !is_number(words[i + 1].text, &count))
        return i;
    i += 2;
    for (int seen = 0; seen < (int)count && i + 1 < words.size() && words[i].text == "Channel"; seen++) {
        float channel = -1;
        is_number(words[i + 1].text, &channel);
        size_t j = i + 2;
        while (j < words.size() && words[j].text != "Key" && words[j].text != "}")
            j++;
        float value = 0;
        if (j + 1 < words.size() && words[j].text == "Key" && is_number(words[j + 1].text, &value) &&
            std::isfinite(value) && channel >= 0 && channel < 6) {
            const int c = (int)channel;
            motion[2 + c] = c < 3 ? value : (float)(value * 180.0 / M_PI);
        }
        while (j < words.size() && words[j].text != "}")
            j++;
        i = j + 1;
    }
    return i - 1;
}

// The entries in file order, from the words after LWSC.
std::vector<scene_entry> read_entries(const std::vector<word> &words)
{
    std::vector<scene_entry> entries;
    bool open_entry = false;
    for (size_t i = 1; i < words.size(); i++) {
        const std::string &w = words[i].text;
        if ((w == "LoadObject" || w == "AddNullObject") && i + 1 < words.size()) {
            scene_entry e;
            e.name = words[++i].text.substr(0, ENTRY_NAME_MAX);
            e.null_object = w == "AddNullObject";
            entries.push_back(e);
            open_entry = true;
            debugf("LOADOBJECT %s\n", e.name.c_str());
        } else if (w == "LoadObjectLayer") {
            // Newer scenes: the layer number (and flags) come first; the
            // file name is the last word of the line.
            size_t last = i;
            while (last + 1 < words.size() && words[last + 1].line == words[i].line)
                last++;
            if (last >= i + 2) {
                scene_entry e;
                e.name = words[last].text.substr(0, ENTRY_NAME_MAX);
                entries.push_back(e);
                open_entry = true;
            }
            i = last;
        } else if (w == "ParentObject" && i + 1 < words.size()) {
            const std::string &n = words[++i].text;
            if (open_entry)
                entries.back().parent = atoi(n.c_str());
        } else if (w == "ParentItem" && i + 1 < words.size()) {
            // Newer scenes name the parent by item id: eight hexadecimal
            // digits, the first the kind (1 for an object), the rest the
            // object's number from 0. Under a parent of another kind (a
            // light, a bone) the object stays at the top level.
            const std::string &n = words[++i].text;
            char *end;
            unsigned long id = strtoul(n.c_str(), &end, 16);
            if (open_entry && n.size() == 8 && *end == 0)
                entries.back().parent = (id >> 28) == 1 ? (int)(id & 0x0fffffff) + 1 : 0;
        } else if (w == "ObjectMotion" && i + 1 < words.size() && words[i + 1].text == "NumChannels") {
            float values[MOTION_NUMBERS] = {};
            i = read_channels(words, i + 1, values);
            if (open_entry)
                std::copy(values, values + MOTION_NUMBERS, entries.back().motion);
        } else if (w == "ObjectMotion" && i + 1 < words.size()) {
            i++;  // the motion's name
            float values[MOTION_NUMBERS] = {};
            for (int k = 0; k < MOTION_NUMBERS && i + 1 < words.size() && is_number(words[i + 1].text, &values[k]);
                 k++)
                i++;
            if (open_entry)
                for (int k = 0; k < MOTION_NUMBERS; k++)
                    entries.back().motion[k] = std::isfinite(values[k]) ? values[k] : 0;
        } else if (w == "ShadowOptions") {
            open_entry = false;
        }
    }
    return entries;
}

// Entries whose chain of parents reaches the top level; a parent that is
// missing, or a chain that loops, leaves the entry out.
std::vector<bool> entries_placed(const std::vector<scene_entry> &entries)
{
    enum { UNKNOWN, VISITING, PLACED, DROPPED };
    std::vector<int> state(entries.size(), UNKNOWN);
    for (size_t i = 0; i < entries.size(); i++) {
        std::vector<size_t> chain;
        size_t at = i;
        int result = UNKNOWN;
        while (true) {
            if (state[at] == PLACED || state[at] == DROPPED) {
                result = state[at];
                break;
            }
            if (state[at] == VISITING) {
                result = DROPPED;
                break;
            }
            state[at] = VISITING;
            chain.push_back(at);
            int parent = entries[at].parent;
            if (parent == 0) {
                result = PLACED;
                break;
            }
            if (parent < 0 || (size_t)parent > entries.size()) {
                result = DROPPED;
                break;
            }
            at = (size_t)parent - 1;
        }
        for (size_t k : chain)
            state[k] = result;
    }
    std::vector<bool> placed(entries.size());
    for (size_t i = 0; i < entries.size(); i++)
        placed[i] = state[i] == PLACED;
    return placed;
}

// Scenes load one object file many times: each file is read once, and
// every entry that names it gets a copy. What all the copies cost is known
// once each file has been read, and taken from the import budget before the
// first copy is made.
struct object_file {
    object_t *obj = nullptr;  // null when the file could not be read
    std::string why;
    import_counts counts;  // what a copy costs
};

const object_file &read_once(std::unordered_map<std::string, object_file> &files, const std::string &path)
{
    auto found = files.find(path);
    if (found != files.end())
        return found->second;
    object_file f;
    f.obj = read_lightwave_object(path.c_str(), false, &f.why);
    if (f.obj)
        f.counts = import_counts_of(f.obj);
    return files.emplace(path, f).first->second;
}

// An entry's own copy of its object file, as reading the file again would
// give it (a copy lists the surfaces in reverse).
object_t *copy_of(const object_file &f)
{
    object_t *copy = object_clone(f.obj);
    list_reverse(&copy->surfaces);
    return copy;
}

// Object files that could not be read. When the scene still gives
// something, each empty object that stands in for one is a note; when it
// gives nothing, they are why, and no empty object is said to stand anywhere.
void tell_unread(const std::vector<scene_entry> &entries, const std::vector<const object_file *> &file_of,
                 const std::vector<bool> &placed, const std::vector<size_t> &unread)
{
    if (unread.empty())
        return;
    bool gives_something = false;
    for (size_t i = 0; i < entries.size() && !gives_something; i++)
        gives_something = placed[i] && entries[i].obj->vertices;
    auto could_not_be_read = [&](size_t i) {
        return "the object file '" + entries[i].name + "' could not be read (" + file_of[i]->why + ")";
    };
    if (!gives_something) {
        std::string more =
            unread.size() > 1 ? "; " + std::to_string(unread.size() - 1) + " more could not be read either" : "";
        import_reason("LightWave scene: " + could_not_be_read(unread[0]) + more);
        return;
    }
    for (size_t i : unread)
        if (placed[i])
            import_note("LightWave scene: " + could_not_be_read(i) + " - an empty object stands in its place");
}

}  // namespace

void filter_trans(object_t *top)
{
    // Parents before their children, without recursion: a scene may nest
    // deeply.
    std::vector<object_t *> stack = {top};
    while (!stack.empty()) {
        object_t *obj = stack.back();
        stack.pop_back();
        debugf("filter trans %s\n", obj->name ? obj->name : "");
        const float to_radians = (float)(M_PI / 180.0);
        set_global_matrix_rotate(obj->angles[0] * to_radians, obj->angles[1] * to_radians,
                                 obj->angles[2] * to_radians);
        rotate_object_only(obj);
        object_t *parent = obj->parent;
        if (parent && parent->type != OBJECT_WORLD) {
            obj->loc.x += parent->loc.x;
            obj->loc.y += parent->loc.y;
            obj->loc.z += parent->loc.z;
        }
        translate_pointlist(obj->vertices, &obj->loc);
        std::vector<object_t *> kids;
        for (listitem *p = obj->kids; p; p = p->next)
            kids.push_back(static_cast<object_t *>(p->data));
        for (auto k = kids.rbegin(); k != kids.rend(); ++k)
            stack.push_back(*k);
    }
}

object_t *load_lightwave_scene(const char *file)
{
    import_budget_scope budget(file);
    binary_reader in;
    if (!in.open(file)) {
        printf("can't open file\n");
        report_import_failure("LightWave scene", file, in.error());
        return nullptr;
    }
    std::vector<word> words = split_words(in);
    debugf("file type = '%s'\n", words.empty() ? "" : words[0].text.c_str());
    if (words.empty() || words[0].text != "LWSC") {
        message_dialog("'%s' is not a valid Lightwave Scene file", file);
        return nullptr;
    }
    object_t *container = new_object(OBJECT_WORLD);
    display_message("loading lightwave scene");
    std::vector<scene_entry> entries = read_entries(words);
    const std::string folder = filename_get_path(file);
    std::unordered_map<std::string, object_file> files;
    debugf("LIST\n");
    // Each object file first, and what every entry will make.
    std::vector<const object_file *> file_of(entries.size(), nullptr);
    import_counts all;
    for (size_t i = 0; i < entries.size() && !import_budget_refused(); i++) {
        const scene_entry &e = entries[i];
        debugf("ob %d  %s  %d  parent %d\n", (int)i + 1, e.name.c_str(), (int)e.null_object, e.parent);
        if (!e.null_object) {
            std::string path = folder + "/" + e.name;
            printf("loading scene object: %s\n", path.c_str());
            file_of[i] = &read_once(files, path);
        }
        all = import_counts_add(all, file_of[i] && file_of[i]->obj ? file_of[i]->counts : import_counts{1, 0, 0, 0});
    }
    bool room = !import_budget_refused() && import_budget_take(all);
    std::vector<size_t> unread;  // entries whose object file could not be read
    for (size_t i = 0; room && i < entries.size(); i++) {
        scene_entry &e = entries[i];
        const object_file *f = file_of[i];
        if (f && f->obj) {
            e.obj = copy_of(*f);
        } else {
            if (f)
                unread.push_back(i);
            e.obj = new_object(OBJECT_POLY);
        }
        object_set_name(e.obj, e.name.c_str());
        e.obj->angles[0] = e.motion[5];
        e.obj->angles[1] = e.motion[6];
        e.obj->angles[2] = e.motion[7];
        e.obj->loc = point3_t{e.motion[2], e.motion[3], e.motion[4]};
    }
    for (auto &f : files)
        if (f.second.obj)
            object_free(f.second.obj);
    if (!room) {
        object_free(container);
        display_message("LightWave scene %s asks for more than an import may use - nothing was loaded", file);
        return nullptr;
    }
    std::vector<bool> placed = entries_placed(entries);
    // The last child of each entry, and of the container: a scene of many
    // children under one parent stays linear.
    std::vector<listitem *> kids_tail(entries.size() + 1, nullptr);
    int dropped = 0;
    for (size_t i = 0; i < entries.size(); i++) {
        scene_entry &e = entries[i];
        if (!placed[i]) {
            object_free(e.obj);
            dropped++;
        } else {
            object_t *parent = e.parent == 0 ? container : entries[(size_t)e.parent - 1].obj;
            object_add_child_tail(parent, e.obj, &kids_tail[(size_t)e.parent]);
        }
    }
    tell_unread(entries, file_of, placed, unread);
    if (dropped) {
        printf("lightwave scene: %d objects name a parent the scene does not have - left out\n", dropped);
        import_note("LightWave scene: " + std::to_string(dropped) +
                    " objects name a parent the scene does not have - left out");
    }
    for (size_t i = 0; i < entries.size(); i++) {
        if (placed[i] && entries[i].parent == 0) {
            printf("*filtering toplevel %s\n", entries[i].name.c_str());
            filter_trans(entries[i].obj);
        }
    }
    display_message("done");
    return container;
}
