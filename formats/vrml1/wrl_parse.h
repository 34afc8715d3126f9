// The VRML 1.0 parser: reads a VRML 1.0 (or Inventor 2.1) ASCII file into a
// tree of parsed nodes, each carrying every field of its node type with the
// file's values over the defaults. It knows nothing of the model.
#pragma once

#include <string>
#include <vector>

// Field types; the number is the index in wrl_field_type_names.
enum {
    WRL_SFBITMASK = 0,
    WRL_SFBOOL,
    WRL_SFCOLOR,
    WRL_SFENUM,
    WRL_SFFLOAT,
    WRL_SFIMAGE,
    WRL_SFLONG,
    WRL_SFMATRIX,
    WRL_SFROTATION,
    WRL_SFSTRING,
    WRL_SFVEC2F,
    WRL_SFVEC3F,
    WRL_MFCOLOR,
    WRL_MFFLOAT,
    WRL_MFLONG,
    WRL_MFSTRING,
    WRL_MFVEC2F,
    WRL_MFVEC3F,
    WRL_UNKNOWN_TYPE,
};
extern const char *const wrl_field_type_names[WRL_UNKNOWN_TYPE];

// Node kind bits.
enum {
    WRL_TERMINATOR = 1,    // the node holds no child nodes
    WRL_NOT_STANDARD = 2,  // not a standard VRML 1.0 node
};

// Files nesting deeper are refused: every walk of the tree is recursive.
enum { WRL_MAX_DEPTH = 1000 };

struct Col3_t {
    float r, g, b;
};

struct wrl_field_desc {
    int type;
    std::string name;
    bool has_enums = false;
    std::vector<std::string> enums;  // the allowed words
    bool has_default = false;
    std::string default_text;
};

struct wrl_field;

struct wrl_node_desc {
    std::string type_name;
    int kind = 0;
    std::vector<wrl_field_desc> fields;
    // The fields parsed from the default texts, made on first use.
    std::vector<wrl_field> *defaults = nullptr;
};

struct wrl_desc_db {
    std::vector<wrl_node_desc *> descs;  // looked up in order, first match
};

// One field value. Numbers sit in flat arrays: an SFColor or SFVec3f is
// three floats, an SFRotation four (axis, angle), an SFMatrix sixteen, an
// MF array its elements one after another; SFBool, SFLong and MFLong are
// longs, and an SFImage keeps width, height and components there with its
// pixels beside. SFEnum, SFString, SFBitMask and MFString are words.
struct wrl_field {
    std::string name;
    int type = WRL_UNKNOWN_TYPE;
    const std::vector<std::string> *enums = nullptr;  // the description's, or none
    std::vector<float> floats;
    std::vector<int> longs;
    std::vector<std::string> words;
    std::vector<unsigned char> pixels;
};

// Floats per element of a float-valued type (0 for the others).
int wrl_float_stride(int type);
// Values of a field: elements of an MF field, the words of a bit mask, one
// for the other single-value types that hold a value.
int wrl_field_count(const wrl_field *field);

struct wrl_node {
    std::string def_name;  // empty: none
    std::string type_name;
    std::vector<wrl_field> fields;  // in the order of the description
    std::vector<wrl_node *> children;  // owned, in file order
    wrl_node *parent = nullptr;
    int index_in_parent = 0;
    long long weight = 1;  // of the subtree: its nodes and values, for the USE budget
};

// The root node of the file, or null. A file whose heading is neither VRML
// 1.0 nor Inventor 2.1 (a VRML 2.0 file too) is read as VRML 1.0 after a
// warning. A file whose USEs would copy without bound or that nests deeper
// than WRL_MAX_DEPTH is refused.
wrl_node *wrl_parse_file(const char *path);
// Why the last wrl_parse_file gave no tree.
enum {
    WRL_FAIL_NONE = 0,
    WRL_FAIL_OTHER,     // unreadable, empty, or no top node
    WRL_FAIL_REFUSED,   // USE copies beyond the budget, or nesting too deep
};
int wrl_last_failure();
// The parser's last message of the last wrl_parse_file (the reason a failed
// parse gave up), or "".
const char *wrl_last_problem();
// Its first message: in a file that parsed, the first thing the parser could
// not read as written (values without their commas, say), or "".
const char *wrl_first_problem();

// Frees the names, values and, recursively, the children; the node record
// too when flag is non-zero.
void wrl_node_free(wrl_node *node, int flag);
wrl_field *wrl_node_find_field(wrl_node *node, const char *name);
const wrl_field *wrl_node_find_field(const wrl_node *node, const char *name);
// The entry of the null-terminated names that the node's type equals; else
// the entry that equals the first value of an MFString field isA found in
// names; else null.
const char *wrl_node_types(const wrl_node *node, const char *const *names);
const char *wrl_node_type(const wrl_node *node, const char *name);
// The nearest preceding sibling of that type, else the same search from the
// parent upwards; children of siblings are never searched.
wrl_node *wrl_find_previous_node(wrl_node *node, const char *type);
// Appends child to parent's children.
void wrl_node_add_child(wrl_node *parent, wrl_node *child);
// A new node of a standard type with its default values, or null.
wrl_node *wrl_node_new_standard(const char *type_name);

// What a parse keeps between characters; internal to the parser, visible
// for its tests and for the value parsers below.
struct wrl_parse_ctx;
// A context reading from a string, as the parser reads default texts.
wrl_parse_ctx *wrl_ctx_new_string(const char *text);
void wrl_ctx_free(wrl_parse_ctx *ctx);
int wrl_float_parse(float *out, wrl_parse_ctx *ctx, const char *separators);
int wrl_long_parsex(int *out, wrl_parse_ctx *ctx, const char *separators);
int wrl_point_parse(float *out, wrl_parse_ctx *ctx, const char *separators);
int wrl_pt2d_parse(float *out, wrl_parse_ctx *ctx, const char *separators);
int wrl_rgbtriplet_parse(Col3_t *out, wrl_parse_ctx *ctx, const char *separators);

// The standard node descriptions, built on first use and kept for the run.
wrl_desc_db *wrl_standard_db();
const wrl_node_desc *wrl_desc_find(const wrl_desc_db *db, const std::string &type_name);
