// The preferences record, its table of named entries, the defaults, and the
// typed lookups by name that plug-ins and the rest of the program use.
#include "core/prefs.h"

#include "core/c_locale.h"
#include "core/hooks.h"
#include "core/strformat.h"

#include <strings.h>

#include <cstdio>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

extern prefs_t prefs;

// Each kind of the table maps to its flag bits; INT_NOSAVE is an int entry that also carries
// PREF_NOSAVE, and ZV_PREF_ENTRY turns one row into {name, flags, address of the prefs field}.
#define ZV_PREF_FLAGS_INT PREF_INT
#define ZV_PREF_FLAGS_INT_NOSAVE (PREF_INT | PREF_NOSAVE)
#define ZV_PREF_FLAGS_BOOL PREF_BOOLEAN
#define ZV_PREF_FLAGS_HEX PREF_HEX
#define ZV_PREF_FLAGS_DOUBLE PREF_DOUBLE
#define ZV_PREF_FLAGS_STRING PREF_STRING
#define ZV_PREF_ENTRY(kind, name, field, value) {name, ZV_PREF_FLAGS_##kind, &prefs.field},

// One entry per table row in table order, closed by the null-name record that every walk over
// pref_key stops at.
prefspec pref_key[] = {ZV_PREFS_STATIC_TABLE(ZV_PREF_ENTRY){nullptr, 0, nullptr}};

// The image holds no strings: they must be fresh blocks of the string
// allocator, since a linked Tcl variable frees the one it replaces.
#define ZV_PREF_IMAGE_INT(value) value,
#define ZV_PREF_IMAGE_INT_NOSAVE(value) value,
#define ZV_PREF_IMAGE_BOOL(value) value,
#define ZV_PREF_IMAGE_HEX(value) value,
#define ZV_PREF_IMAGE_DOUBLE(value) value,
#define ZV_PREF_IMAGE_STRING(value) nullptr,
// Each row becomes one positional initializer, so default_prefs lines up with prefs_t only because
// both expand the same table in the same order.
#define ZV_PREF_IMAGE(kind, name, field, value) ZV_PREF_IMAGE_##kind(value)

// Positional: tag, version, one value per row, then dragselect_size, which has no row and so is
// given here as 12.
const prefs_t default_prefs = {
    {'Z', 'V', '3', 'P'},
    ZV_PREFS_VERSION,
    ZV_PREFS_STATIC_TABLE(ZV_PREF_IMAGE) 12,  // dragselect_size
};

// The defaults hold from the start, so code that runs before init_prefs (and
// tests that never call it) reads real values; strings stay null until then.
prefs_t prefs = default_prefs;

struct default_string {
    char **slot;
    const char *text;
};

#define ZV_PREF_STRING_INT(field, value)
#define ZV_PREF_STRING_INT_NOSAVE(field, value)
#define ZV_PREF_STRING_BOOL(field, value)
#define ZV_PREF_STRING_HEX(field, value)
#define ZV_PREF_STRING_DOUBLE(field, value)
#define ZV_PREF_STRING_STRING(field, value) {&prefs.field, value},
#define ZV_PREF_STRING(kind, name, field, value) ZV_PREF_STRING_##kind(field, value)

// Read by prefs_set_defaults, which gives each slot a fresh copy of its text from the current
// allocator; only STRING rows yield a pair.
static const default_string default_strings[] = {ZV_PREFS_STATIC_TABLE(ZV_PREF_STRING)};

// pref_list holds the prefspec records by pointer, so a plug-in's record must outlive its listing;
// num_prefspecs is kept equal to the list's length by init_prefs and prefs_append_prefspec.
listitem *pref_list = nullptr;
int num_prefspecs = 0;
void (*prefs_changed_notify)(const prefspec *spec) = nullptr;

void prefs_changed(const prefspec *spec)
{
    if (prefs_changed_notify)
        prefs_changed_notify(spec);
}

