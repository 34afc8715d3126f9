// The undo framework: the lists, their limit and labels, aborts, undo off,
// and the shared records (whole model, vertex positions, added objects).
#include <cstring>
#include <functional>
#include <sstream>
#include <unordered_map>

#include "core/geometry.h"
#include "core/hierarchy.h"
#include "core/lights.h"
#include "core/object.h"
#include "core/object_ids.h"
#include "core/props.h"
#include "core/surface.h"
#include "core/undo_records.h"
#include "core/vertex.h"
#include "core/world.h"
#include "support/undo_world.h"

namespace {

// Shared log of what happens to Probe records, in order; UndoTest::SetUp clears it so that each
// test compares only its own events.
std::vector<std::string> events;

// A record that logs what happens to it.
class Probe : public Undoable {
public:
    // The flags choose how the probe behaves: abort_at_birth aborts before add_undoable receives
    // it, abort_on_execute aborts from inside execute, and barrier sets further_undos to 0 so that
    // older undos are cleared.
    explicit Probe(std::string tag, bool abort_at_birth = false, bool abort_on_execute = false,
                   bool barrier = false)
        : tag(std::move(tag)), abort_on_execute(abort_on_execute)
    {
        if (abort_at_birth)
            abort();
        if (barrier)
            further_undos = 0;
    }
    // Logging the destruction shows when the lists release a record, for instance when the limit
    // drops the oldest one or a new record empties the redo list.
    ~Probe() override { events.push_back("destroy " + tag); }
    void execute() override
    {
        events.push_back("execute " + tag);
        // The abort comes after the log entry, so a test can count that the refused record was
        // executed once before it was dropped.
        if (abort_on_execute)
            abort();
    }
    void undo() override { events.push_back("undo " + tag); }

    std::string tag;
    bool abort_on_execute;
};

// The label and the tag are the same string, so names_of and the events can be matched against one
// name.
void record(const std::string &tag) { add_undoable(tag.c_str(), new Probe(tag)); }

using Names = std::vector<std::string>;

class UndoTest : public UndoWorldTest {
protected:
    void SetUp() override
    {
        UndoWorldTest::SetUp();
        // events lives at namespace scope and outlives each test, so without this the entries of
        // an earlier test would show up here.
        events.clear();
    }
};

}  // namespace

// ---- the lists ----

TEST_F(UndoTest, TheLimitKeepsTheNewestRecords)
{
    // With a limit of 2, recording c makes three records, so the oldest, a, is destroyed. The
    // events end with "destroy a", and the list reads c, b, newest first.
    prefs.undo_levels2 = 2;
    record("a");
    record("b");
    record("c");
    EXPECT_EQ(names_of(undo_records()), (Names{"c", "b"}));
    EXPECT_EQ(undo_count, 2);
    EXPECT_EQ(events, (Names{"execute a", "execute b", "execute c", "destroy a"}));
    // Labels reach the interface through hooks; the redo label is an empty text because nothing
    // has been undone yet.
    EXPECT_EQ(last_text("set_undo_string"), "c");
    EXPECT_EQ(last_text("set_redo_string"), "");
}

TEST_F(UndoTest, ALoweredLimitIsHonouredByTheNextRecord)
{
    // The default limit of 500 keeps all four records. Lowering it to 2 only takes effect at the
    // next add, which trims the five records to e and d.
    for (const char *tag : {"a", "b", "c", "d"})
        record(tag);
    prefs.undo_levels2 = 2;
    record("e");
    EXPECT_EQ(names_of(undo_records()), (Names{"e", "d"}));
    EXPECT_EQ(undo_count, 2);
}

TEST_F(UndoTest, UndoAndRedoMoveRecordsBetweenTheListsWithTheirLabels)
{
    record("a");
    record("b");
    headless_clear();
    // Undo moves the newest record to the redo list, reports it with two status messages, sends
    // both labels and asks the interface to sync exactly once.
    UNDO();
    EXPECT_EQ(names_of(undo_records()), (Names{"a"}));
    EXPECT_EQ(names_of(redo_records()), (Names{"b"}));
    EXPECT_EQ(undo_count, 1);
    // The current record is expected to be the head of the undo list.
    EXPECT_EQ(current_undo_record(), undo_records()->data);
    EXPECT_EQ(texts_of("display_message"), (Names{"undoing b...", "undo b done"}));
    EXPECT_EQ(last_text("set_undo_string"), "a");
    EXPECT_EQ(last_text("set_redo_string"), "b");
    EXPECT_EQ(headless_calls_named("sync_ui").size(), 1u);

    headless_clear();
    REDO();
    EXPECT_EQ(names_of(undo_records()), (Names{"b", "a"}));
    // After the redo the redo list is empty again, so its label goes back to an empty text.
    EXPECT_EQ(redo_records(), nullptr);
    EXPECT_EQ(undo_count, 2);
    EXPECT_EQ(texts_of("display_message"), (Names{"redoing b...", "redo b done"}));
    EXPECT_EQ(last_text("set_undo_string"), "b");
    EXPECT_EQ(last_text("set_redo_string"), "");
    // The base redo runs execute again.
    EXPECT_EQ(events, (Names{"execute a", "execute b", "undo b", "execute b"}));
}

