// The VRML 1.0 node description database: the standard VRML 1.0 nodes and
// the four Dive extension nodes, each with its fields, their enumeration
// lists and default texts.
#include "formats/vrml1/wrl_internal.h"

// A name's position in this table is its field type number: type_number returns that position, and
// WRL_UNKNOWN_TYPE, the table's size, stands for any name not listed.
const char *const wrl_field_type_names[WRL_UNKNOWN_TYPE] = {
    "SFBitMask", "SFBool",   "SFColor", "SFEnum",  "SFFloat",  "SFImage", "SFLong",  "SFMatrix", "SFRotation",
    "SFString",  "SFVec2f",  "SFVec3f", "MFColor", "MFFloat",  "MFLong",  "MFString", "MFVec2f", "MFVec3f",
};

namespace {

// One field of a standard node as text; a null enums or default_text leaves has_enums or
// has_default unset in the built description.
struct field_row {
    const char *type, *name, *enums, *default_text;
};
// The kind is copied unchanged into the description: the rows below give 0 to the grouping nodes,
// 3 to the four Dive nodes and 1 to the rest.
struct node_row {
    const char *name;
    int kind;
    std::vector<field_row> fields;
};

// Shared by MaterialBinding and NormalBinding; each copy is split into its own word list when the
// database is built.
const char *const BINDINGS =
    "DEFAULT OVERALL PER_PART PER_PART_INDEXED PER_FACE PER_FACE_INDEXED PER_VERTEX PER_VERTEX_INDEXED";

// Copied whole into both the IndexedFaceSet and IndexedLineSet rows, so the two describe the same
// four fields.
const std::vector<field_row> INDEXED_FIELDS = {
    {"MFLong", "coordIndex", nullptr, "0 "},
    {"MFLong", "materialIndex", nullptr, "-1 "},
    {"MFLong", "normalIndex", nullptr, "-1 "},
    {"MFLong", "textureCoordIndex", nullptr, "-1 "},
};

// The table is built on the first call only, as a function-local static, and every call returns
// that one vector by reference.
const std::vector<node_row> &standard_rows()
{
    // Each type text must be a name in wrl_field_type_names, or its field gets WRL_UNKNOWN_TYPE.
    // Default texts end in a space, and "[ ] " stands for an empty list. The ShapeHints enum
    // fields have no word lists, so they get no has_enums.
    static const std::vector<node_row> rows = {
        {"AsciiText", 1,
         {{"MFString", "string", nullptr, "\"\" "},
          {"SFFloat", "spacing", nullptr, "1 "},
          {"SFEnum", "justification", "LEFT CENTER RIGHT", "LEFT "},
          {"MFFloat", "width", nullptr, "0 "}}},
        {"Cone", 1,
         {{"SFBitMask", "parts", "SIDES BOTTOM ALL", "ALL "},
          {"SFFloat", "bottomRadius", nullptr, "1 "},
          {"SFFloat", "height", nullptr, "2 "}}},
        {"Coordinate3", 1, {{"MFVec3f", "point", nullptr, "0 0 0 "}}},
        {"Cube", 1,
         {{"SFFloat", "width", nullptr, "2 "},
          {"SFFloat", "height", nullptr, "2 "},
          {"SFFloat", "depth", nullptr, "2 "}}},
        {"Cylinder", 1,
         {{"SFBitMask", "parts", "SIDES TOP BOTTOM ALL", "ALL "},
          {"SFFloat", "radius", nullptr, "1 "},
          {"SFFloat", "height", nullptr, "2 "}}},
        {"DirectionalLight", 1,
         {{"SFBool", "on", nullptr, "TRUE "},
          {"SFFloat", "intensity", nullptr, "1 "},
          {"SFColor", "color", nullptr, "1 1 1 "},
          {"SFVec3f", "direction", nullptr, "0 0 -1 "}}},
        {"FontStyle", 1,
         {{"SFFloat", "size", nullptr, "10 "},
          {"SFEnum", "family", "SERIF SANS TYPEWRITER", "SERIF "},
          {"SFBitMask", "style", "NONE BOLD ITALIC", "NONE "}}},
        {"Group", 0, {}},
        {"IndexedFaceSet", 1, INDEXED_FIELDS},
        {"IndexedLineSet", 1, INDEXED_FIELDS},
        {"Info", 1, {{"SFString", "string", nullptr, "\"<Undefined Info>\" "}}},
        {"LOD", 0, {{"MFFloat", "range", nullptr, "[ ] "}, {"SFVec3f", "center", nullptr, "0 0 0 "}}},
        {"Material", 1,
         {{"MFColor", "ambientColor", nullptr, "0.2 0.2 0.2 "},
          {"MFColor", "diffuseColor", nullptr, "0.8 0.8 0.8 "},
          {"MFColor", "specularColor", nullptr, "0 0 0 "},
          {"MFColor", "emissiveColor", nullptr, "0 0 0 "},
          {"MFFloat", "shininess", nullptr, "0.2 "},
          {"MFFloat", "transparency", nullptr, "0 "}}},
        {"MaterialBinding", 1, {{"SFEnum", "value", BINDINGS, "OVERALL "}}},
        {"MatrixTransform", 1, {{"SFMatrix", "matrix", nullptr, "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 "}}},
        {"Normal", 1, {{"MFVec3f", "vector", nullptr, "[ ] "}}},
        {"NormalBinding", 1, {{"SFEnum", "value", BINDINGS, "DEFAULT "}}},
        {"OrthographicCamera", 1,
         {{"SFVec3f", "position", nullptr, "0 0 1 "},
          {"SFRotation", "orientation", nullptr, "0 0 1 0 "},
          {"SFFloat", "focalDistance", nullptr, "5 "},
          {"SFFloat", "height", nullptr, "2 "},
          {"SFFloat", "nearDistance", nullptr, "1 "},
          {"SFFloat", "farDistance", nullptr, "10 "}}},
        {"PerspectiveCamera", 1,
         {{"SFVec3f", "position", nullptr, "0 0 1 "},
          {"SFRotation", "orientation", nullptr, "0 0 1 0 "},
          {"SFFloat", "focalDistance", nullptr, "5 "},
          {"SFFloat", "heightAngle", nullptr, "0.785398 "},
          {"SFFloat", "nearDistance", nullptr, "1 "},
          {"SFFloat", "farDistance", nullptr, "10 "}}},
        {"PointLight", 1,
         {{"SFBool", "on", nullptr, "TRUE "},
          {"SFFloat", "intensity", nullptr, "1 "},
          {"SFColor", "color", nullptr, "1 1 1 "},
          {"SFVec3f", "location", nullptr, "0 0 1 "}}},
        {"PointSet", 1, {{"SFLong", "startIndex", nullptr, "0 "}, {"SFLong", "numPoints", nullptr, "-1 "}}},
        {"Rotation", 1, {{"SFRotation", "rotation", nullptr, "0 0 1 0 "}}},
        {"Scale", 1, {{"SFVec3f", "scaleFactor", nullptr, "1 1 1 "}}},
        {"Separator", 0, {{"SFEnum", "renderCulling", "ON OFF AUTO", "AUTO "}}},
        {"ShapeHints", 1,
         {{"SFEnum", "vertexOrdering", nullptr, "COUNTERCLOCKWISE "},
          {"SFEnum", "shapeType", nullptr, "SOLID "},
          {"SFEnum", "faceType", nullptr, "CONVEX "},
          {"SFFloat", "creaseAngle", nullptr, "0 "}}},
        {"Sphere", 1, {{"SFFloat", "radius", nullptr, "1 "}}},
        {"SpotLight", 1,
         {{"SFBool", "on", nullptr, "TRUE "},
          {"SFFloat", "intensity", nullptr, "1 "},
          {"SFColor", "color", nullptr, "1 1 1 "},
          {"SFVec3f", "location", nullptr, "0 0 1 "},
          {"SFVec3f", "direction", nullptr, "0 0 -1 "},
          {"SFFloat", "dropOffRate", nullptr, "0 "},
          {"SFFloat", "cutOffAngle", nullptr, "0.785398 "}}},
        {"Switch", 0, {{"SFLong", "whichChild", nullptr, "-1 "}}},
        {"Texture2", 1,
         {{"SFString", "filename", nullptr, "\"\" "},
          {"SFImage", "image", nullptr, "0 0 0 "},
          {"SFEnum", "wrapS", "REPEAT CLAMP", "REPEAT "},
          {"SFEnum", "wrapT", "REPEAT CLAMP", "REPEAT "}}},
        {"Texture2Transform", 1,
         {{"SFVec2f", "translation", nullptr, "0 0 "},
          {"SFFloat", "rotation", nullptr, "0 "},
          {"SFVec2f", "scaleFactor", nullptr, "1 1 "},
          {"SFVec2f", "center", nullptr, "0 0 "}}},
        {"TextureCoordinate2", 1, {{"MFVec2f", "point", nullptr, "0 0 "}}},
        {"Transform", 1,
         {{"SFVec3f", "translation", nullptr, "0 0 0 "},
          {"SFRotation", "rotation", nullptr, "0 0 1 0 "},
          {"SFVec3f", "scaleFactor", nullptr, "1 1 1 "},
          {"SFRotation", "scaleOrientation", nullptr, "0 0 1 0 "},
          {"SFVec3f", "center", nullptr, "0 0 0 "}}},
        {"TransformSeparator", 0, {}},
        {"Translation", 1, {{"SFVec3f", "translation", nullptr, "0 0 0 "}}},
        {"WWWAnchor", 0,
         {{"SFString", "name", nullptr, "\"\" "},
          {"SFString", "description", nullptr, "\"\" "},
          {"SFEnum", "map", "NONE POINT", "NONE "}}},
        {"WWWInline", 1,
         {{"SFString", "name", nullptr, "\"\" "},
          {"SFVec3f", "bboxSize", nullptr, "0 0 0 "},
          {"SFVec3f", "bboxCenter", nullptr, "0 0 0 "}}},
        {"DiveScript", 3, {{"SFString", "filename", nullptr, "\"\" "}, {"SFString", "inline", nullptr, "\"\" "}}},
        {"DiveProperty", 3,
         {{"SFString", "name", nullptr, "\"\" "},
          {"SFEnum", "type", "INT FLOAT STRING POINT_T OBJID_T MAT_T", "STRING "},
          {"SFString", "value", nullptr, "\"\" "}}},
        {"DiveDirectionalVelocity", 3, {{"SFVec3f", "velocity", nullptr, "0 0 0 "}}},
        {"DiveAngularVelocity", 3, {{"SFVec3f", "velocity", nullptr, "0 0 0 "}}},
    };
    return rows;
}

}  // namespace