// A count with no bound of its own stops at 999999999, the most a field of
// the dialogs takes (nine digits). The shapes' counts need no lower top: the
// makers refuse a shape too big to hold, naming the setting.
const pref_range pref_ranges[] = {
    {"undo_levels2", "0", "999999999"}, {"current_tip", "0", "1000"}, {"fit_view_factor", "0.01", "100"},
    {"grid", "0.000001", "10000"}, {"drawgrid", "0.0001", "10000"}, {"zoom_factor_2d", "1.001", "10"},
    {"zoom_factor_3d", "1.001", "10"}, {"zoom_accelerated_factor", "1", "10"},
    {"background_image_zoom_factor", "1.001", "10"}, {"orth_xcursor", "-1", "1000"},
    {"surface_line_width", "0.1", "20"}, {"surface_selected_line_width", "0.1", "20"},
    {"bb_line_width", "0.1", "20"}, {"grid_3d_line_width", "0.1", "20"}, {"vert_size", "1", "50"},
    {"handle_size", "1", "50"}, {"object_centre_size", "1", "200"}, {"size_show_normals", "0.0001", "10000"},
    {"grid3d_square", "0.0001", "10000"}, {"grid3d_size", "0.0001", "1000000"},
    {"axis_size", "0.0001", "1000000"}, {"fov", "1", "179"}, {"walk_move_speed", "0.000001", "1000"},
    {"walk_turn_speed", "0.000001", "1000"}, {"key_rotate_degs_3d", "1", "180"},
    {"init3d_x", "-1000000", "1000000"}, {"init3d_y", "-1000000", "1000000"},
    {"init3d_z", "-1000000", "1000000"}, {"lightx", "-1000000", "1000000"}, {"lighty", "-1000000", "1000000"},
    {"lightz", "-1000000", "1000000"}, {"lightw", "0", "1"}, {"pick_pixel_range", "1", "100"},
    {"mouse_rotate_degs", "1", "180"}, {"snap_near_pixels", "1", "1000"}, {"num_surface_div", "3", "999999999"},
    {"cylinder_segments", "3", "999999999"}, {"disk_segments", "3", "999999999"},
    {"ellipse_segments", "3", "999999999"},
    {"meshx", "1", "999999999"}, {"meshy", "1", "999999999"}, {"grid_object_x", "1", "999999999"},
    {"grid_object_y", "1", "999999999"}, {"default_crease_angle", "0", "180"},
    {"subdivision_max_polys", "1", "999999999"}, {"spline_steps", "1", "100"},
    {"snap_together_distance", "0", "3.4e38"}, {"move_normal_distance", "-1000000", "1000000"},
    {"convexhull_precision", "0", "1000"}, {"font_char_offset", "-100", "100"}, {"extrude_num", "1", "1000"},
    {"bevel_indent", "-1000000", "1000000"}, {"bevel_out", "-1000000", "1000000"},
    {"indent_distance", "-1000000", "1000000"}, {"hole_percent", "1", "99"},
    {"spike_factor", "-1000000", "1000000"}, {"revolve_degs", "1", "100000"},
    {"revolve_segments", "1", "10000"}, {"revolve_offset", "-1000000", "1000000"},
    {"pov_up_aspect", "-100", "100"}, {"pov_right_aspect", "-100", "100"}, {"cpwin_x", "-32768", "32767"},
    {"cpwin_y", "-32768", "32767"}, {"cpwin_width", "1", "32767", true}, {"cpwin_height", "1", "32767", true},
    {"frontwin_x", "-32768", "32767"}, {"frontwin_y", "-32768", "32767"},
    {"frontwin_width", "1", "32767", true}, {"frontwin_height", "1", "32767", true},
    {"sidewin_x", "-32768", "32767"}, {"sidewin_y", "-32768", "32767"}, {"sidewin_width", "1", "32767", true},
    {"sidewin_height", "1", "32767", true}, {"planwin_x", "-32768", "32767"},
    {"planwin_y", "-32768", "32767"}, {"planwin_width", "1", "32767", true},
    {"planwin_height", "1", "32767", true}, {"3dwin_x", "-32768", "32767"}, {"3dwin_y", "-32768", "32767"},
    {"3dwin_width", "1", "32767", true}, {"3dwin_height", "1", "32767", true},
    {"window_3d_width_percent", "1", "99"}, {"window_3d_height_percent", "1", "99"},
    {"tcl_socket_port", "1", "65535"}, {"sgi_anim_frames", "1", "100000"},
    {"last_update_id", "0", "1000000000"},
};

