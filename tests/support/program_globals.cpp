// The program's writable globals read from its library with nm, and the
// list of those the test reset leaves alone, each with its reason.
#include "support/program_globals.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

namespace {

// A text shorter than the prefix compares unequal, so it answers false.
bool starts_with(const std::string &text, const char *prefix) { return text.compare(0, strlen(prefix), prefix) == 0; }

void erase_all(std::string &text, const std::string &piece)
{
    // Each search restarts from the beginning, so a piece formed by joining text around an erase
    // is removed too.
    for (size_t at; (at = text.find(piece)) != std::string::npos;)
        text.erase(at, piece.size());
}

// "f<int>(float) const::x" becomes "f::x": the lists of a name say which
// instance or overload, and every one of them shares an entry.
std::string without_lists(const std::string &name)
{
    // depth counts open '(' and '<'. Characters are kept only at depth 0, and closers are dropped
    // only while depth > 0. A closer at depth 0 is kept. Tracing the example: "f" is kept, "<int>"
    // and "(float)" are dropped, and " const::x" is kept, giving "f const::x" before the erase
    // below.
    std::string out;
    int depth = 0;
    for (char c : name) {
        if (c == '(' || c == '<')
            depth++;
        else if ((c == ')' || c == '>') && depth > 0)
            depth--;
        else if (depth == 0)
            out += c;
    }
    erase_all(out, " const");
    return out;
}

std::string trimmed(const std::string &text)
{
    // Only spaces are trimmed, not tabs. A line of spaces gives "".
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// nm's output, read through a pipe; nm runs with its words as they are.
bool nm_output(const std::string &path, std::string *out, std::string *problem)
{
    int ends[2];
    if (pipe(ends) != 0) {
        *problem = "no pipe for nm";
        return false;
    }
    // The pipe is made before fork so both processes share it.
    pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        *problem = "could not start nm";
        return false;
    }
    if (child == 0) {
        // The child points its stdout at the pipe's write end and closes both original ends. nm's
        // stderr is left alone and is not captured.
        dup2(ends[1], STDOUT_FILENO);
        close(ends[0]);
        close(ends[1]);
        // -C demangles names, -f sysv gives bar-separated columns, and --defined-only leaves out
        // undefined references. execlp searches PATH.
        execlp("nm", "nm", "-C", "-f", "sysv", "--defined-only", path.c_str(), static_cast<char *>(nullptr));
        // Reached only when exec failed. 127 is how the parent tells "nm not there" from nm's own
        // failure.
        _exit(127);
    }
    // The parent closes its copy of the write end. Otherwise read would never see end of file
    // after nm exits.
    close(ends[1]);
    char buf[65536];
    ssize_t n;
    while ((n = read(ends[0], buf, sizeof buf)) > 0)
        out->append(buf, static_cast<size_t>(n));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Death by a signal, or any nonzero exit, is a failure. Only exit 127 is reported as a missing
    // nm.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *problem = WIFEXITED(status) && WEXITSTATUS(status) == 127
                       ? "nm did not run: binutils is missing (the install step, `make deps`, brings it)"
                       : "nm failed on " + path;
        return false;
    }
    return true;
}

}  // namespace

std::string global_entry_name(const std::string &member, char kind, const std::string &section,
                              const std::string &demangled)
{
    // Writable here means .bss, .tbss, .tdata, or .data but not .data.rel.ro. So ".data.rel.local"
    // passes, while ".data.rel.ro.local" and ".rodata" give "".
    const bool writable = starts_with(section, ".bss") || starts_with(section, ".tbss") ||
                          starts_with(section, ".tdata") ||
                          (starts_with(section, ".data") && !starts_with(section, ".data.rel.ro"));
    if (!writable)
        return "";
    static const char *const not_the_programs[] = {
        "guard variable for ", "typeinfo", "vtable for ", "VTT for ", "construction vtable", "DW.ref.",
        "std::",               "__gnu_cxx::", "_GLOBAL_",  "__odr_asan", "__asan",       "___asan",
        "__sancov",            "__ubsan",     "__llvm",    "__prof",     ".L",
    };
    // Symbols made by the compiler, the standard library or the sanitizers are not the program's
    // own state, so they are left out.
    for (const char *prefix : not_the_programs)
        if (starts_with(demangled, prefix))
            return "";
    std::string name = demangled;
    // ABI tags and anonymous-namespace qualifiers are removed before the lists. This makes the
    // same variable give the same entry whatever namespace or tag it came with.
    erase_all(name, "[abi:cxx11]");
    erase_all(name, "(anonymous namespace)::");
    name = without_lists(name);
    // Uppercase kinds (global), 'u' and 'v' keep the bare name. Other lowercase kinds are local to
    // one object, so they are prefixed by its file: member "busy.cpp.o" with local "depth" gives
    // "busy.cpp: depth", the form used in the kept list.
    if (!islower(static_cast<unsigned char>(kind)) || kind == 'u' || kind == 'v')
        return name;
    std::string file = member;
    // The size check keeps a member named just ".o" from being cut down to nothing.
    if (file.size() > 2 && file.compare(file.size() - 2, 2, ".o") == 0)
        file.resize(file.size() - 2);
    return file + ": " + name;
}

