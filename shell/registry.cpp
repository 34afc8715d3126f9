// The importer, exporter and surface-filter records: registering them (the
// built-in formats at start-up, plug-ins later), finding them, and the
// information texts that list them.
#include "shell/registry.h"

#include <tcl.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/memory.h"
#include "core/strformat.h"
#include "formats/3ds/format_3ds.h"
#include "formats/bsp/bsp.h"
#include "formats/dive/dive_writer.h"
#include "formats/dvs/dvs_writer.h"
#include "formats/dxf/dxf.h"
#include "formats/lightwave/lightwave.h"
#include "formats/md2/md2.h"
#include "formats/massive/massive_writer.h"
#include "formats/native/native.h"
#include "formats/pov/pov_writer.h"
#include "formats/rib/rib_writer.h"
#include "formats/rwx/rwx.h"
#include "formats/tri/tri.h"
#include "formats/vector/vector.h"
#include "formats/vrml1/vrml1.h"
#include "formats/vrml1/vrml1_writer.h"
#include "formats/vrml2/vrml2_writer.h"
#include "shell/menus.h"

// Heads of the three registries, each cell's data a record of its type; they always change
// together with the tails below, since appending goes through the tail and not through the head.
listitem *zv_file_importer_list = nullptr;
listitem *zv_surface_filter_list = nullptr;
listitem *zv_file_exporter_list = nullptr;