TEST_F(UndoTest, ANewRecordDestroysTheUndoneOnes)
{
    record("a");
    record("b");
    // After both undos the undo list is empty and the redo list reads a, b, with the most recently
    // undone record first.
    UNDO();
    UNDO();
    record("c");
    EXPECT_EQ(redo_records(), nullptr);
    EXPECT_EQ(names_of(undo_records()), (Names{"c"}));
    // Executed first, then the undone records go, most recently undone first.
    EXPECT_EQ(Names(events.end() - 3, events.end()), (Names{"execute c", "destroy a", "destroy b"}));
}

TEST_F(UndoTest, EmptyListsAnswerOnTheStatusLine)
{
    // With both lists empty neither call runs a record; each one only writes a status message.
    UNDO();
    REDO();
    EXPECT_EQ(texts_of("display_message"), (Names{"nothing to undo.", "nothing to redo."}));
}

TEST_F(UndoTest, ARecordAbortedInItsConstructorIsNeverRun)
{
    record("a");
    UNDO();
    headless_clear();
    // This probe aborts in its constructor, so add_undoable destroys it without executing it;
    // after a's undo the only event is the destruction of x.
    add_undoable("x", new Probe("x", true));
    EXPECT_EQ(events, (Names{"execute a", "undo a", "destroy x"}));
    // Nothing recorded, so the history stands, the redo list included.
    EXPECT_EQ(names_of(redo_records()), (Names{"a"}));
    // The count is 0 because a was undone and x was never counted.
    EXPECT_EQ(undo_count, 0);
    // The interface is still synced once, but no undo label is sent.
    EXPECT_EQ(headless_calls_named("sync_ui").size(), 1u);
    EXPECT_TRUE(headless_calls_named("set_undo_string").empty());
}

TEST_F(UndoTest, ARecordAbortedInExecutionIsNotRecorded)
{
    record("a");
    record("b");
    UNDO();
    headless_clear();
    add_undoable("x", new Probe("x", false, true));
    EXPECT_EQ(events.back(), "destroy x");
    // Exactly one execute shows that the refused record ran once and was not retried.
    EXPECT_EQ(std::count(events.begin(), events.end(), "execute x"), 1);
    // The refused x leaves both lists as they were after undoing b.
    EXPECT_EQ(names_of(undo_records()), (Names{"a"}));
    EXPECT_EQ(names_of(redo_records()), (Names{"b"}));
    EXPECT_EQ(headless_calls_named("sync_ui").size(), 1u);
}

TEST_F(UndoTest, AChangeWithUndoOffEndsTheHistory)
{
    record("a");
    record("b");
    UNDO();
    // A limit of 0 turns undo off. c is executed and destroyed at once, and then the whole history
    // goes: a from the undo list, then b from the redo list.
    prefs.undo_levels2 = 0;
    record("c");
    EXPECT_EQ(events, (Names{"execute a", "execute b", "undo b", "execute c", "destroy c", "destroy a",
                             "destroy b"}));
    UNDO();  // off: does nothing at all
    REDO();
    // Raising the limit again starts from an empty history and does not bring back the older
    // records, so undo and redo report that there is nothing to do.
    prefs.undo_levels2 = 500;
    headless_clear();
    UNDO();
    REDO();
    EXPECT_EQ(texts_of("display_message"), (Names{"nothing to undo.", "nothing to redo."}));
    EXPECT_EQ(undo_count, 0);
}

TEST_F(UndoTest, WithUndoOffOnlyARealChangeEndsTheHistory)
{
    record("a");
    prefs.undo_levels2 = 0;
    // Neither aborted probe counts as a change, so a survives with undo off. Only the whole-model
    // record, which takes effect, clears the list.
    add_undoable("refused", new Probe("refused", false, true));
    add_undoable("unborn", new Probe("unborn", true));
    EXPECT_EQ(names_of(undo_records()), (Names{"a"}));
    add_undoable_all("whole");
    EXPECT_EQ(undo_records(), nullptr);
}

TEST_F(UndoTest, ClearingEmptiesTheListsWhateverTheLimit)
{
    record("a");
    record("b");
    UNDO();
    // Clearing does not depend on the limit: both lists are emptied even with undo off, and each
    // label is sent once as an empty text.
    prefs.undo_levels2 = 0;
    headless_clear();
    clear_all_undos();
    clear_all_redos();
    EXPECT_EQ(undo_records(), nullptr);
    EXPECT_EQ(redo_records(), nullptr);
    EXPECT_EQ(undo_count, 0);
    EXPECT_EQ(current_undo_record(), nullptr);
    EXPECT_EQ(texts_of("set_undo_string"), (Names{""}));
    EXPECT_EQ(texts_of("set_redo_string"), (Names{""}));
}