std::map<std::string, std::string> writable_globals_of(const std::string &path, std::string *problem)
{
    // The map goes from entry name to member. emplace keeps the first member, so an entry seen in
    // several objects is listed once.
    std::map<std::string, std::string> globals;
    std::string output;
    if (!nm_output(path, &output, problem))
        return globals;
    // member stays empty until the first "Symbols from" header. Locals listed before one get the
    // prefix ": ".
    std::string member;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(start, end - start);
        start = end + 1;
        // "Symbols from lib.a[undo.cpp.o]:" heads each object's symbols.
        if (starts_with(line, "Symbols from ")) {
            size_t open = line.rfind('[');
            size_t close = line.rfind("]:");
            // With brackets the member is the text inside them. Without brackets, 13 is the length
            // of "Symbols from " and the trailing ':' is dropped: "Symbols from x.o:" gives "x.o".
            member = open != std::string::npos && close != std::string::npos && close > open
                         ? line.substr(open + 1, close - open - 1)
                         : line.substr(13, line.size() - 14);
            continue;
        }
        // name|value|class|type|size|line|section, taken from the right:
        // a name may hold a bar itself (operator|).
        size_t bars[6];
        // bars[0] is the rightmost bar, the one before section, and bars[5] the sixth from the
        // right, the one ending the name. The at == 0 check stops at - 1 from wrapping around.
        // Header and blank lines, with fewer than six bars, are skipped.
        size_t at = line.size();
        int found = 0;
        for (; found < 6; found++) {
            at = at == 0 ? std::string::npos : line.rfind('|', at - 1);
            if (at == std::string::npos)
                break;
            bars[found] = at;
        }
        if (found < 6)
            continue;
        // The class column lies between bars[4] and bars[3]. Any value longer than one letter is
        // skipped.
        const std::string kind = trimmed(line.substr(bars[4] + 1, bars[3] - bars[4] - 1));
        const std::string section = trimmed(line.substr(bars[0] + 1));
        const std::string name = trimmed(line.substr(0, bars[5]));
        if (kind.size() != 1)
            continue;
        const std::string entry = global_entry_name(member, kind[0], section, name);
        if (!entry.empty())
            globals.emplace(entry, member);
    }
    // This covers a successful nm run with nothing that passes. When nm fails, the map is also
    // empty, but problem already holds nm's own reason.
    if (globals.empty())
        *problem = "nm listed no writable global in " + path;
    return globals;
}