// Counted from the array, so a new range needs only its row above.
const size_t num_pref_ranges = sizeof pref_ranges / sizeof pref_ranges[0];

// A linear scan in which the first case-insensitive match wins; a null name has no range.
const pref_range *prefs_range(const char *name)
{
    if (!name)
        return nullptr;
    for (size_t i = 0; i < num_pref_ranges; i++)
        if (strcasecmp(pref_ranges[i].name, name) == 0)
            return &pref_ranges[i];
    return nullptr;
}

// Non-finite values are refused before any range is looked up, so even an unranged double refuses
// NaN; a null spec or an unranged name takes any finite number. The bounds are inclusive and
// parsed from their text on each call: fov takes 179 and refuses 180.
bool prefs_value_in_range(const prefspec *spec, double value)
{
    if (!std::isfinite(value))
        return false;
    const pref_range *r = spec ? prefs_range(spec->name) : nullptr;
    return !r || (value >= c_strtod(r->min, nullptr) && value <= c_strtod(r->max, nullptr));
}

// spec must not be null. An int with no range is just "a whole number"; vert_size, an int ranged 1
// to 50, gives "a whole number from 1 to 50".
std::string prefs_wanted(const prefspec *spec)
{
    const pref_range *r = prefs_range(spec->name);
    std::string kind = (spec->flags & PREF_INT) ? "a whole number" : r ? "a number" : "a finite number";
    return r ? kind + " from " + r->min + " to " + r->max : kind;
}

std::string prefs_shown(const std::string &text)
{
    // strnlen stops at 80 characters or at the first NUL, whichever comes first, so a
    // 200-character value shows as its first 80 plus "...", and so does a shorter one with an
    // embedded NUL.
    const size_t most = 80;
    std::string s = text.substr(0, strnlen(text.c_str(), most));
    return s.size() < text.size() ? s + "..." : s;
}

// For fov and "abc": "'abc' is not a valid value for fov (a whole number from 1 to 179)".
std::string prefs_refusal(const prefspec *spec, const std::string &value)
{
    return "'" + prefs_shown(value) + "' is not a valid value for " + spec->name + " (" + prefs_wanted(spec) + ")";
}

// Any spec that is not a double is read as an int, which fits int, boolean and hex slots only.
std::string prefs_number_text(const prefspec *spec)
{
    if (spec->flags & PREF_DOUBLE)
        return strprintf("%g", *static_cast<const double *>(spec->address));
    return strprintf("%d", *static_cast<const int *>(spec->address));
}

struct keysym {
    const char *name;
    unsigned char code;
};

// The arrow keys have no single-byte code of their own; they share 0.
static const keysym keylist[] = {
    {"Up", 0}, {"Down", 0}, {"Left", 0}, {"Right", 0}, {"Space", 32}, {nullptr, 0},
};

// Aborts on failure, so allocate never answers null and pref_strdup copies without a check.
static char *malloc_allocate(size_t bytes)
{
    char *block = static_cast<char *>(malloc(bytes));
    if (!block)
        abort();
    return block;
}

static void malloc_release(char *block) { free(block); }

static const pref_string_allocator malloc_strings = {malloc_allocate, malloc_release};
static const pref_string_allocator *string_memory = &malloc_strings;

