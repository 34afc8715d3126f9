// LightWave 5 object files: points, polygons, surface names and surface
// descriptions (colour, smooth and double-sided flags) from an IFF form.
#include <cerrno>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/file_data.h"
#include "core/filenames.h"
#include "core/geometry.h"
#include "core/hooks.h"
#include "core/import_budget.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "formats/binary_reader.h"
#include "formats/lightwave/lightwave.h"

namespace {

const char *const FORMAT = "LightWave object";

enum {
    SURFACE_NAME_MAX = 79,
    FLAG_SMOOTH = 0x04,
    FLAG_DOUBLE_SIDED = 0x100,
};

struct lw_surface {
    std::string name;
    uint8_t r = 255, g = 255, b = 255;
    bool double_sided = false, smooth = false;
};

// A name padded with a zero to an even length.
std::string read_padded_name(binary_reader &in, size_t end)
{
    size_t start = in.tell();
    std::string name = in.cstring(SURFACE_NAME_MAX, end);
    if ((in.tell() - start) % 2 && in.tell() < end)
        in.skip(1);
    return name;
}

// The surface records in SRFS order, and the first record of each name.
struct lw_surfaces {
    std::vector<lw_surface> records;
    std::unordered_map<std::string, size_t> first_named;

    void add(const std::string &name)
    {
        first_named.emplace(name, records.size());
        records.push_back(lw_surface());
        records.back().name = name;
    }
};

// What the file's first twelve bytes say.
enum header_kind { HEADER_LWOB, HEADER_LWO2, HEADER_BAD };

// The IFF form's header: its size in *form_size, and for a file this reader
// cannot read, the reason in *why.
header_kind read_header(binary_reader &in, const char *file, uint32_t *form_size, const char **why)
{
    uint32_t id = in.u32be();
    *form_size = in.u32be();
    if (in.failed()) {
        printf("error reading start of file '%s'\n", file);
        *why = "the file is too short for an IFF header";
        return HEADER_BAD;
    }
    if (id != iff_id("FORM")) {
        printf("file '%s' is not an IFF \n", file);
        *why = "it is not an IFF file";
        return HEADER_BAD;
    }
    uint32_t type = in.u32be();
    if (in.failed()) {
        printf("error reading IFF file type\n");
        *why = "the file is too short for an IFF header";
        return HEADER_BAD;
    }
    debugf("load lightwave object file header:\n");
    debugf("type %s Size %d\n", iff_id_text(type).c_str(), (int)*form_size);
    if (type == iff_id("LWO2"))
        return HEADER_LWO2;
    if (type != iff_id("LWOB")) {
        printf("File is not a lightwave object IFF\n");
        *why = "it is an IFF file but not a LightWave object";
        return HEADER_BAD;
    }
    return HEADER_LWOB;
}

// One object file's chunks read into a new object: its points in file
// order, the surface records, and each polygon made with the surface number
// it names, which the records turn into materials and flags at the end.
struct lwo_reader {
    binary_reader &in;
    object_t *obj;
    std::vector<vertex_t *> points;
    listitem *vertex_tail = nullptr;
    lw_surfaces surfaces;
    std::vector<std::pair<surface_t *, int>> made;
    int skipped = 0;  // polygons naming points the file does not have

    // Every chunk of the form; null when all were read, else the reason.
    const char *read_chunks(uint32_t form_size)
    {
        chunk_walker w(in, CHUNK_IFF, 12, 8 + (uint64_t)form_size);
        chunk c;
        bool ok = true;
        while (ok && w.next(&c)) {
            if (c.id == iff_id("PNTS"))
                ok = read_points(c);
            else if (c.id == iff_id("POLS"))
                ok = read_polygons(c);
            else if (c.id == iff_id("SRFS"))
                read_surface_names(c);
            else if (c.id == iff_id("SURF"))
                read_surface(c);
            else
                printf("Ignoring chunk type %s\n", iff_id_text(c.id).c_str());
        }
        if (ok && !w.truncated() && !in.failed())
            return nullptr;
        printf("error reading Lightave IFF file chunk contents\n");
        return import_budget_refused() ? "it asks for more than an import may use"
               : !ok                   ? "a polygon runs past the end of its chunk"
                                       : "a chunk reaches past the end of the file (it is damaged or cut short)";
    }