TEST_F(UndoTest, ABarrierClearsOlderUndosWhenRecordedAndWhenUndone)
{
    record("a");
    // Recording the barrier destroys the older a, so wall stands alone. Undoing b and then wall
    // leaves the undo list empty, and redoing wall puts it back with nothing older.
    add_undoable("wall", new Probe("wall", false, false, true));
    EXPECT_EQ(names_of(undo_records()), (Names{"wall"}));
    EXPECT_EQ(undo_count, 1);
    record("b");
    UNDO();
    UNDO();
    EXPECT_EQ(undo_records(), nullptr);
    EXPECT_EQ(names_of(redo_records()), (Names{"wall", "b"}));
    REDO();
    EXPECT_EQ(names_of(undo_records()), (Names{"wall"}));
}

TEST_F(UndoTest, LabelsReachTheScriptsAsOneWordUnchanged)
{
    // The label mixes brackets, quotes, a dollar sign, a backslash, a brace and a newline, which a
    // script interpreter would otherwise treat specially. The hooks must pass it on as one
    // argument, unaltered.
    const std::string label = "cut [exec touch /tmp/zorv-undo-label] \"q\" $x \\ {b\nend";
    record(label);
    EXPECT_EQ(last_text("set_undo_string"), label);
    UNDO();
    EXPECT_EQ(last_text("set_redo_string"), label);
    EXPECT_EQ(texts_of("display_message").front(), "undoing " + label + "...");
    // Each set_redo_string call has exactly two elements, and the label is the second, so the
    // label was not split into several words.
    for (const hook_call &c : headless_calls_named("set_redo_string"))
        EXPECT_EQ(c.size(), 2u);
}

TEST_F(UndoTest, TheBaseRecordReportsWhatItCannotDo)
{
    // A default Undoable has no behaviour of its own: execute, undo and repeat only print
    // complaints on standard output. Its flags read redoable, not repeatable, allows further undos
    // and no user break.
    Undoable plain;
    std::string out = stdout_of([&] {
        plain.execute();
        plain.undo();
        plain.repeat();
    });
    EXPECT_EQ(out, "NO EXECUTE DEFINED FOR UNDOABLE\nNO UNDO DEFINED FOR UNDOABLE\n"
                   "repeat called on no redoable Undoable\n");
    EXPECT_EQ(plain.is_redoable(), 1);
    EXPECT_EQ(plain.is_repeatable(), 0);
    EXPECT_EQ(plain.allows_further_undos(), 1);
    EXPECT_EQ(plain.user_break(), 0);
}

TEST_F(UndoTest, PrintUndolistNamesEachRecord)
{
    record("a");
    record("b");
    // The expected text is built the same way: for each record, newest first, two spaces, its
    // address, a space and its name.
    std::string out = stdout_of([] { print_undolist(undo_records()); });
    std::ostringstream expected;
    for (listitem *p = undo_records(); p; p = p->next)
        expected << "  " << p->data << " " << static_cast<Undoable *>(p->data)->get_name() << "\n";
    EXPECT_EQ(out, expected.str());
}

// ---- the whole model ----