// A linear, case-sensitive search of the type name table; for example "MFVec3f" gives its
// position, 17, and an unlisted name gives WRL_UNKNOWN_TYPE.
int type_number(const std::string &name)
{
    for (int i = 0; i < WRL_UNKNOWN_TYPE; i++)
        if (name == wrl_field_type_names[i])
            return i;
    return WRL_UNKNOWN_TYPE;
}

// Splits on single spaces alone: runs of spaces and leading or trailing spaces give no empty
// words, so "ON OFF AUTO" gives three words and an empty text gives none.
static std::vector<std::string> split_words(const char *text)
{
    std::vector<std::string> out;
    std::string w;
    // The loop reads the terminating NUL as one more separator, so the last word is pushed before
    // it stops.
    for (const char *p = text;; p++) {
        if (*p == ' ' || *p == '\0') {
            if (!w.empty())
                out.push_back(w);
            w.clear();
            if (*p == '\0')
                break;
        } else {
            w += *p;
        }
    }
    return out;
}

// Null until wrl_standard_db first asks for it; nothing in this file frees it.
static wrl_desc_db *standard_db = nullptr;

// Descriptions are appended in row order, and wrl_desc_find returns the first one whose name
// matches, so that order decides between rows sharing a name.
static void wrl_desc_init_standard()
{
    standard_db = new wrl_desc_db;
    for (const node_row &row : standard_rows()) {
        wrl_node_desc *d = new wrl_node_desc;
        d->type_name = row.name;
        d->kind = row.kind;
        for (const field_row &f : row.fields) {
            wrl_field_desc fd;
            // Resolved once here, so later readers compare the number and not the text.
            fd.type = type_number(f.type);
            fd.name = f.name;
            if (f.enums) {
                fd.has_enums = true;
                fd.enums = split_words(f.enums);
            }
            if (f.default_text) {
                fd.has_default = true;
                fd.default_text = f.default_text;
            }
            d->fields.push_back(fd);
        }
        standard_db->descs.push_back(d);
    }
}