// Copies the terminator too, into a block of whichever allocator is current; text must not be
// null.
static char *pref_strdup(const char *text)
{
    size_t n = strlen(text) + 1;
    char *copy = string_memory->allocate(n);
    memcpy(copy, text, n);
    return copy;
}

void prefspec_set_string(prefspec *spec, const char *value)
{
    char **slot = static_cast<char **>(spec->address);
    // The copy is made before the old block is released, so passing the slot's own current string
    // still copies live text.
    char *copy = value ? pref_strdup(value) : nullptr;
    if (*slot)
        string_memory->release(*slot);
    *slot = copy;
}

void prefs_use_string_allocator(const pref_string_allocator *allocator)
{
    const pref_string_allocator *next = allocator ? allocator : &malloc_strings;
    // Switching to the allocator already in use would only copy every string for nothing.
    if (next == string_memory)
        return;
    // The static entries hold strings even before init_prefs lists them.
    std::vector<char **> slots;
    auto add_slot = [&slots](const prefspec *spec) {
        char **slot = static_cast<char **>(spec->address);
        // Null slots have nothing to move. A slot listed twice (a pref_key entry is also in
        // pref_list after init_prefs) is kept once: moving it twice would hand its new block to
        // the previous allocator's release.
        if ((spec->flags & PREF_STRING) && *slot && std::find(slots.begin(), slots.end(), slot) == slots.end())
            slots.push_back(slot);
    };
    // pref_key is walked directly because pref_list is empty before init_prefs.
    for (prefspec *spec = pref_key; spec->name; spec++)
        add_slot(spec);
    for (listitem *item = pref_list; item; item = item->next)
        add_slot(static_cast<const prefspec *>(item->data));
    const pref_string_allocator *previous = string_memory;
    // The switch comes before the copies so that pref_strdup takes the new allocator's blocks;
    // each old block goes back to the allocator it came from.
    string_memory = next;
    for (char **slot : slots) {
        char *old = *slot;
        *slot = pref_strdup(old);
        previous->release(old);
    }
}

void init_prefs()
{
    // Starting over drops plug-in entries from the list, and the count is rebuilt along with it.
    list_free(&pref_list);
    num_prefspecs = 0;
    listitem *last = nullptr;
    for (prefspec *spec = pref_key; spec->name; spec++) {
        last = list_add_item_fast(&pref_list, last, spec);
        num_prefspecs++;
    }
    // Defaults come after the list is built, because prefs_set_defaults frees strings only through
    // the listed entries.
    prefs_set_defaults();
}

int prefs_set_defaults()
{
    // Every listed string is freed first: copying default_prefs over prefs nulls every static
    // string field and would lose those blocks.
    for (listitem *item = pref_list; item; item = item->next) {
        prefspec *spec = static_cast<prefspec *>(item->data);
        if (spec->flags & PREF_STRING)
            prefspec_set_string(spec, nullptr);
    }
    prefs = default_prefs;
    for (const default_string &d : default_strings)
        *d.slot = pref_strdup(d.text);
    // Null tells the notifier that every preference changed.
    prefs_changed(nullptr);
    return 1;
}

void prefs_append_prefspec(prefspec *spec)
{
    if (!spec || !spec->name)
        return;
    // No check for a name already listed: both are counted, and lookups by name answer whichever
    // comes first in pref_list.
    list_add_item(&pref_list, spec);
    num_prefspecs++;
}

prefspec *zv_prefs_get_spec(const char *name)
{
    if (!name)
        return nullptr;
    for (listitem *item = pref_list; item; item = item->next) {
        prefspec *spec = static_cast<prefspec *>(item->data);
        if (strcasecmp(spec->name, name) == 0)
            return spec;
    }
    return nullptr;
}