namespace {

// Every field of a tree that the model means, in order, without addresses;
// serials only when asked.
std::string describe(const object_t *obj, bool serials, const object_t *base = nullptr)
{
    std::ostringstream o;
    o << "obj";
    // Serials are optional because a deleted object that undo restores gets a new serial, while
    // the text after a redo can include them.
    if (serials)
        o << " #" << obj->serial;
    o << " type " << obj->type << " name '" << (obj->name ? obj->name : "(null)") << "' data '"
      << (obj->data ? obj->data : "(null)") << "' url '" << (obj->url ? obj->url : "(null)") << "' flags "
      << int(obj->flags) << " tex " << int(obj->texture) << "/" << obj->has_texture << " "
      << obj->texture_repeat_x << " " << obj->texture_repeat_y << " " << obj->texture_offset_x << " "
      << obj->texture_offset_y << " loc " << obj->loc.x << " " << obj->loc.y << " " << obj->loc.z << " rot";
    for (float r : obj->rot)
        o << " " << r;
    o << " scale " << obj->scale.x << " " << obj->scale.y << " " << obj->scale.z << " angles " << obj->angles[0]
      << " " << obj->angles[1] << " " << obj->angles[2] << " crease " << obj->crease << " level "
      << int(obj->subdivision_level) << " class " << obj->objclass << " counts " << obj->numvert << " "
      << obj->numsurf << " " << obj->numkids << "\n";
    for (listitem *p = obj->properties; p; p = p->next) {
        prop_t *pr = static_cast<prop_t *>(p->data);
        o << " prop " << pr->name << " " << pr->type << " " << pr->value << "\n";
    }
    if (obj->type == OBJECT_LIGHT) {
        const light_t *l = static_cast<const light_t *>(obj);
        o << " light " << l->light_type;
        for (int i = 0; i < 4; i++)
            o << " " << l->diffuse[i] << " " << l->specular[i];
        o << " dir " << l->direction[0] << " " << l->direction[1] << " " << l->direction[2] << " spot "
          << l->spot_exponent << " " << l->spot_cutoff << "\n";
    }
    // Vertices are named by their position in the object's list rather than by address, so a
    // restored copy with new vertex records gives the same text. A corner prints its vertex's
    // position, or -1 when the vertex is not in this object.
    std::unordered_map<const vertex_t *, int> vpos;
    int i = 0;
    for (listitem *p = obj->vertices; p; p = p->next, i++) {
        const vertex_t *v = static_cast<vertex_t *>(p->data);
        vpos[v] = i;
        // FOREIGN marks a vertex whose owner is not the object that lists it.
        o << " v " << v->x << " " << v->y << " " << v->z << " f" << int(v->flags) << " i" << v->index << " b"
          << v->bone << " o" << v->selection_order << (v->owner == obj ? "" : " FOREIGN") << "\n";
    }
    // A preview surface's source is printed as its position in the base object's surface list, or
    // -1 when it points anywhere else, so a restored preview must refer to the restored surfaces.
    std::unordered_map<const surface_t *, int> base_pos;
    if (base) {
        int j = 0;
        for (listitem *p = base->surfaces; p; p = p->next)
            base_pos[static_cast<surface_t *>(p->data)] = j++;
    }
    for (listitem *p = obj->surfaces; p; p = p->next) {
        const surface_t *s = static_cast<surface_t *>(p->data);
        o << " s n" << s->numvert << " m" << s->material << " f" << int(s->flags) << " normal " << s->normal.x << " "
          << s->normal.y << " " << s->normal.z << " centre " << s->centre.x << " " << s->centre.y << " "
          << s->centre.z << " i" << s->index << (s->owner == obj ? "" : " FOREIGN");
        if (s->source)
            o << " source " << (base_pos.count(s->source) ? base_pos[s->source] : -1);
        for (listitem *c = s->corners; c; c = c->next) {
            const svertex_t *sv = static_cast<svertex_t *>(c->data);
            o << " [" << (vpos.count(sv->vertex) ? vpos[sv->vertex] : -1) << " " << sv->u << " " << sv->v << " "
              << sv->normal.x << " " << sv->normal.y << " " << sv->normal.z << "]";
        }
        o << "\n";
    }
    // The preview is described against its base object and without serials, so its source
    // positions are resolved against obj's surfaces.
    if (obj->subdivision)
        o << " preview {\n" << describe(obj->subdivision, false, obj) << " }\n";
    for (listitem *k = obj->kids; k; k = k->next) {
        const object_t *kid = static_cast<object_t *>(k->data);
        // Each child is checked to point back at this object as its parent.
        o << (kid->parent == obj ? "" : "WRONG PARENT ") << describe(kid, serials);
    }
    return o.str();
}

// A model that uses every field a faithful copy must keep.
struct rich_model {
    object_t *group, *cube, *quad, *light, *smooth;
};

rich_model build_rich_model()
{
    rich_model m;
    // The group carries a name, a url, user data and two properties, so a copy must keep the
    // strings and the property list.
    m.group = new_group();
    object_set_name(m.group, "g");
    object_set_url(m.group, "http://x");
    object_set_userdata(m.group, "user data");
    zv_object_set_prop_value(m.group, "mass", "float", "2.5");
    zv_object_set_prop_value(m.group, "tag", "string", "blue");
    object_add_child(world, m.group);
    // The cube sets fields of each kind: scale, angles, crease, texture settings, location and
    // rotation.
    m.cube = make_unit_cube(m.group);
    m.cube->scale = {2, 3, 4};
    m.cube->angles[0] = 10;
    m.cube->angles[1] = 20;
    m.cube->angles[2] = 30;
    m.cube->crease = 30;
    m.cube->texture = 3;
    m.cube->has_texture = 1;
    m.cube->texture_repeat_x = 2;
    m.cube->texture_offset_y = 0.5f;
    m.cube->loc = {0.5f, 0.5f, 0.5f};
    m.cube->rot[1] = 0.25f;
    int k = 0;
    // Each surface gets its own material, flags, centre and index from k. Surface 0 gets material
    // 2, two-sided plus closed line, centre x 0 and index 100; surface 1 gets material 3, shaded,
    // centre x 1 and index 101.
    for (listitem *p = m.cube->surfaces; p; p = p->next, k++) {
        surface_t *s = static_cast<surface_t *>(p->data);
        s->material = (uint16_t)(k + 2);
        s->flags = (uint8_t)(k % 2 ? SURF_SHADED : SURF_TWOSIDED | SURFACE_CLOSED_LINE);
        s->centre = {float(k), 0, 0};
        s->index = 100 + k;
        surface_calc_normal(s);
        // The first corner of each surface gets its own u and normal, so a copy that mixed up
        // corners would show it.
        static_cast<svertex_t *>(s->corners->data)->u = 0.25f * k;
        static_cast<svertex_t *>(s->corners->data)->normal = {0, 0, float(k)};
    }
    k = 0;
    // Vertex k gets bone 40+k and index 7k; the third vertex, for example, gets bone 42 and index
    // 14.
    for (listitem *p = m.cube->vertices; p; p = p->next, k++) {
        vertex_t *v = static_cast<vertex_t *>(p->data);
        v->bone = 40 + k;
        v->index = 7 * k;
    }
    m.quad = make_quad(m.group, 1.0f);
    // The hidden quad and the locked smooth quad cover the flag fields.
    object_set_visible(m.quad, 0);
    m.light = make_light(world, {1, 2, 3});
    light_t *l = static_cast<light_t *>(m.light);
    l->light_type = LIGHT_SPOT;
    l->diffuse[0] = 0.25f;
    l->specular[2] = 0.75f;
    l->direction[0] = 1;
    l->spot_exponent = 3;
    l->spot_cutoff = 12;
    object_set_name(m.light, "lamp");
    m.smooth = make_quad(world, 5.0f);
    object_set_name(m.smooth, "smooth");
    object_set_locked(m.smooth, 1);
    m.smooth->subdivision_level = 1;
    // A preview whose one surface stems from the base's surface.
    object_t *preview = make_quad(nullptr, 5.0f);
    // The preview's surface points at the base's first surface. After a restore it must point at
    // the restored surface, not at the old one.
    static_cast<surface_t *>(preview->surfaces->data)->source = static_cast<surface_t *>(m.smooth->surfaces->data);
    m.smooth->subdivision = preview;
    return m;
}

// object_exists also holds for the world itself, so the world is excluded when asking whether obj
// lies inside the tree.
bool in_world(object_t *obj) { return object_exists(obj) && obj != world; }

}  // namespace