namespace {

// Registration order is the order of every listing, so records are appended;
// the tails spare a walk per registration.
listitem *importers_tail = nullptr;
listitem *exporters_tail = nullptr;
listitem *filters_tail = nullptr;

// Registry records live until the program ends: they are not model records
// and stay out of the model's allocation count.
char *copy_text(const char *text, const char *fallback)
{
    // A null text takes the fallback. strdup allocates with malloc, so free_format and free_filter
    // release these strings with free and not with myfree.
    return strdup(text ? text : fallback);
}

// An id as one word of a Tcl command, whatever characters it holds.
std::string tcl_word(const char *text)
{
    // Tcl_Merge quotes or braces the id so that blanks, brackets or dollar signs in it stay one
    // literal word when the menu command is evaluated. Its result must go back through Tcl_Free.
    char *merged = Tcl_Merge(1, &text);
    std::string word = merged;
    Tcl_Free(merged);
    return word;
}

// The call's result is the new last cell, which becomes the tail for the next append.
void append(listitem **head, listitem **tail, void *record)
{
    *tail = list_add_item_fast(head, *tail, record);
}

// A suffix string holds one or more suffixes separated by blanks.
bool has_suffix_word(const char *suffixes, const char *suffix)
{
    // An empty suffix matches nothing, so a file name without a suffix finds no importer on this
    // pass.
    size_t n = strlen(suffix);
    if (n == 0)
        return false;
    // Words are compared case-sensitively. For example, ".r2v" against ".vec .r2v": ".vec" has the
    // same length but differs, the blank is skipped, and ".r2v" matches. If only blanks are left,
    // len is 0, p stops at the terminator and the loop ends.
    for (const char *p = suffixes; *p;) {
        while (*p == ' ' || *p == '\t')
            p++;
        size_t len = strcspn(p, " \t");
        if (len == n && strncmp(p, suffix, n) == 0)
            return true;
        p += len;
    }
    return false;
}

// A record of an importer or exporter with copies of its texts; null, with
// a line naming `caller`, when the id or the suffix is missing.
template <typename R>
R *new_format_record(const char *caller, const char *id, const char *suffix, const char *description,
                     const char *info)
{
    // Nothing is allocated or appended in this case, so the caller's null check is all that is
    // needed.
    if (!id || !suffix) {
        printf("%s: a file format needs an id and a suffix\n", caller);
        return nullptr;
    }
    // calloc leaves settings null and saves_atomically 0 until the caller sets them.
    R *r = static_cast<R *>(calloc(1, sizeof(R)));
    if (!r)
        return nullptr;
    r->id = copy_text(id, "");
    r->suffix = copy_text(suffix, "");
    // A missing description or info becomes "-", so each line of the information texts keeps its
    // three columns.
    r->description = copy_text(description, "-");
    r->info = copy_text(info, "-");
    return r;
}

template <typename R>
char *info_text(const char *heading, listitem *records)
{
    // Each record adds one line. For example, TRI gives ".tri\t\tAlias/Triangle\t\tinternal, by
    // …\n" after the heading. The block is copied into myalloc memory with its terminator, and the
    // result is null if that allocation fails.
    std::string text = heading;
    for (listitem *p = records; p; p = p->next) {
        R *r = static_cast<R *>(p->data);
        text += strprintf("%s\t\t%s\t\t%s\n", r->suffix, r->description, r->info);
    }
    char *block = static_cast<char *>(myalloc((int)text.size() + 1));
    if (block)
        memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

// The first record of the list that `matches`.
template <typename R, typename M>
R *first_record(listitem *records, M matches)
{
    // The walk goes in registration order, so for duplicate suffixes or ids the earliest record
    // wins.
    for (listitem *p = records; p; p = p->next)
        if (matches(static_cast<R *>(p->data)))
            return static_cast<R *>(p->data);
    return nullptr;
}

// Only whole-string, case-ignoring equality is used here, without the word pass importers get.
// ".wrl" therefore yields INVENTOR, which is registered before VRML1, VRML2 and VRML2PROTO; those
// are reached only by id.
file_exporter_t *exporter_by_suffix(const char *suffix)
{
    if (!suffix)
        return nullptr;
    return first_record<file_exporter_t>(zv_file_exporter_list,
                                         [&](file_exporter_t *e) { return strcasecmp(e->suffix, suffix) == 0; });
}

template <typename R>
void free_records(listitem **list, void (*free_record)(R *))
{
    // Each record's strings and the record itself are freed first; list_free then releases the
    // cells and clears the head.
    for (listitem *p = *list; p; p = p->next)
        free_record(static_cast<R *>(p->data));
    list_free(list);
}

template <typename R>
void free_format(R *r)
{
    free(r->id);
    free(r->suffix);
    free(r->description);
    free(r->info);
    free(r);
}

void free_filter(surface_filter_t *f)
{
    free(f->label);
    free(f->help);
    free(f->command);
    free(f);
}

}  // namespace

// ---- registration ----

file_importer_t *zv_register_file_importer(const char *id, const char *suffix, const char *description,
                                           zv_import_fn import, const char *info)
{
    file_importer_t *r = new_format_record<file_importer_t>("zv_register_file_importer", id, suffix,
                                                            description, info);
    if (!r)
        return nullptr;
    // The import function is not checked for null here.
    r->import = import;
    append(&zv_file_importer_list, &importers_tail, r);
    return r;
}

file_exporter_t *zv_register_file_exporter(const char *id, const char *suffix, const char *description,
                                           zv_export_fn export_fn, const char *info)
{
    file_exporter_t *r = new_format_record<file_exporter_t>("zv_register_file_exporter", id, suffix,
                                                            description, info);
    if (!r)
        return nullptr;
    r->export_fn = export_fn;
    append(&zv_file_exporter_list, &exporters_tail, r);
    // For example, POV gets the Export menu label "Povray..." and the command "zorv
    // exporter_select_file POV".
    std::string label = strprintf("%s...", r->description);
    std::string command = "zorv exporter_select_file " + tcl_word(r->id);
    zv_add_export_menu_item(label.c_str(), command.c_str());
    return r;
}

surface_filter_t *zv_register_surface_filter(const char *label, const char *help, zv_surface_filter_fn fn,
                                             int flags)
{
    surface_filter_t *r = static_cast<surface_filter_t *>(calloc(1, sizeof *r));
    if (!r)
        return nullptr;
    r->label = copy_text(label, "");
    r->help = copy_text(help, "");
    r->fn = fn;
    r->flags = flags;
    // The number is the filter's position from 1. For example, with two filters already listed,
    // this one becomes "surface_filter_3". It is computed before the append, and the count starts
    // again from 1 after zv_registries_clear.
    r->command = strdup(strprintf("surface_filter_%d", list_count(zv_surface_filter_list) + 1).c_str());
    append(&zv_surface_filter_list, &filters_tail, r);
    // A filter without a menu entry is still listed, so execute_surface_filter can run it by its
    // command name.
    if (!(flags & SURFACE_FILTER_NO_MENU)) {
        std::string command = std::string("zorv execute_surface_filter ") + r->command;
        zv_add_surface_menu_item(r->label, command.c_str(), r->help);
    }
    return r;
}

// The foreign formats join these lists, in this order, as their readers and
// writers are built: 3DS, ZV, DXF, LWO, LWS, QUAKEMD2, QUAKEBSP, RWX, TRI,
// VEC, VRML1 for reading; 3DS, DIVE, DVS, INVENTOR, MASSIVE, POV, QUAKEMD2,
// RENDERMAN, TRI, VRML1, VRML2, VRML2PROTO for writing.
void zv_register_internal_file_importers()
{
    // These run before plug-ins load, so a plug-in that registers an existing suffix is found only
    // after the built-in one. LWO and LWS share one reader.
    zv_register_file_importer("3DS", ".3ds", "3D Studio", zv_import_3ds, "internal, by Halvex");
    zv_register_file_importer("ZV", ".zv", "ZORV", zv_import_zv, "internal, ZVFile version 11.1, by Halvex");
    zv_register_file_importer("DXF", ".dxf", "Autocad DXF", zv_import_dxf, "internal V1.3, by Halvex");
    zv_register_file_importer("LWO", ".lwo", "Lightwave object", zv_import_lightwave, "internal, by Halvex");
    zv_register_file_importer("LWS", ".lws", "Lightwave scene", zv_import_lightwave, "internal, by Halvex");
    zv_register_file_importer("QUAKEMD2", ".md2", "Quake MD2", zv_import_md2, "Quake MD2 file loader 1.0, By Halvex");
    zv_register_file_importer("QUAKEBSP", ".bsp", "Quake3 BSP", zv_import_quake3bsp,
                              "Quake3 BSP file loader 1.11, By Halvex");
    zv_register_file_importer("RWX", ".rwx", "Renderware", zv_import_rwx, "internal 1.0, by Halvex");
    zv_register_file_importer("TRI", ".tri", "Alias/Triangle", zv_import_aliastri, "internal, by Halvex");
    zv_register_file_importer("VEC", ".vec .r2v", "Vector", zv_import_vector, "internal, by Halvex");
    zv_register_file_importer("VRML1", ".wrl", "VRML 1.0", zv_import_vrml, "internal v1.2, by Halvex");
}

void zv_register_internal_file_exporters()
{
    // Every built-in writer saves through the atomic writer itself: the
    // scene writers put the name they are given into their files (dVS
    // writes two files beside it), and the temporary of an export ended half
    // way is found by the target's name at its next export.
    auto itself = [](file_exporter_t *r) {
        // A failed registration returns null, which is skipped here.
        if (r)
            r->saves_atomically = 1;
    };
    itself(zv_register_file_exporter("3DS", ".3ds", "3D Studio", write_3ds, "3DS exporter"));
    itself(zv_register_file_exporter("DIVE", ".vr", "Dive", write_dive, "internal, V1.1, by Halvex"));
    itself(zv_register_file_exporter("DVS", ".dvs", "DVS", write_dvs, "internal, Version 1.1, by Halvex"));
    itself(zv_register_file_exporter("INVENTOR", ".wrl", "Inventor", write_inventor, "internal, version 1.2, by Halvex"));
    itself(zv_register_file_exporter("MASSIVE", ".massive", "Massive", write_massive, "internal, version 1.1, by Halvex"));
    itself(zv_register_file_exporter("POV", ".pov", "Povray", write_POV, "internal, version 1.32, by Halvex"));
    itself(zv_register_file_exporter("QUAKEMD2", ".md2", "Quake MD2", write_md2, "Quake MD2 file exporter 1.0 by Halvex"));
    itself(zv_register_file_exporter("RENDERMAN", ".rib", "Renderman", write_renderman, "internal, version 1.1, by Halvex"));
    itself(zv_register_file_exporter("TRI", ".tri", "Triangle", write_tri, "internal, version 1.1, by Halvex"));
    itself(zv_register_file_exporter("VRML1", ".wrl", "VRML 1", write_vrml1, "internal, version 1.2, by Halvex"));
    itself(zv_register_file_exporter("VRML2", ".wrl", "VRML 2", write_vrml2, "internal, version 1.21, by Halvex"));
    itself(zv_register_file_exporter("VRML2PROTO", ".wrl", "VRML 2 Proto", write_vrml2_proto,
                                     "internal, version 1.21, by Halvex"));
}

// ---- lookups ----

file_importer_t *zv_get_file_importer_by_suffix(const char *suffix)
{
    if (!suffix)
        return nullptr;
    // The exact case-ignoring match goes first, so a whole suffix string such as ".vec .r2v" is
    // preferred before any record is searched word by word.
    if (file_importer_t *r = first_record<file_importer_t>(
            zv_file_importer_list, [&](file_importer_t *i) { return strcasecmp(i->suffix, suffix) == 0; }))
        return r;
    return first_record<file_importer_t>(zv_file_importer_list,
                                         [&](file_importer_t *i) { return has_suffix_word(i->suffix, suffix); });
}

int zv_importer_set_settings_function(const char *suffix, zv_settings_fn fn)
{
    file_importer_t *r = zv_get_file_importer_by_suffix(suffix);
    if (!r) {
        // A null suffix is printed as an empty word.
        printf("zv_importer_set_settings_function: unknown suffix %s\n", suffix ? suffix : "");
        return 0;
    }
    r->settings = fn;
    return 1;
}

int zv_replace_importer_function(const char *suffix, zv_import_fn fn)
{
    file_importer_t *r = zv_get_file_importer_by_suffix(suffix);
    if (!r) {
        printf("zv_replace_importer_function: unknown suffix %s\n", suffix ? suffix : "");
        return 0;
    }
    r->import = fn;
    return 1;
}

file_exporter_t *zv_exporter_get_by_name(const char *id)
{
    if (!id)
        return nullptr;
    return first_record<file_exporter_t>(zv_file_exporter_list,
                                         [&](file_exporter_t *e) { return strcmp(e->id, id) == 0; });
}

int zv_replace_exporter_function(const char *suffix, zv_export_fn fn)
{
    file_exporter_t *r = exporter_by_suffix(suffix);
    if (!r)
        return 0;
    r->export_fn = fn;
    // A replacement function is not known to save through the atomic writer itself, so it is
    // handed the temporary file instead of the chosen name.
    r->saves_atomically = 0;
    return 1;
}

int zv_exporter_set_settings_function(const char *suffix, zv_settings_fn fn)
{
    file_exporter_t *r = exporter_by_suffix(suffix);
    if (!r)
        return 0;
    // Unlike a replaced export function, a settings function leaves saves_atomically unchanged.
    r->settings = fn;
    return 1;
}

// The caller frees the returned block with the myalloc family.
char *zv_get_all_importer_info() { return info_text<file_importer_t>("Importers:\n\n", zv_file_importer_list); }

char *zv_get_all_exporter_info() { return info_text<file_exporter_t>("Exporters:\n\n", zv_file_exporter_list); }

void zv_registries_clear()
{
    free_records<file_importer_t>(&zv_file_importer_list, free_format<file_importer_t>);
    free_records<file_exporter_t>(&zv_file_exporter_list, free_format<file_exporter_t>);
    free_records<surface_filter_t>(&zv_surface_filter_list, free_filter);
    // Without resetting the tails, the next registration would append onto a freed cell.
    importers_tail = exporters_tail = filters_tail = nullptr;
}