// Finds the entry for a getter or setter; wrong_type is that caller's own
// message, taking the caller's name, the preference name and the flags.
static prefspec *typed_spec(const char *caller, const char *name, int type, const char *wrong_type)
{
    prefspec *spec = zv_prefs_get_spec(name);
    if (!spec) {
        fprintf(stderr, "%s: %s not found in preferences\n", caller, name ? name : "(null)");
        return nullptr;
    }
    // Tested as a bit of flags, so realtime_mirror (PREF_INT | PREF_NOSAVE, 0x81) passes as an
    // int.
    if (!(spec->flags & type)) {
        fprintf(stderr, wrong_type, caller, name, spec->flags);
        return nullptr;
    }
    return spec;
}

static const char *const not_int = "%s: pref %s is not type 'int' (actually type %d)\n";
static const char *const not_boolean = "%s: pref %s is not type 'boolean' (is type number %d)\n";
static const char *const not_double = "%s: pref %s is not type 'double' (is type number %d)\n";
static const char *const not_hex = "%s: pref %s is not type 'hex' (actually type %d)\n";
static const char *const not_string = "%s: pref %s is not type 'string' (actually type %d)\n";
static const char *const not_key = "%s: pref %s is not type 'key' (actually type %d)\n";

// These casts match the field only because typed_spec has checked the type bit first.
static int *int_slot(prefspec *spec) { return static_cast<int *>(spec->address); }
static double *double_slot(prefspec *spec) { return static_cast<double *>(spec->address); }
static unsigned char *key_slot(prefspec *spec) { return static_cast<unsigned char *>(spec->address); }

int zv_prefs_get_int(const char *name)
{
    prefspec *spec = typed_spec("zv_prefs_get_int", name, PREF_INT, not_int);
    // -1 is also a legal stored value (orth_xcursor's default), so it marks failure only together
    // with the message on standard error.
    return spec ? *int_slot(spec) : -1;
}

int zv_prefs_get_boolean(const char *name)
{
    prefspec *spec = typed_spec("zv_prefs_get_boolean", name, PREF_BOOLEAN, not_boolean);
    // Any nonzero stored value reads as 1.
    return spec ? (*int_slot(spec) != 0) : -1;
}

double zv_prefs_get_double(const char *name)
{
    prefspec *spec = typed_spec("zv_prefs_get_double", name, PREF_DOUBLE, not_double);
    return spec ? *double_slot(spec) : -1.0;
}

int zv_prefs_get_hex(const char *name)
{
    prefspec *spec = typed_spec("zv_prefs_get_hex", name, PREF_HEX, not_hex);
    return spec ? *int_slot(spec) : -1;
}

char *zv_prefs_get_string(const char *name)
{
    prefspec *spec = typed_spec("zv_prefs_get_string", name, PREF_STRING, not_string);
    // The stored pointer itself, not a copy: it is freed the next time the preference is set or
    // the defaults are reset.
    return spec ? *static_cast<char **>(spec->address) : nullptr;
}

const char *zv_prefs_get_key(const char *name)
{
    prefspec *spec = typed_spec("zv_prefs_get_key", name, PREF_KEY, not_key);
    // A plain key comes back in key_to_sym's static buffer, which the next call overwrites; a
    // stored 0 reads as "Up".
    return spec ? key_to_sym(*key_slot(spec)) : nullptr;
}