TEST_F(UndoTest, UndoingTheWholeModelRestoresEveryFieldAndKeepsIds)
{
    rich_model m = build_rich_model();
    // Serials aside (the deleted object comes back under a new one).
    const std::string before_plain = describe(world, false);
    // The ids are taken before the change so that the objects can be looked up again after the
    // undo.
    const int cube_id = object_id(m.cube), light_id = object_id(m.light), group_id = object_id(m.group);
    const int quad_id = object_id(m.quad);

    const std::string before_with_serials = describe(world, true);
    add_undoable_all("rework");
    // Taking the copy leaves the model alone, scratch fields included.
    EXPECT_EQ(describe(world, true), before_with_serials);
    // The change: fields of every kind, surface order, a deletion, a new object.
    object_set_name(m.cube, "renamed");
    m.cube->scale = {1, 1, 1};
    m.cube->angles[1] = 0;
    // Reversing the cube's surfaces checks that their order is restored, not only their contents.
    list_reverse(&m.cube->surfaces);
    static_cast<vertex_t *>(m.cube->vertices->data)->x = 9;
    zv_object_set_prop_value(m.group, "mass", "float", "7");
    static_cast<light_t *>(m.light)->spot_cutoff = 80;
    object_set_visible(world, 1);
    object_set_locked(world, 0);
    object_delete(m.quad);
    object_t *added = make_light(world, {0, 0, 9});
    const int added_id = object_id(added);
    // Rescanning puts the added light on the lights list as well, so the later model has two
    // lights.
    scan_lights();
    const std::string after = describe(world, true);

    // Undoing restores the copy. The record is a barrier, so the undo list is empty afterwards.
    UNDO();
    EXPECT_TREE_VALID(world);
    EXPECT_EQ(describe(world, false), before_plain);

    // Objects that lived through the change keep their records and ids.
    EXPECT_EQ(object_from_id(cube_id), m.cube);
    EXPECT_TRUE(in_world(m.cube));
    EXPECT_STREQ(m.cube->name, "cube");
    EXPECT_EQ(object_from_id(group_id), m.group);
    EXPECT_EQ(object_from_id(light_id), m.light);
    EXPECT_EQ(static_cast<light_t *>(m.light)->spot_cutoff, 12);
    // The deleted one is back under a new id; the old one stays dead.
    EXPECT_EQ(object_from_id(quad_id), nullptr);
    object_t *quad = find_named_object("quad", world);
    ASSERT_NE(quad, nullptr);
    EXPECT_TRUE(in_world(quad));
    // The created one left with the later model.
    EXPECT_FALSE(object_exists(object_from_id(added_id)));
    // Only the original light is on the lights list after the undo.
    EXPECT_EQ(list_items<object_t>(lights), (std::vector<object_t *>{m.light}));
    EXPECT_EQ(undo_records(), nullptr);

    REDO();
    EXPECT_TREE_VALID(world);
    // Redo brings back the later model exactly, serials included, and the created light under its
    // own id.
    EXPECT_EQ(describe(world, true), after);
    EXPECT_EQ(object_from_id(added_id), added);
    EXPECT_TRUE(in_world(added));
    EXPECT_EQ(lights ? list_count(lights) : 0, 2);

    // A second round gives the same again.
    UNDO();
    // A second round of undo and redo gives the same results, so the exchange works repeatedly in
    // both directions.
    EXPECT_EQ(describe(world, false), before_plain);
    EXPECT_EQ(object_from_id(cube_id), m.cube);
    REDO();
    EXPECT_EQ(describe(world, true), after);
}