// Accepts null. It deletes the defaults it holds and the description itself, and the field
// descriptions go with it as members.
void wrl_desc_free(wrl_node_desc *d)
{
    if (!d)
        return;
    delete d->defaults;
    delete d;
}

// Same type name, same number of fields, and each field of one has a field
// of the same type and name in the other.
bool wrl_desc_equal(const wrl_node_desc *a, const wrl_node_desc *b)
{
    // The cheap checks run first: a different type name or field count can never pass the field
    // comparison below.
    if (a->type_name != b->type_name || a->fields.size() != b->fields.size())
        return false;
    // True when every field of x has a field in y with the same type and name; the order of the
    // fields does not matter.
    auto covered = [](const wrl_node_desc *x, const wrl_node_desc *y) {
        for (const wrl_field_desc &f : x->fields) {
            bool found = false;
            for (const wrl_field_desc &g : y->fields)
                if (f.type == g.type && f.name == g.name)
                    found = true;
            if (!found)
                return false;
        }
        return true;
    };
    // Checking only one way would pass duplicates: a with fields {p, p} and b with {p, q} have the
    // same count, and every field of a is found in b, but q is not found in a, so the second call
    // fails.
    return covered(a, b) && covered(b, a);
}

// The first call builds the standard database; later calls return the same one.
wrl_desc_db *wrl_standard_db()
{
    if (!standard_db)
        wrl_desc_init_standard();
    return standard_db;
}

// Compares the whole name, case-sensitively, in the database's order and returns the first match,
// or null when no description has that name.
const wrl_node_desc *wrl_desc_find(const wrl_desc_db *db, const std::string &type_name)
{
    for (const wrl_node_desc *d : db->descs)
        if (d->type_name == type_name)
            return d;
    return nullptr;
}