    // Three floats a point; false when the import may not take them.
    bool read_points(const chunk &c)
    {
        size_t n = (c.end - c.data) / 12;
        debugf("ID_PNTS - number of points %d\n", (int)n);
        if (!import_budget_take(import_counts{0, (long long)n, 0, 0}))
            return false;
        for (size_t i = 0; i < n; i++) {
            float x = in.f32be(), y = in.f32be(), z = in.f32be();
            point3_t p = {x, y, z};
            points.push_back(object_add_new_vertex_tail(obj, &p, &vertex_tail));
        }
        return true;
    }

    // Polygons until the chunk's end; a negative surface number introduces
    // detail polygons, which follow as ordinary ones after their count.
    bool read_polygons(const chunk &c)
    {
        while (in.ok() && in.tell() < c.end) {
            if (!in.fits(1, 2, c.end))
                return false;
            uint16_t n = in.u16be();
            if (!in.fits((uint64_t)n + 1, 2, c.end))
                return false;
            std::vector<uint16_t> index(n);
            for (uint16_t &i : index)
                i = in.u16be();
            int surface = (int16_t)in.u16be();
            if (surface < 0) {
                surface = -surface;
                if (!in.fits(1, 2, c.end))
                    return false;
                in.u16be();  // how many detail polygons follow
            }
            bool inside = n > 0;
            for (uint16_t i : index)
                inside = inside && i < points.size();
            if (!inside) {
                skipped++;
                continue;
            }
            if (!import_budget_take(import_counts{0, 0, 1, n}))
                return false;
            surface_t *s = new_surface();
            for (uint16_t i : index)
                surface_add_vertex(s, points[i], 0, 0);
            object_add_surface_head(obj, s);
            surface_calc_normal(s);
            made.push_back({s, surface});
        }
        return in.ok();
    }

    // SRFS: the surface names, whose order gives the polygons' numbers.
    void read_surface_names(const chunk &c)
    {
        debugf("ID_SRFS\n");
        while (in.ok() && in.tell() < c.end)
            surfaces.add(read_padded_name(in, c.end));
    }

    // SURF: one named surface's colour and flags.
    void read_surface(const chunk &c)
    {
        std::string name = read_padded_name(in, c.end);
        auto found = surfaces.first_named.find(name);
        lw_surface *record = found == surfaces.first_named.end() ? nullptr : &surfaces.records[found->second];
        if (!record) {
            printf("Surface name '%s' was not in SRFS chunk!\n", name.c_str());
            return;
        }
        debugf("ID_SURF\n");
        chunk_walker w = chunk_walker::from_here(in, CHUNK_IFF_SHORT, c);
        chunk sub;
        while (w.next(&sub)) {
            if (sub.id == iff_id("COLR") && sub.end - sub.data >= 3) {
                record->r = in.u8();
                record->g = in.u8();
                record->b = in.u8();
            } else if (sub.id == iff_id("FLAG") && sub.end - sub.data >= 2) {
                uint16_t flags = in.u16be();
                if (flags & FLAG_DOUBLE_SIDED)
                    record->double_sided = true;
                if (flags & FLAG_SMOOTH)
                    record->smooth = true;
            } else {
                debugf("ignoring sub chunk %s", iff_id_text(sub.id).c_str());
            }
        }
    }

    // The polygons left out, told on standard output and among the import's
    // notes.
    void report_skipped(const char *file) const
    {
        if (!skipped)
            return;
        printf("lightwave: %d polygons name points the file does not have - skipped\n", skipped);
        import_note("LightWave object '" + filename_get_file(file) + "': " + std::to_string(skipped) +
                    " polygons name points the file does not have - left out");
    }