TEST_F(UndoTest, AWholeModelRecordIsABarrierAndSwapsTheModelsBack)
{
    object_t *cube = make_unit_cube(world);
    record("a");
    // The whole-model record drops a, leaving merge alone.
    add_undoable_all("merge");
    EXPECT_EQ(names_of(undo_records()), (Names{"merge"}));
    object_delete(cube);
    make_quad(world);
    // Undo swaps the earlier model, with the cube, back in and leaves the undo list empty; redo
    // swaps the later one, with the quad, back in and puts merge back.
    UNDO();
    EXPECT_EQ(kid_names(world), (Names{"cube"}));
    EXPECT_EQ(undo_records(), nullptr);
    REDO();
    EXPECT_EQ(kid_names(world), (Names{"quad"}));
    EXPECT_EQ(names_of(undo_records()), (Names{"merge"}));
}

// With memory to spare the new copy is taken beside the history, which goes
// once the new record is kept. When the copy does not fit beside it, the
// older records and the copies they hold go first, so that no more than the
// model and one copy are alive.
TEST_F(UndoTest, AWholeModelRecordFreesTheHistoryFirstWhenTheCopyDoesNotFitBesideIt)
{
    make_group_of_two(world);
    make_unit_cube(world);
    // The number of live objects in the model alone, used as the unit for the counts below.
    const int model_objects = object_ids_live_count();
    // Notes how many objects were alive when it was destroyed.
    static int live_at_destruction;
    // The subclass notes how many objects were alive when the probe was destroyed, which shows
    // whether the second copy existed at that moment.
    struct counting_probe : Probe {
        using Probe::Probe;
        ~counting_probe() override { live_at_destruction = object_ids_live_count(); }
    };
    // Four cases: memory to spare or short, with the probe either on the undo list or on the redo
    // list.
    for (bool short_of_memory : {false, true})
        for (bool on_redo_list : {false, true}) {
            SCOPED_TRACE(short_of_memory ? "the copy runs out beside the history" : "memory to spare");
            SCOPED_TRACE(on_redo_list ? "probe on the redo list" : "probe on the undo list");
            clear_all_undos();
            clear_all_redos();
            add_undoable_all("first");
            add_undoable("probe", new counting_probe("probe"));
            if (on_redo_list)
                UNDO();
            live_at_destruction = -1;
            std::string printed = stdout_of([&] {
                memory_fail_from(short_of_memory ? 1 : 0);
                add_undoable_all("second");
                memory_fail_from(0);
            });
            if (short_of_memory) {
                // The new copy was not there yet when the history went.
                EXPECT_GE(live_at_destruction, model_objects);
                // Short of memory, the count is at least the model and at most the model plus one
                // copy.
                EXPECT_LE(live_at_destruction, 2 * model_objects);
            } else {
                // The new copy was there; the first record's went before the
                // redo list when the probe was on it.
                EXPECT_EQ(live_at_destruction, (on_redo_list ? 2 : 3) * model_objects);
            }
            EXPECT_EQ(names_of(undo_records()), (Names{"second"}));
            EXPECT_EQ(redo_records(), nullptr);
            // In every case the result is the model plus the second record's copy, so twice the
            // model's count.
            EXPECT_EQ(object_ids_live_count(), 2 * model_objects);
        }
}