// Stores a plain value into an entry of the given type; answers as the
// setters do. A number outside the preference's range is refused as the
// settings file and the linked variables refuse it.
template <typename T>
static int set_typed(const char *caller, const char *name, int type, const char *wrong_type, T value)
{
    prefspec *spec = typed_spec(caller, name, type, wrong_type);
    if (!spec)
        return -1;
    // The range check follows the requested type, so hex and boolean values are stored unchecked.
    // zv_prefs_set_int("fov", 200) prints and shows "'200' is not a valid value for fov (a whole
    // number from 1 to 179) - it stays 50" and answers -1.
    if ((type & (PREF_INT | PREF_DOUBLE)) && !prefs_value_in_range(spec, (double)value)) {
        std::string text = (type & PREF_DOUBLE) ? strprintf("%g", (double)value) : strprintf("%d", (int)value);
        std::string refusal = prefs_refusal(spec, text) + " - it stays " + prefs_number_text(spec);
        fprintf(stderr, "%s: %s\n", caller, refusal.c_str());
        display_message("%s", refusal.c_str());
        return -1;
    }
    *static_cast<T *>(spec->address) = value;
    prefs_changed(spec);
    return 1;
}

int zv_prefs_set_int(const char *name, int value)
{
    return set_typed("zv_prefs_set_int", name, PREF_INT, not_int, value);
}

int zv_prefs_set_boolean(const char *name, int value)
{
    // Normalised to 1 or 0 before storing, so 5 is stored as 1.
    return set_typed("zv_prefs_set_boolean", name, PREF_BOOLEAN, not_boolean, (int)(value != 0));
}

int zv_prefs_set_double(const char *name, double value)
{
    return set_typed("zv_prefs_set_double", name, PREF_DOUBLE, not_double, value);
}

int zv_prefs_set_hex(const char *name, int value)
{
    return set_typed("zv_prefs_set_hex", name, PREF_HEX, not_hex, value);
}

int zv_prefs_set_string(const char *name, const char *value)
{
    prefspec *spec = typed_spec("zv_prefs_set_string", name, PREF_STRING, not_string);
    if (!spec)
        return -1;
    // Strings have no range; null clears the preference.
    prefspec_set_string(spec, value);
    prefs_changed(spec);
    return 1;
}

static const keysym *find_keysym(const char *symbol)
{
    for (const keysym *k = keylist; k->name; k++)
        if (strcasecmp(k->name, symbol) == 0)
            return k;
    return nullptr;
}

// The empty string is neither one character nor a name, so it is refused.
bool is_key_symbol(const char *symbol) { return symbol && (strlen(symbol) == 1 || find_keysym(symbol)); }

int zv_prefs_set_key(const char *name, const char *symbol)
{
    prefspec *spec = typed_spec("zv_prefs_set_key", name, PREF_KEY, not_key);
    if (!spec)
        return -1;
    if (!is_key_symbol(symbol)) {
        fprintf(stderr, "zv_prefs_set_key: '%s' is not a key symbol\n", symbol ? symbol : "(null)");
        return -1;
    }
    *key_slot(spec) = sym_to_key(symbol);
    prefs_changed(spec);
    return 1;
}

const char *key_to_sym(unsigned char code)
{
    static char plain[2];
    // Named keys are tried first: 32 gives "Space" and 0 gives "Up", the first entry with that
    // code.
    for (const keysym *k = keylist; k->name; k++)
        if (k->code == code)
            return k->name;
    plain[0] = (char)code;
    plain[1] = '\0';
    return plain;
}

unsigned char sym_to_key(const char *symbol)
{
    if (!symbol)
        return 0;
    // Any single character is its own byte; an unknown name, and null, give 0.
    if (strlen(symbol) == 1)
        return (unsigned char)symbol[0];
    const keysym *k = find_keysym(symbol);
    return k ? k->code : 0;
}

int zv_prefs_list()
{
    int n = 0;
    // n rises with each entry, so the answer is the list's length; flags print in decimal, 129 for
    // realtime_mirror.
    for (listitem *item = pref_list; item; item = item->next, n++) {
        prefspec *spec = static_cast<prefspec *>(item->data);
        printf("%s %d\n", spec->name, spec->flags);
    }
    return n;
}

void print_prefs()
{
    for (listitem *item = pref_list; item; item = item->next) {
        prefspec *spec = static_cast<prefspec *>(item->data);
        printf("Name %s addr %p\n", spec->name, spec->address);
    }
}