namespace {

// Each reason text is shared by many entries below.
const char scratch[] = "scratch kept for its capacity: every use starts it afresh";
const char answer_text[] = "the text a function hands back, good until its next call";
const char counter[] = "a count that tests read as the difference over what they do";
const char only_grows[] = "only grows: serial numbers and generations are never reused, and caches trust that";
const char registration[] = "a registration made once for the whole run (formats, loaders, commands, callbacks)";
const char interpreter[] = "the Tcl interpreter and its main window, made once by a test program";
const char views[] = "belongs to the views a display test program opens once for all its tests";
const char cache[] = "a cache checked against the change counters or its key before each use";
const char constant[] = "a table the program never writes";
const char allocator[] = "the allocator's own bookkeeping, which follows the blocks, not the tests";
const char once[] = "worked out once on first use, the same for the rest of the run";
const char one_file[] = "state of one file being read or written, set afresh by each import or export";
const char told_once[] = "a warning told once a run";
const char depth[] = "a nesting depth, back to zero whenever no call is running";
const char one_drag[] = "set and cleared within one drag or one frame";
const char start_up[] = "set by the program's start-up, which tests run in a child or not at all";

// Names are written in the form global_entry_name produces: bare for global symbols, "file: name"
// for locals, and "function::variable" for a function's static once lists and qualifiers are gone.
// Each name comes with the reason the reset does not touch it.
const std::vector<kept_global> kept = {
    // core
    {"ZVCoreObjectClass", constant},
    {"debugmem", "set once by -debugmem before the first record is made"},
    {"model_geometry_generation", only_grows},
    {"model_selection_generation", only_grows},
    {"selection_changed_callback_list", registration},
    {"selection_changed_userdata_list", registration},
    {"zv_texture_loader_list", registration},
    {"pref_key", constant},
    {"busy.cpp: depth", depth},
    {"busy.cpp: shown", depth},
    {"busy.cpp: started", depth},
    {"c_locale.cpp: c_locale::loc", once},
    {"command_result.cpp: fallback", answer_text},
    {"command_result.cpp: result", answer_text},
    {"command_result.cpp: result_cap", answer_text},
    {"command_result.cpp: result_len", answer_text},
    {"edges.cpp: edgelist_connected_surfaces::none", constant},
    {"file_data.cpp: bytes_read_so_far", one_file},
    {"geometry.cpp: kept", scratch},
    {"geometry.cpp: tess", once},
    {"hooks.cpp: last_answer", answer_text},
    {"import_budget.cpp: state", one_file},
    {"list.cpp: fast_half", cache},
    {"list.cpp: fast_list", cache},
    {"list.cpp: fast_node_half", cache},
    {"list.cpp: fast_node_quarter", cache},
    {"list.cpp: fast_node_three_quarters", cache},
    {"list.cpp: fast_quarter", cache},
    {"list.cpp: fast_three_quarters", cache},
    {"prefs.cpp: string_memory", "the allocator of the string preferences: Tcl's once the preferences are linked, and the strings always match it"},
    {"memory_pools.cpp: chunk_leaves", allocator},
    {"memory_pools.cpp: chunks_in_use", allocator},
    {"memory.cpp: debug_blocks::blocks", allocator},
    {"memory.cpp: fail_count", "goes with fail_from, which the reset turns off"},
    {"memory.cpp: failures_made", counter},
    {"memory_pools.cpp: fresh_chunks", allocator},
    {"memory_pools.cpp: kept_chunks", allocator},
    {"memory_pools.cpp: kept_count", allocator},
    {"memory_pools.cpp: pool_classes", allocator},
    {"memory_pools.cpp: populate_works", once},
    {"memory_ready.cpp: ready", allocator},
    {"memory_ready.cpp: ready_off", allocator},
    {"memory_ready.cpp: ready_pid", allocator},
    {"memory_reserve.cpp: report_block", allocator},
    {"memory_reserve.cpp: room_generation", only_grows},
    {"memory_scratch.cpp: scratch_mapped", allocator},
    {"memory.cpp: total_allocated", counter},
    {"memory.cpp: total_allocations", counter},
    {"normals.cpp: crease_corners::around", scratch},
    {"normals.cpp: crease_corners::fan_base", scratch},
    {"normals.cpp: crease_corners::fan_sums", scratch},
    {"normals.cpp: crease_corners::fans", scratch},
    {"normals.cpp: crease_corners::first", scratch},
    {"normals.cpp: crease_corners::next_free", scratch},
    {"normals.cpp: crease_corners::normals", scratch},
    {"normals.cpp: subdivision_step", scratch},
    {"normals.cpp: vertex_slots::scratch::kept", scratch},
    {"object.cpp: active_keeper", depth},
    {"object_debug.cpp: total_objects", counter},
    {"object_debug.cpp: total_surfaces", counter},
    {"object_debug.cpp: total_vertices", counter},
    {"object_delete.cpp: deletion_depth", depth},
    {"object_delete.cpp: lights_freed", depth},
    {"object_find.cpp: zv_list_get_unique_object_name::answer", answer_text},
    {"object_find.cpp: zv_world_get_unique_object_name::answer", answer_text},
    {"object_ids.cpp: by_serial::table", "follows the live objects: an object leaves it when it is freed"},
    {"object_ids.cpp: last_serial", only_grows},
    {"object_ids.cpp: live_objects::set", "follows the live objects: an object leaves it when it is freed"},
    {"palette.cpp: colour_index", cache},
    {"palette.cpp: colour_state", cache},
    {"palette.cpp: index_to_string::text", answer_text},
    {"palette.cpp: material_index", cache},
    {"palette.cpp: material_state", cache},
    {"prefs.cpp: key_to_sym::plain", answer_text},
    {"prefs_file.cpp: prefs_get_prefs_filename::path", answer_text},
    {"props.cpp: core_resources", constant},
    {"selection.cpp: cleared_boxes", "set only while one selection change runs"},
    {"surface.cpp: last_surface_serial", only_grows},
    {"texture.cpp: no_loader_shown", told_once},
    {"texture.cpp: refusal", told_once},
    {"texture.cpp: refusals_told", told_once},
    {"texture.cpp: search_texture::found", answer_text},
    {"texture.cpp: search_texture_save::saved", answer_text},
    {"vertex.cpp: last_vertex_serial", only_grows},
    // tk
    {"display", interpreter},
    {"interp", interpreter},
    {"tkmainwindow", interpreter},
    {"tcl_bridge.cpp: calls_made", counter},
    {"tcl_bridge.cpp: last_failed", "the last script call's failure, read right after the call"},
    // shell
    {"commands", registration},
    {"usercommands", registration},
    {"pluginlist", registration},
    {"zv_file_exporter_list", registration},
    {"zv_file_importer_list", registration},
    {"zv_surface_filter_list", registration},
    {"filename", start_up},
    {"use_dynamic_tcl", start_up},
    {"version_number", constant},
    {"dispatch.cpp: commands_changing_nothing_drawn::look", once},
    {"dispatch.cpp: command_reach_of::select", once},
    {"import_export.cpp: exporting_to", one_file},
    {"import_export.cpp: importing", one_file},
    {"import_export.cpp: importing_numbers", one_file},
    {"import_export.cpp: reader_listener::active_", "set only while a reader runs, and put back when it returns"},
    {"menus.cpp: answers", "what the menus' file dialogs answered, read right after the dialog"},
    {"menus.cpp: zv_filter_array_to_string::text", answer_text},
    {"registry.cpp: exporters_tail", registration},
    {"registry.cpp: filters_tail", registration},
    {"registry.cpp: importers_tail", registration},
    {"tcl_linkvars.cpp: version_string", constant},
    {"tcl_setup.cpp: zorv_command::depth", depth},
    {"uv_commands.cpp: cmd_inituv::commands_added", registration},
    // ops
    {"reduce_invariant_failures", counter},
    {"convex_hull.cpp: hull_make_object::map", scratch},
    {"convex_hull.cpp: make_hull_3d::faces", scratch},
    {"convex_hull.cpp: make_hull_3d::points", scratch},
    {"delaunay.cpp: selected_delaunay::at", scratch},
    {"delaunay.cpp: selected_delaunay::faces", scratch},
    {"delaunay.cpp: selected_delaunay::map", scratch},
    {"delaunay.cpp: selected_delaunay::points", scratch},
    {"delaunay.cpp: selected_delaunay::used", scratch},
    {"hull3d.cpp: hull3d_build::builder", scratch},
    // view
    {"background_image", "images a view owns; the test that loads one clears it"},
    {"current_uveditor", "the open UV editor, which clears it when it goes"},
    {"drag_images_kept", counter},
    {"drag_images_restored", counter},
    {"frames_drawn", counter},
    {"gl_mesh_bytes_sent", counter},
    {"gl_mesh_chunks_as_areas", counter},
    {"gl_mesh_chunks_under_highlight", counter},
    {"gl_mesh_edges_under_highlight", counter},
    {"gl_mesh_edges_updated", counter},
    {"gl_mesh_part_updates", counter},
    {"gl_mesh_rebuilds", counter},
    {"gl_mesh_surfaces_measured", counter},
    {"gl_mesh_uploads", counter},
    {"gl_paced_pieces", counter},
    {"mesh_corner_steps", counter},
    {"mesh_edge_steps", counter},
    {"overlay_outlines_drawn_over_meshes", counter},
    {"pick_matrix_info", "set afresh by each pick"},
    {"pick_runs_passed_over", counter},
    {"points_left_out", counter},
    {"rest_pictures_kept", counter},
    {"rest_pictures_restored", counter},
    {"selectbuf", "the picking buffer, grown for the largest pick so far"},
    {"selectbufsize", "the picking buffer, grown for the largest pick so far"},
    {"textures_built", counter},
    {"viewsetting", "a string linked to a Tcl variable, which owns it"},
    {"window_geom", views},
    {"winview", views},
    {"drag_image.cpp: frame_before", cache},
    {"drag_image.cpp: last_frame", cache},
    {"drag_image.cpp: like_last_frame", cache},
    {"drag_image.cpp: pictures", cache},
    {"draw2d.cpp: drawing_view", one_drag},
    {"draw2d.cpp: in_frame", one_drag},
    {"draw_cache.cpp: drag_step", cache},
    {"draw_cache.cpp: entries", cache},
    {"draw_cache.cpp: hashes", cache},
    {"draw_cache.cpp: uses", cache},
    {"draw_objects.cpp: cull_memory", cache},
    {"polygon_limit.cpp: reported_long", told_once},
    {"draw_objects.cpp: shade_memory", cache},
    {"draw_objects.cpp: tess", once},
    {"draw_objects.cpp: tess_coords", scratch},
    {"draw_objects.cpp: triob", scratch},
    {"gl_mesh_build.cpp: gl_mesh_kept::edges_before", scratch},
    {"gl_mesh_kept::frames", cache},
    {"gl_mesh_kept::fresh_keys", scratch},
    {"gl_mesh.cpp: gl_mesh_frame_start::swept_at", cache},
    {"gl_mesh.cpp: group_of_view", views},
    {"gl_mesh.cpp: meshes", cache},
    {"gl_mesh.cpp: undrawn_in_frame", depth},
    {"gl_mesh_build.cpp: gl_mesh_kept::spare", cache},
    {"gl_mesh_build.cpp: gl_mesh_kept::spare_timer", cache},
    {"materials_gl.cpp: generation", cache},
    {"materials_gl.cpp: remembered", cache},
    {"materials_gl.cpp: reported_missing", told_once},
    {"materials_gl.cpp: reported_palette_size", told_once},
    {"mesh_arrays.cpp: capture_tessellator::tess", once},
    {"mesh_edges.cpp: kept_edge_scratch", scratch},
    {"mesh_edges.cpp: kept_edge_scratch_used", scratch},
    {"mesh_arrays.cpp: tessellate::coords", scratch},
    {"pick.cpp: records", scratch},
    {"pick_cpu.cpp: rec", scratch},
    {"pick_runs.cpp: kept", cache},
    {"pick_runs.cpp: kept_generation", cache},
    {"point_thinning.cpp: draw_points_thinned::keep", scratch},
    {"point_thinning.cpp: draw_points_thinned::kept", scratch},
    {"renderer.cpp: light_count", one_drag},
    {"renderer.cpp: old3dmode", cache},
    {"renderer.cpp: old3dtexturemode", cache},
    {"renderer.cpp: oldorthmode", cache},
    {"renderer.cpp: saved_3d", cache},
    {"renderer.cpp: saved_orth", cache},
    {"selection_overlay.cpp: overlays", cache},
    {"selection_overlay.cpp: picked", cache},
    {"togl_adapter.cpp: commands_made_in", views},
    {"togl_adapter.cpp: widgets", views},
    {"tool_hover.cpp: hover_readout", "what the pointer is over, told afresh on each motion"},
    {"tool_overlay.cpp: slots", cache},
    {"tools.cpp: watch_selection_under_drags::watching", registration},
    {"uvedit.cpp: callback_registered", registration},
    {"frame_hooks", registration},
    {"uvedit_edits.cpp: remap_function", "set only while one remapping of the UV editor runs"},
    {"viewer3d.cpp: person_get_loc_dir_string::text", answer_text},
    {"viewer3d.cpp: person_get_view_string::text", answer_text},
    {"window.cpp: define_cursor::cursors", views},
    {"view_frame.cpp: last_frame_seconds", "how long the last frame took, read right after it"},
    {"view_frame.cpp: undrawn_in_view", views},
    {"window.cpp: reshape::laid_out_as", views},
    {"window_label.cpp: label_font", views},
    {"window_label.cpp: label_font_tried", views},
    {"window_label.cpp: label_lists", views},
    // formats and text
    {"material_filename", one_file},
    {"binary_reader.cpp: first_reason::reason", one_file},
    {"binary_reader.cpp: import_notes::notes", one_file},
    {"dxf.cpp: current_colour", one_file},
    {"font_file.cpp: font_name", one_file},
    {"font_file.cpp: font_object", one_file},
    {"font_file.cpp: glyph_index", one_file},
    {"native_common.cpp: file_basename", one_file},
    {"native_common.cpp: file_folder", one_file},
    {"native_common.cpp: file_fullname", one_file},
    {"scene_export.cpp: scene_material::fallback", constant},
    {"write_3ds.cpp: warn_truncated_textures", one_file},
    {"write_vrml2.cpp: taken_words::words", once},
    {"wrl_build.cpp: active", one_file},
    {"wrl_build.cpp: material_list", one_file},
    {"wrl_build.cpp: wrl_current_material", one_file},
    {"wrl_desc.cpp: INDEXED_FIELDS", once},
    {"wrl_desc.cpp: standard_db", once},
    {"wrl_desc.cpp: standard_rows::rows", once},
    {"wrl_parse.cpp: first_problem", one_file},
    {"wrl_parse.cpp: last_failure", one_file},
    {"wrl_parse.cpp: last_problem", one_file},
    {"ft_face.cpp: FTLibrary::Instance::instance", once},
};

}  // namespace

// Answers a reference to the file's static vector, valid for the whole run and in the order
// written, not sorted.
const std::vector<kept_global> &globals_kept_between_tests() { return kept; }