// A whole-model change that runs out of memory partway is given back from
// the copy, in the objects the scripts know, at any depth of the tree (past
// the depth the exchange keeps its places for, it looks them up); the
// history stands and the record is dropped. Undone, the same change comes
// back the same way.
TEST_F(UndoTest, AWholeModelChangeThatRunsOutIsGivenBackAtAnyDepth)
{
    struct deep_case {
        int levels;
        bool runs_out;
    };
    // Each depth is run both ways; 100 levels go beyond the depth the exchange keeps places for.
    for (const deep_case c : {deep_case{2, true}, deep_case{100, true}, deep_case{2, false}, deep_case{100, false}}) {
        SCOPED_TRACE(std::to_string(c.levels) + (c.runs_out ? " levels, running out" : " levels, undone"));
        clear_all_undos();
        clear_all_redos();
        // Each case starts from a fresh world, so nothing from an earlier case remains.
        object_delete(world);
        world = new_world();
        object_t *parent = world;
        for (int i = 0; i < c.levels; i++) {
            object_t *group = new_group();
            object_add_child(parent, group);
            parent = group;
        }
        object_t *cube = make_unit_cube(parent);
        object_t *beside = make_unit_cube(world);
        vertex_t *corner = static_cast<vertex_t *>(cube->vertices->data);
        // at keeps the corner's position from before the change, for the check after the restore.
        const point3_t at = *reinterpret_cast<point3_t *>(corner);
        add_undoable("probe", new Probe("probe"));
        // The change moves a vertex, deletes the sibling cube and adds a child to the cube; the
        // throw stands for running out of memory partway.
        const auto change = [&] {
            corner->x += 5;
            object_delete(beside);
            make_unit_cube(cube);
            if (c.runs_out)
                throw std::bad_alloc();
        };
        bool threw = false;
        try {
            // The change is passed in as a callable. When it throws, the model is given back from
            // the copy, the record is dropped and the exception still reaches the caller.
            add_undoable_all("change", change);
        } catch (const std::bad_alloc &) {
            threw = true;
        }
        EXPECT_EQ(threw, c.runs_out);
        // Without the throw, undoing the change must lead to the same state as the failure path.
        if (!c.runs_out)
            UNDO();
        EXPECT_TREE_VALID(world);
        // The cube exists before and after the change, so either way it keeps its record and id.
        EXPECT_EQ(object_from_id(object_id(cube)), cube) << "the cube keeps its record and id";
        // The world holds the chain of groups and the sibling cube again, so it has 2 children.
        EXPECT_EQ(list_count(world->kids), 2);
        EXPECT_EQ(cube->kids, nullptr);
        const vertex_t *back = static_cast<vertex_t *>(cube->vertices->data);
        EXPECT_EQ(back->x, at.x);
        // After a failure the probe is still the newest undo record; after an undo the change sits
        // on the redo list.
        if (c.runs_out)
            EXPECT_EQ(names_of(undo_records()), (Names{"probe"}));
        else
            EXPECT_EQ(names_of(redo_records()), (Names{"change"}));
    }
    // The lists are emptied here, before the fixture lets the last world go.
    clear_all_undos();
    clear_all_redos();
}

TEST_F(UndoTest, AReplacedWorldIsSwappedBackAndForth)
{
    object_t *cube = make_unit_cube(world);
    const int cube_id = object_id(cube);
    add_undoable_all("clear");
    object_t *old_world = world;
    // The world is replaced and the old one is freed, so the record must restore a model whose
    // world no longer exists.
    world = new_world();
    object_free(old_world);
    object_t *fresh = world;
    make_quad(world);

    UNDO();
    // Undo installs a different world object that holds the cube; redo brings back exactly fresh.
    EXPECT_NE(world, fresh);
    EXPECT_EQ(kid_names(world), (Names{"cube"}));
    EXPECT_EQ(object_from_id(cube_id), nullptr);  // deleted with the old world
    EXPECT_TREE_VALID(world);
    REDO();
    EXPECT_EQ(world, fresh);
    EXPECT_EQ(kid_names(world), (Names{"quad"}));
    EXPECT_TREE_VALID(world);
}

TEST_F(UndoTest, TheRestoredPreviewRefersToTheRestoredSurfaces)
{
    rich_model m = build_rich_model();
    add_undoable_all("rework");
    // Deleting smooth forces its restore to come from the copy; the restored preview's source must
    // then be the restored smooth's surface.
    object_delete(m.smooth);
    UNDO();
    object_t *smooth = find_named_object("smooth", world);
    ASSERT_NE(smooth, nullptr);
    ASSERT_NE(smooth->subdivision, nullptr);
    surface_t *source = static_cast<surface_t *>(smooth->subdivision->surfaces->data)->source;
    EXPECT_EQ(source, smooth->surfaces->data);
}

TEST_F(UndoTest, WholeModelUndoClearsTheSelectionAndRedoBringsItBack)
{
    object_t *cube = make_unit_cube(world);
    make_quad(world);
    add_undoable_all("explode");
    zv_select_object(cube);
    ASSERT_EQ(currentselection->num_objects, 1);
    // Undo leaves nothing selected; redo selects the cube again with its flag set.
    UNDO();
    EXPECT_EQ(currentselection->num_objects, 0);
    EXPECT_FALSE(cube->flags & OBJECT_SELECTED);
    REDO();
    EXPECT_EQ(currentselection->num_objects, 1);
    EXPECT_TRUE(cube->flags & OBJECT_SELECTED);
}

// ---- vertex positions ----