    // Each surface record's material once; a surface number without a
    // record keeps the default material. False when the new colours are
    // more than the import may take.
    bool apply_surfaces()
    {
        const std::vector<lw_surface> &records = surfaces.records;
        std::vector<int> colours(records.size());
        for (size_t i = 0; i < records.size(); i++)
            colours[i] = (records[i].r << 16) | (records[i].g << 8) | records[i].b;
        if (!palette_take_new_colours(colours))
            return false;
        std::vector<int> material(records.size());
        for (size_t i = 0; i < records.size(); i++)
            material[i] = rgb_to_index(colours[i]);
        for (auto &m : made) {
            if (m.second < 1 || (size_t)m.second > records.size())
                continue;
            const lw_surface &rec = records[(size_t)m.second - 1];
            if (material[(size_t)m.second - 1] >= 0)
                surface_set_col(m.first, material[(size_t)m.second - 1]);
            surface_set_twosided(m.first, rec.double_sided);
            surface_set_shading(m.first, rec.smooth);
        }
        return true;
    }
};

}  // namespace

unsigned short myhtons(unsigned short v) { return (unsigned short)((v >> 8) | (v << 8)); }

unsigned long myhtonl(unsigned long v)
{
    uint32_t u = (uint32_t)v;
    return (unsigned long)((u >> 24) | ((u >> 8) & 0xff00) | ((u << 8) & 0xff0000) | (u << 24));
}

object_t *load_lightwave_object(char *file) { return read_lightwave_object(file, true); }

object_t *read_lightwave_object(const char *file, bool report, std::string *why_not)
{
    import_budget_scope budget(file);
    // The reasons the format leaves to standard output; a reader called for
    // the user shows them too (the import budget has told its own), a scene
    // gathers them.
    auto refuse = [&](const char *why) -> object_t * {
        if (report && !import_budget_refused())
            report_import_failure(FORMAT, file, why);
        if (why_not)
            *why_not = why;
        return nullptr;
    };
    binary_reader in;
    if (!in.open(file)) {
        printf("can't open file '%s'\n", file ? file : "");
        return refuse(in.error().c_str());
    }
    uint32_t form_size = 0;
    const char *why = nullptr;
    header_kind kind = read_header(in, file, &form_size, &why);
    if (kind == HEADER_BAD)
        return refuse(why);
    if (kind == HEADER_LWO2) {
        // A scene of many such objects tells it once, with its other news.
        if (why_not)
            *why_not = "it is a LightWave 6 object, which this reader does not read";
        else
            message_dialog("This Lightwave importer does not support Lightwave 6 objects\n"
                           "Objects saved by LightWave 6 and later can be read with a plug-in for their format.");
        printf("Cannot import LightWave 6 object file\n");
        return nullptr;
    }

    display_message("loading %s", file);
    if (!import_budget_take(import_counts{1, 0, 0, 0}))
        return refuse("it asks for more than an import may use");
    lwo_reader r{in, new_object(OBJECT_POLY)};
    if (const char *fault = r.read_chunks(form_size)) {
        object_free(r.obj);
        return refuse(fault);
    }
    r.report_skipped(file);
    if (!r.apply_surfaces()) {
        object_free(r.obj);
        return refuse("it asks for more than an import may use");
    }
    display_message("calculating normals for object");
    object_calc_normals_force(r.obj);
    display_message("done");
    return r.obj;
}

object_t *zv_import_lightwave(char *file)
{
    char magic[4] = {};
    if (!read_file_start(file, magic, 4)) {
        printf("error whilst reading file type\n");
        report_import_failure("LightWave", file, errno == EIO ? "the file is too short to be a LightWave file"
                                                              : file_open_failure(errno));
        return nullptr;
    }
    if (std::string(magic, 4) == "LWSC")
        return load_lightwave_scene(file);
    if (std::string(magic, 4) == "FORM") {
        object_t *obj = load_lightwave_object(file);
        return obj;
    }
    message_dialog("'%s' is not a Lightwave file", file);
    return nullptr;
}
