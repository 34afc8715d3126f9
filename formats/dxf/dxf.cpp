// The DXF reader. The file is a flat stream of group-code and value pairs;
// one entity is pending at a time and is completed when the next group code
// 0 starts another. Geometry outside blocks goes into one main object, each
// block becomes a template that insertions copy, and circles, arcs and text
// become children of the object they belong to.
#include "formats/dxf/dxf.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/geometry.h"
#include "core/hierarchy.h"
#include "core/hooks.h"
#include "core/import_budget.h"
#include "core/matrix.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "core/vertex_map.h"
#include "formats/binary_reader.h"
#include "formats/text_input.h"
#include "ops/primitives.h"
#include "ops/scale.h"
#include "ops/transform.h"
#include "core/prefs.h"
#include "formats/native/font_file.h"

namespace {

const int dxf_colours[256] = {
    0x000000, 0xF00000, 0xF0F000, 0x00F000, 0x00F0FF, 0x0000FF, 0xF000FF, 0xF0F0FF, 0x404041, 0x808080, 0xF00000,
    0xF0A0AA, 0xB00000, 0xB0707E, 0x800000, 0x805056, 0x600000, 0x604045, 0x400000, 0x403035, 0xF03000, 0xF0B0AA,
    0xB02000, 0xB0807E, 0x801000, 0x806056, 0x601000, 0x604045, 0x401000, 0x403035, 0xF07000, 0xF0D0AA, 0xB05000,
    0xB0907E, 0x804000, 0x806056, 0x603000, 0x605045, 0x402000, 0x404035, 0xF0B000, 0xF0E0AA, 0xB08000, 0xB0A07E,
    0x806000, 0x807056, 0x604000, 0x605045, 0x403000, 0x404035, 0xF0F000, 0xF0F0AA, 0xB0B000, 0xB0B07E, 0x808000,
    0x808056, 0x606000, 0x606045, 0x404000, 0x404035, 0xB0F000, 0xE0F0AA, 0x80B000, 0xA0B07E, 0x608000, 0x708056,
    0x406000, 0x506045, 0x304000, 0x404035, 0x70F000, 0xD0F0AA, 0x50B000, 0x90B07E, 0x408000, 0x608056, 0x306000,
    0x506045, 0x204000, 0x404035, 0x30F000, 0xB0F0AA, 0x20B000, 0x80B07E, 0x108000, 0x608056, 0x106000, 0x406045,
    0x104000, 0x304035, 0x00F000, 0xA0F0AA, 0x00B000, 0x70B07E, 0x008000, 0x508056, 0x006000, 0x406045, 0x004000,
    0x304035, 0x00F03F, 0xA0F0BF, 0x00B02E, 0x70B08D, 0x00801F, 0x508060, 0x006019, 0x40604E, 0x004013, 0x30403B,
    0x00F07F, 0xA0F0D4, 0x00B05E, 0x70B09D, 0x008040, 0x50806B, 0x006034, 0x406056, 0x004027, 0x304042, 0x00F0BF,
    0xA0F0EA, 0x00B08D, 0x70B0AD, 0x008060, 0x508076, 0x00604E, 0x40605F, 0x00403B, 0x304049, 0x00F0FF, 0xA0F0FF,
    0x00B0BD, 0x70B0BD, 0x008081, 0x508081, 0x006068, 0x406068, 0x00404F, 0x30404F, 0x00B0FF, 0xA0E0FF, 0x0080BD,
    0x70A0BD, 0x006081, 0x507081, 0x004068, 0x405068, 0x00304F, 0x30404F, 0x0070FF, 0xA0D0FF, 0x0050BD, 0x7090BD,
    0x004081, 0x506081, 0x003068, 0x405068, 0x00204F, 0x30404F, 0x0030FF, 0xA0B0FF, 0x0020BD, 0x7080BD, 0x001081,
    0x506081, 0x001068, 0x404068, 0x00104F, 0x30304F, 0x0000FF, 0xA0A0FF, 0x0000BD, 0x7070BD, 0x000081, 0x505081,
    0x000068, 0x404068, 0x00004F, 0x30304F, 0x3000FF, 0xB0A0FF, 0x2000BD, 0x8070BD, 0x100081, 0x605081, 0x100068,
    0x404068, 0x10004F, 0x30304F, 0x7000FF, 0xD0A0FF, 0x5000BD, 0x9070BD, 0x400081, 0x605081, 0x300068, 0x504068,
    0x20004F, 0x40304F, 0xB000FF, 0xE0A0FF, 0x8000BD, 0xA070BD, 0x600081, 0x705081, 0x400068, 0x504068, 0x30004F,
    0x40304F, 0xF000FF, 0xF0A0FF, 0xB000BD, 0xB070BD, 0x800081, 0x805081, 0x600068, 0x604068, 0x40004F, 0x40304F,
    0xF000BF, 0xF0A0EA, 0xB0008D, 0xB070AD, 0x800060, 0x805076, 0x60004E, 0x60405F, 0x40003B, 0x403049, 0xF0007F,
    0xF0A0D4, 0xB0005E, 0xB0709D, 0x800040, 0x80506B, 0x600034, 0x604056, 0x400027, 0x403042, 0xF0003F, 0xF0A0BF,
    0xB0002E, 0xB0708D, 0x80001F, 0x805060, 0x600019, 0x60404E, 0x400013, 0x40303B, 0x303033, 0x505050, 0x606069,
    0x808082, 0xB0B0BE, 0xF0F0FF,
};

// The colour number in force; it changes only with group code 62.
int current_colour = 7;

// Insertions copy blocks, and blocks may insert other blocks: a small file
// could ask for an exponential number of copies. Inside a block an insertion
// is only noted, and a block is made whole (its insertions copied) when the
// drawing first inserts it; what that costs is known from the counts of the
// blocks and taken from the import budget before anything is copied.
// Blocks may nest only so deep.
const int MAX_BLOCK_DEPTH = 1000;
// Polylines longer than a surface holds are split.
const size_t MAX_LINE_CORNERS = SURFACE_MAX_CORNERS;

enum value_kind { VALUE_NONE, VALUE_TEXT, VALUE_NUMBER, VALUE_INTEGER, VALUE_COLOUR };

value_kind kind_of_code(int code)
{
    unsigned c = (unsigned)code;
    if (c <= 9 || c == 999)
        return VALUE_TEXT;
    if (c == 62)
        return VALUE_COLOUR;
    if (c >= 10 && c <= 69)
        return VALUE_NUMBER;
    if (c >= 70 && c <= 99)
        return VALUE_INTEGER;
    if (c >= 100 && c <= 105)
        return VALUE_TEXT;
    if (c >= 140 && c <= 147)
        return VALUE_NUMBER;
    if (c >= 170 && c <= 175)
        return VALUE_INTEGER;
    if (c >= 210 && c <= 239)
        return VALUE_NUMBER;
    if (c >= 280 && c <= 289)
        return VALUE_INTEGER;
    if (c >= 300 && c <= 369)
        return VALUE_TEXT;
    if (c >= 1000 && c <= 1009)
        return VALUE_TEXT;
    if (c >= 1010 && c <= 1059)
        return VALUE_NUMBER;
    if (c >= 1060 && c <= 1079)
        return VALUE_INTEGER;
    return VALUE_NONE;
}

// An integer value as a C reader of the format takes it: the leading number,
// 0 when there is none.
int lead_int(const std::string &s)
{
    int v = 0;
    return text_lead_int(s.c_str(), &v, nullptr) ? v : 0;
}

bool finite_point(const point3_t &p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// An insertion inside a block: a stand-in child holds its place among the
// block's children until the block is made whole.
struct insertion {
    object_t *block;
    point3_t scale;
    float angle;  // degrees about Z
    point3_t at;
};

struct block_record {
    int depth = 0;          // nesting of inserted blocks
    import_counts own;      // the block's own objects and geometry
    import_counts inserted; // the copies its insertions make when it is made whole
    import_counts whole;    // both
    std::vector<object_t *> inserts;  // the blocks its insertions copy
    bool made_whole = true;
};

struct dxf_reader {
    text_input in;
    std::string code_line, value;
    long line = 0;  // lines read, both of every pair

    std::string text_slot;
    float number = 0.0f;

    point3_t p[4] = {};
    float radius = 0.0f, angle_start = 0.0f, angle_end = 0.0f;
    point3_t insert_scale = {1.0f, 1.0f, 1.0f};
    std::string text, insert_name, previous_layer, entity;
    bool line_pending = false, vertex_pending = false, circle_pending = false, arc_pending = false,
         face_pending = false, insert_pending = false, text_pending = false;
    bool fourth = false, sequence_end = false, in_block = false;
    std::vector<point3_t> polyline;

    object_t *main_object = nullptr;
    object_t *current = nullptr;
    std::vector<object_t *> blocks;
    std::unordered_map<std::string, object_t *> block_named;  // the last one defined
    std::unordered_map<const object_t *, block_record> block_records;
    std::unordered_map<const void *, insertion> stand_ins;
    int open_block_depth = 0;
    import_counts open_block_inserted;
    std::vector<object_t *> open_block_inserts;
    std::vector<object_t *> results;
    std::unordered_map<const object_t *, vertex_map> maps;
    std::unordered_map<const object_t *, listitem *> kid_tails;
    int material_of_colour[256];
    int material_colour7 = -1;

    bool refused = false;
    std::string broken;  // why the last pair could not be read
    int skipped_shapes = 0;    // lines, faces and polylines without length or area
    int skipped_round = 0;     // circles and arcs without a finite size
    bool round_refused = false;  // the segment setting makes circles too big: no more are tried
    int unknown_inserts = 0;
    float progress_shown = 0.0f;

    dxf_reader()
    {
        for (int &m : material_of_colour)
            m = -1;
    }

    // Circles, arcs, text and copies join the current object's children
    // through a kept tail: a drawing of many circles stays linear.
    void add_child(object_t *child) { object_add_child_tail(current, child, &kid_tails[current]); }

    vertex_t *vertex_at(const point3_t &pt)
    {
        return object_add_new_vertex_reuse_map(current, &pt, &maps[current]);
    }

    int material()
    {
        int c = current_colour;
        if (c < 0 && c >= -255)
            c = -c;
        int *slot = (c >= 0 && c <= 255) ? &material_of_colour[c] : &material_colour7;
        if (*slot < 0) {
            *slot = rgb_to_index(dxf_group_value(current_colour));
            // A new colour is a palette entry, taken from the budget.
            if (*slot < 0 && import_budget_refused())
                refused = true;
        }
        return *slot < 0 ? 1 : *slot;
    }

    bool take(const import_counts &counts);
    // A circle or an arc: an object of one line over its segments' ends.
    import_counts round_counts() const
    {
        long long n = (long long)std::min<size_t>((size_t)std::max(prefs.ellipse_segments, 0), MAX_LINE_CORNERS) + 1;
        return import_counts{1, n, 1, n};
    }
    import_counts own_counts(object_t *block) const;
    import_counts still_to_make(const std::vector<object_t *> &blocks);
    void make_whole(object_t *block);
    void place(object_t *copy, const insertion &ins);
    bool make_blocks_whole();

    void add_line();
    void add_face();
    void add_circle();
    void add_arc();
    void add_insert();
    void add_text();
    void flush_polyline();
    void complete_entity();
    void start_entity(const std::string &type);
    void layer_value(const std::string &name);
    bool read_pair(int *code);
    std::string missing_line() const;
    bool only_blanks_left();
    void handle(int code);
    void close_block();
    void free_all();
};

// What the reader is about to make, from the import budget; a refusal
// stops the file.
bool dxf_reader::take(const import_counts &counts)
{
    if (refused || import_budget_take(counts))
        return !refused;
    printf("DXF import: the file asks for more than an import may use (line %ld) - file not loaded\n", line);
    refused = true;
    return false;
}

// What a block holds itself, stand-ins left out.
import_counts dxf_reader::own_counts(object_t *block) const
{
    import_counts c;
    std::vector<object_t *> stack = {block};
    while (!stack.empty()) {
        object_t *obj = stack.back();
        stack.pop_back();
        c = import_counts_add(c, import_counts_of(obj));
        for (listitem *k = obj->kids; k; k = k->next)
            if (!stand_ins.count(k->data))
                stack.push_back(static_cast<object_t *>(k->data));
    }
    return c;
}

// The copies that making these blocks whole would make, each block that is
// not whole yet counted once with the blocks it inserts.
import_counts dxf_reader::still_to_make(const std::vector<object_t *> &from)
{
    import_counts c;
    std::unordered_map<const object_t *, bool> seen;
    std::vector<object_t *> stack(from.begin(), from.end());
    while (!stack.empty()) {
        object_t *block = stack.back();
        stack.pop_back();
        const block_record &rec = block_records[block];
        if (rec.made_whole || !seen.emplace(block, true).second)
            continue;
        c = import_counts_add(c, rec.inserted);
        stack.insert(stack.end(), rec.inserts.begin(), rec.inserts.end());
    }
    return c;
}

// An insertion's copy is scaled, turned about Z and moved to the insertion
// point, in that order.
void dxf_reader::place(object_t *copy, const insertion &ins)
{
    scale_object_point(copy, &ins.scale);
    if (ins.angle != 0.0f) {
        set_global_matrix_rotate(0.0f, 0.0f, (float)(ins.angle * M_PI / 180.0));
        rotate_object(copy);
    }
    translate_object(copy, &ins.at);
}

// Each stand-in of the block becomes its copy of the (whole) block it
// names, at its place: the block is then what copying at once would have
// made. The budget has been taken.
void dxf_reader::make_whole(object_t *block)
{
    block_record &rec = block_records[block];
    if (rec.made_whole)
        return;
    rec.made_whole = true;
    for (listitem *k = block->kids; k; k = k->next) {
        auto found = stand_ins.find(k->data);
        if (found == stand_ins.end())
            continue;
        const insertion ins = found->second;
        stand_ins.erase(found);
        make_whole(ins.block);
        object_t *copy = object_clone(ins.block);
        place(copy, ins);
        object_t *stand_in = static_cast<object_t *>(k->data);
        stand_in->parent = nullptr;
        object_free(stand_in);
        k->data = copy;
        copy->parent = block;
    }
}

// A drawing of blocks alone gives the blocks, each whole.
bool dxf_reader::make_blocks_whole()
{
    if (!take(still_to_make(blocks)))
        return false;
    for (object_t *b : blocks)
        make_whole(b);
    return true;
}

void dxf_reader::add_line()
{
    if (same_point(p[0], p[1])) {
        skipped_shapes++;
        return;
    }
    if (!take(import_counts{0, 2, 1, 2}))
        return;
    surface_t *s = new_surface();
    surface_add_vertex(s, vertex_at(p[0]), 0.0f, 0.0f);
    surface_add_vertex(s, vertex_at(p[1]), 0.0f, 0.0f);
    surface_set_type(s, SURFACE_LINE);
    surface_set_col(s, material());
    object_add_surface_head(current, s);
}

void dxf_reader::add_face()
{
    if (!fourth) {
        printf("%f %f %f %f %f %f %f %f %f\n", p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z, p[2].x, p[2].y,
               p[2].z);
        return;
    }
    static const float quad_uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    int n = same_point(p[3], p[2]) ? 3 : 4;
    // Corners that repeat the one before them (a triangle given with two
    // equal points) are left out; what keeps fewer than three is no face.
    // Equal positions are what makes one vertex serve both.
    int kept_at[4];
    int kept = 0;
    for (int i = 0; i < n; i++) {
        if (kept > 0 && same_point(p[kept_at[kept - 1]], p[i]))
            continue;
        kept_at[kept++] = i;
    }
    if (kept > 1 && same_point(p[kept_at[kept - 1]], p[kept_at[0]]))
        kept--;
    if (kept < 3) {
        skipped_shapes++;
        return;
    }
    if (!take(import_counts{0, kept, 1, kept}))
        return;
    surface_t *s = new_surface();
    for (int k = 0; k < kept; k++) {
        int i = kept_at[k];
        float u = n == 4 ? quad_uv[i][0] : 0.0f;
        float w = n == 4 ? quad_uv[i][1] : 0.0f;
        surface_add_vertex(s, vertex_at(p[i]), u, w);
    }
    surface_set_col(s, material());
    surface_set_shading(s, 1);
    object_add_surface_head(current, s);
}

void dxf_reader::add_circle()
{
    if (!(radius > 0.0f) || !std::isfinite(radius) || !finite_point(p[0]) || round_refused) {
        skipped_round++;
        return;
    }
    if (!take(round_counts()))
        return;
    object_t *c = new_circle(0, radius, radius, prefs.ellipse_segments);
    if (!c) {
        round_refused = true;
        skipped_round++;
        return;
    }
    translate_object(c, &p[0]);
    add_child(c);
}

void dxf_reader::add_arc()
{
    bool ok = radius > 0.0f && std::isfinite(radius) && std::isfinite(angle_start) && std::isfinite(angle_end) &&
              finite_point(p[0]) && !round_refused;
    if (ok && !take(round_counts()))
        return;
    object_t *a = ok ? new_arc(0, radius, angle_start, angle_end, prefs.ellipse_segments) : nullptr;
    if (a) {
        translate_object(a, &p[0]);
        add_child(a);
    } else {
        round_refused = round_refused || ok;
        skipped_round++;
    }
    radius = angle_start = angle_end = 0.0f;
}

// A copy of the named block, scaled, turned about Z and moved to the
// insertion point, in that order; inside a block definition the copy
// becomes part of that block.
void dxf_reader::add_insert()
{
    auto found = block_named.find(insert_name);
    if (found == block_named.end()) {
        unknown_inserts++;
        printf("DXF import: INSERT of the unknown block '%s' at line %ld skipped\n", insert_name.c_str(), line);
        import_note("DXF: the INSERT at line " + std::to_string(line) + " names the unknown block '" + insert_name +
                    "' - left out");
    } else {
        object_t *block = found->second;
        const block_record &rec = block_records[block];
        const insertion ins = {block, insert_scale, angle_start, p[0]};
        int depth = rec.depth + 1;
        if (in_block && depth > MAX_BLOCK_DEPTH) {
            printf("DXF import: blocks inserted into each other deeper than %d levels at line %ld - file not "
                   "loaded\n",
                   MAX_BLOCK_DEPTH, line);
            refused = true;
        } else if (in_block) {
            if (take(import_counts{1, 0, 0, 0})) {
                object_t *stand_in = new_object(OBJECT_POLY);
                stand_ins[stand_in] = ins;
                add_child(stand_in);
                open_block_inserted = import_counts_add(open_block_inserted, rec.whole);
                open_block_inserts.push_back(block);
                if (depth > open_block_depth)
                    open_block_depth = depth;
            }
        } else if (take(import_counts_add(still_to_make({block}), rec.whole))) {
            make_whole(block);
            object_t *copy = object_clone(block);
            place(copy, ins);
            results.push_back(copy);
        }
    }
    insert_scale = point3_t{1.0f, 1.0f, 1.0f};
    angle_start = 0.0f;
}

void dxf_reader::add_text()
{
    debugf("TEXT %f %f scale %f %s \n", p[0].x, p[0].y, radius, text.c_str());
    object_t *t = create_text(text.c_str());
    if (!t) {
        printf("DXF import: failed to create text - check that .zv font file is installed\n");
        return;
    }
    // A text's glyphs are known once it is set.
    if (!take(own_counts(t))) {
        object_free(t);
        return;
    }
    point3_t size = {radius, radius, radius};
    scale_object_point(t, &size);
    point3_t at = {p[0].x, p[0].y, 0.0f};
    translate_object(t, &at);
    add_child(t);
}

// The gathered points become one open line running from the last point to
// the first; a line longer than a surface can hold continues in further
// surfaces that share their end points.
void dxf_reader::flush_polyline()
{
    if (polyline.size() == 1)
        skipped_shapes++;
    if (polyline.size() >= 2) {
        debugf("adding a line with %d points\n", (int)polyline.size());
        size_t n = polyline.size();
        long long runs = (long long)((n - 2) / (MAX_LINE_CORNERS - 1) + 1);
        if (!take(import_counts{0, (long long)n, runs, (long long)n + runs - 1})) {
            polyline.clear();
            return;
        }
        int col = material();
        std::vector<vertex_t *> made(n);
        for (size_t i = 0; i < n; i++) {
            made[i] = object_add_new_vertex_head(current, &polyline[i]);
            maps[current].add_head(made[i]);
        }
        // Runs of corners over made[first .. last], from the end backwards.
        for (size_t last = n - 1; last > 0;) {
            size_t first = last >= MAX_LINE_CORNERS - 1 ? last - (MAX_LINE_CORNERS - 1) : 0;
            surface_t *s = new_surface();
            for (size_t i = first; i <= last; i++)
                surface_add_vertex_head(s, made[i], 0.0f, 0.0f);
            surface_set_type(s, SURFACE_LINE);
            surface_set_col(s, col);
            object_add_surface_head(current, s);
            last = first;
        }
        debugf("line done\n");
    }
    polyline.clear();
    sequence_end = false;
}

void dxf_reader::layer_value(const std::string &name)
{
    if (name != previous_layer || sequence_end)
        flush_polyline();
    previous_layer = name;
}

void dxf_reader::complete_entity()
{
    if (line_pending)
        add_line();
    if (vertex_pending)
        polyline.push_back(p[0]);
    if (circle_pending)
        add_circle();
    if (arc_pending)
        add_arc();
    if (face_pending)
        add_face();
    if (insert_pending)
        add_insert();
    if (text_pending)
        add_text();
    line_pending = vertex_pending = circle_pending = arc_pending = face_pending = insert_pending =
        text_pending = false;
}

// The open block joins the templates; an insertion can find it from now on.
void dxf_reader::close_block()
{
    flush_polyline();
    blocks.push_back(current);
    block_record &rec = block_records[current];
    rec.depth = open_block_depth;
    rec.own = own_counts(current);
    rec.inserted = open_block_inserted;
    rec.whole = import_counts_add(rec.own, rec.inserted);
    rec.inserts.swap(open_block_inserts);
    rec.made_whole = rec.inserts.empty();
    open_block_inserted = import_counts();
    open_block_inserts.clear();
    if (current->name)
        block_named[current->name] = current;
    in_block = false;
    open_block_depth = 0;
    current = main_object;
}

void dxf_reader::start_entity(const std::string &type)
{
    debugf("entity type %s\n", type.c_str());
    entity = type;
    if (type == "LINE") {
        line_pending = true;
    } else if (type == "VERTEX") {
        vertex_pending = true;
    } else if (type == "CIRCLE") {
        circle_pending = true;
    } else if (type == "ARC") {
        arc_pending = true;
    } else if (type == "3DFACE" || type == "UCS") {
        face_pending = true;
        fourth = false;
    } else if (type == "SEQEND") {
        sequence_end = true;
    }
    if (type == "BLOCK") {
        // A block left open by a missing ENDBLK is closed by the next one.
        if (in_block)
            close_block();
        flush_polyline();
        if (!take(import_counts{1, 0, 0, 0}))
            return;
        current = new_object(OBJECT_POLY);
        in_block = true;
    } else if (type == "ENDBLK") {
        if (in_block)
            close_block();
    } else if (type == "INSERT") {
        insert_pending = true;
    } else if (type == "TEXT") {
        text_pending = true;
    }
}

// Why the line the reader wanted (the next one) is not there.
std::string dxf_reader::missing_line() const
{
    const std::string at = " (line " + std::to_string(line + 1) + ")";
    if (in.line_refused())
        return in.line_refusal() + at;
    if (in.failed())
        return "the file could not be read to its end" + at;
    if (line == 0)
        return "the file is empty";
    return "the file ends before its EOF entity" + at;
}

bool dxf_reader::only_blanks_left()
{
    for (int c; (c = in.get()) >= 0;)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
}

bool dxf_reader::read_pair(int *code)
{
    bool have_line = in.read_line(code_line);
    if (!have_line || !text_to_int(code_line, code)) {
        printf("error reading code at line %ld\n", line + 1);
        // Blank lines at the very end are no group code, but the file is
        // cut short rather than foreign.
        if (!have_line || (line > 0 && text_trim(code_line).empty() && only_blanks_left()))
            broken = missing_line();
        else if (line > 0)
            broken = "line " + std::to_string(line + 1) + " is not a group code";
        else if (code_line.compare(0, 18, "AutoCAD Binary DXF") == 0)
            broken = "it is a binary DXF file, and only text DXF files are read";
        else
            broken = "it is not a DXF file: its first line is not a group code";
        return false;
    }
    line++;
    if (!in.read_line(value)) {
        printf("error reading value at line %ld\n", line + 1);
        broken = missing_line();
        return false;
    }
    line++;
    return true;
}

void dxf_reader::handle(int code)
{
    switch (kind_of_code(code)) {
    case VALUE_NONE:
        printf("Unknown code: %d\n", code);
        return;
    case VALUE_TEXT:
        text_slot = text_first_word(value);
        break;
    case VALUE_NUMBER:
        number = c_strtof(value.c_str(), nullptr);
        break;
    case VALUE_COLOUR:
        current_colour = lead_int(value);
        return;
    case VALUE_INTEGER:
        return;
    }
    switch (code) {
    case 0:
        if (in.size() > 0) {
            float fraction = (float)in.position() / (float)in.size();
            if (fraction - progress_shown > 0.1f) {
                set_progress_bar((int)(fraction * 100.0f));
                progress_shown = fraction;
            }
        }
        complete_entity();
        start_entity(text_slot);
        break;
    case 1:
        text = text_slot;
        break;
    case 2:
        if (insert_pending)
            insert_name = text_slot;
        else if (in_block && entity == "BLOCK")
            object_set_name(current, text_slot.c_str());
        layer_value(text_slot);
        break;
    case 8:
        layer_value(text_slot);
        break;
    case 10: p[0].x = number; break;
    case 20: p[0].y = number; break;
    case 30: p[0].z = number; break;
    case 11: p[1].x = number; break;
    case 21: p[1].y = number; break;
    case 31: p[1].z = number; break;
    case 12: p[2].x = number; break;
    case 22: p[2].y = number; break;
    case 32: p[2].z = number; break;
    case 13: p[3].x = number; fourth = true; break;
    case 23: p[3].y = number; fourth = true; break;
    case 33: p[3].z = number; fourth = true; break;
    case 40: radius = number; break;
    case 41: insert_scale.x = number; break;
    case 42: insert_scale.y = number; break;
    case 43: insert_scale.z = number; break;
    case 50: angle_start = number; break;
    case 51: angle_end = number; break;
    case 999:
        fprintf(stderr, "Comment: %s\n", text_slot.c_str());
        break;
    default:
        break;
    }
}

void dxf_reader::free_all()
{
    for (object_t *o : results)
        object_free(o);
    for (object_t *o : blocks)
        object_free(o);
    if (in_block && current && current != main_object)
        object_free(current);
    if (main_object)
        object_free(main_object);
    results.clear();
    blocks.clear();
    main_object = current = nullptr;
}

}  // namespace

int dxf_group_value(int colour)
{
    if (colour < 0 && colour >= -255)
        colour = -colour;
    if (colour < 0 || colour > 255)
        colour = 7;
    return dxf_colours[colour];
}

int dxf_current_colour() { return current_colour; }

object_t *load_dxf_file(const char *file)
{
    import_budget_scope budget(file);
    dxf_reader r;
    debugf("opengin dxf file\n");
    if (!r.in.open(file)) {
        report_import_failure("DXF", file, r.in.error());
        return nullptr;
    }
    // A group code or value is a short line: a file with a line of a
    // megabyte is not a drawing, and is refused after that much.
    r.in.set_line_limit(1 << 20);
    object_t *container = new_object(OBJECT_WORLD);
    display_message("Loading DXF file...");
    set_progress_bar(0);
    r.main_object = new_object(OBJECT_POLY);
    r.current = r.main_object;

    bool ended = false;
    while (!ended && !r.refused) {
        int code = 0;
        if (!r.read_pair(&code)) {
            fprintf(stderr, "failed to load dxf file\n");
            set_progress_bar(0);
            report_import_failure("DXF", file, r.broken);
            r.free_all();
            object_free(container);
            return nullptr;
        }
        r.handle(code);
        if (code == 0 && r.text_slot == "EOF")
            ended = true;
    }
    set_progress_bar(0);
    // Points of a polyline whose SEQEND was the last entity, and a block
    // the file never closed, are kept like the rest.
    if (!r.refused) {
        r.flush_polyline();
        if (r.in_block)
            r.close_block();
    }
    // The main object counts when it holds geometry of its own or circles,
    // arcs and text made outside blocks; without it or an insertion the
    // blocks are the model.
    bool blocks_alone = !r.refused && r.results.empty() && !r.main_object->vertices && !r.main_object->kids;
    if (r.refused || (blocks_alone && !r.make_blocks_whole())) {
        report_import_failure("DXF", file,
                              import_budget_refused() ? "it asks for more than an import may use"
                                                      : "it asks for too many copies of its blocks");
        r.free_all();
        object_free(container);
        return nullptr;
    }
    debugf("finished loading dxf\n");
    if (r.skipped_shapes)
        printf("DXF import: %d lines, faces or polylines without length or area were left out\n",
               r.skipped_shapes);
    if (r.skipped_round)
        printf("DXF import: %d circles or arcs without a finite radius and angles, or with more segments than a "
               "surface holds, were left out\n",
               r.skipped_round);

    if (r.main_object->vertices || r.main_object->kids)
        r.results.push_back(r.main_object);
    else
        object_free(r.main_object);
    r.main_object = nullptr;

    std::vector<object_t *> &made = r.results.empty() ? r.blocks : r.results;
    display_message("Calculating normals...");
    set_progress_bar(0);
    size_t n = made.size();
    listitem *container_tail = nullptr;
    for (size_t i = 0; i < n; i++) {
        set_progress_bar((int)((i + 1) * 100 / n));
        object_calc_normals_force(made[i]);
        object_add_child_tail(container, made[i], &container_tail);
    }
    if (!r.results.empty()) {
        for (object_t *o : r.blocks)
            object_free(o);
    } else {
        debugf("aoblist is null - adding template obs\n");
    }
    r.results.clear();
    r.blocks.clear();
    display_message("Done");
    set_progress_bar(0);
    debugf("finished DXF\n");
    return container;
}

object_t *zv_import_dxf(char *file) { return load_dxf_file(file); }