TEST_F(UndoTest, VertexPositionsTakeTheLaterPositionsOnce)
{
    object_t *quad = make_quad(world);
    // The caller's list is cloned and freed right after recording, so the record keeps its own
    // list of vertices.
    listitem *vertices = list_clone(quad->vertices);
    vertex_t *v = static_cast<vertex_t *>(quad->vertices->data);
    add_undoable_vertex_positions("move", vertices);
    list_free(&vertices);
    // The move comes after recording; the first undo takes the current positions as the later
    // state.
    v->x = 5;
    UNDO();
    EXPECT_EQ(v->x, 0);
    REDO();
    EXPECT_EQ(v->x, 5);
    // A change made behind the record's back is not taken as the later state.
    v->x = 7;
    // Redo gives 5 again, not 7, because the later positions were taken only at the first undo.
    UNDO();
    EXPECT_EQ(v->x, 0);
    REDO();
    EXPECT_EQ(v->x, 5);
}

TEST_F(UndoTest, VertexPositionsRefreshTheNormalsOfTheMovedObjectsWhateverIsSelected)
{
    object_t *quad = make_quad(world);
    surface_t *s = static_cast<surface_t *>(quad->surfaces->data);
    add_undoable_vertex_positions("move", quad->vertices);
    s->normal = {1, 0, 0};  // stale, as after the caller's move
    ASSERT_EQ(currentselection->num_objects, 0);
    const int saved_recalc = prefs.recalc_normals;
    // With recalc_normals on, undo must recompute the quad's normal although nothing is selected,
    // turning the stale (1,0,0) into (0,0,1).
    prefs.recalc_normals = 1;
    UNDO();
    prefs.recalc_normals = saved_recalc;
    EXPECT_POINT_EQ(s->normal, 0, 0, 1);
}

// ---- added objects ----

TEST_F(UndoTest, AnAddedObjectLeavesAndComesBackSelected)
{
    object_t *cube = make_unit_cube(world);
    zv_select_object(cube);
    // The quad is built without a parent; the record adds it to the world, selects it alone and
    // deselects the cube.
    object_t *quad = make_quad(nullptr);
    const int id = object_id(quad);
    add_undoable_world_add_object("new quad", quad);
    EXPECT_EQ(kid_names(world), (Names{"cube", "quad"}));
    EXPECT_TRUE(quad->flags & OBJECT_SELECTED);
    EXPECT_FALSE(cube->flags & OBJECT_SELECTED);
    EXPECT_EQ(currentselection->num_objects, 1);

    // Undo takes the quad out of the world, so object_exists is false for it, and the cube's
    // earlier selection comes back.
    UNDO();
    EXPECT_EQ(kid_names(world), (Names{"cube"}));
    EXPECT_FALSE(object_exists(quad));
    EXPECT_TRUE(cube->flags & OBJECT_SELECTED);
    EXPECT_EQ(currentselection->num_objects, 1);

    REDO();
    EXPECT_EQ(kid_names(world), (Names{"cube", "quad"}));
    EXPECT_EQ(currentselection->num_objects, 1);
    UNDO();
    // A new record destroys the undone one and the object it holds.
    record("other");
    // The new record destroys the undone one, and the quad's id no longer resolves.
    EXPECT_EQ(object_from_id(id), nullptr);
}

TEST_F(UndoTest, AddedObjectsLeaveAndComeBackTogether)
{
    object_t *cube = make_unit_cube(world);
    zv_select_object(cube);
    object_t *a = make_quad(nullptr), *b = make_quad(nullptr, 1);
    object_set_name(b, "b");
    const int ida = object_id(a), idb = object_id(b);
    listitem *list = nullptr;
    list_add_item(&list, a);
    list_add_item(&list, b);
    // The caller's list is freed at once; the redo below shows that the record keeps what it
    // needs.
    add_undoable_world_add_objectlist("paste", list);
    list_free(&list);
    EXPECT_EQ(kid_names(world), (Names{"cube", "quad", "b"}));
    EXPECT_EQ(currentselection->num_objects, 2);
    EXPECT_FALSE(cube->flags & OBJECT_SELECTED);

    UNDO();
    EXPECT_EQ(kid_names(world), (Names{"cube"}));
    EXPECT_TRUE(cube->flags & OBJECT_SELECTED);
    EXPECT_EQ(currentselection->num_objects, 1);
    REDO();
    EXPECT_EQ(kid_names(world), (Names{"cube", "quad", "b"}));
    UNDO();
    // Clearing the redo list destroys the undone record and both objects it holds, so neither id
    // resolves.
    clear_all_redos();
    EXPECT_EQ(object_from_id(ida), nullptr);
    EXPECT_EQ(object_from_id(idb), nullptr);
}

TEST_F(UndoTest, ANullObjectIsNotRecorded)
{
    record("a");
    // A null object makes no record, so a remains the only entry.
    add_undoable_world_add_object("nothing", nullptr);
    EXPECT_EQ(names_of(undo_records()), (Names{"a"}));
}
