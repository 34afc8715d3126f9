// Rotations, the global rotation matrix, frames, object frame conversions and
// the 4 x 4 Matrix and Vector classes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/matrix.h"
#include "core/object.h"

namespace {

// A float quarter turn, used wherever a test needs 90 degrees.
const float half_pi = (float)M_PI_2;
// Absolute tolerance for every EXPECT_NEAR in this file.
const float tol = 1e-5f;

// Recorded before main and before any test can load the global matrix.
const bool unset_global_maps_to_origin = [] {
    // The later test reads the saved result, because by then other tests may have loaded the
    // global matrix.
    point3_t p = {1, 2, 3};
    rotate_point_3d(&p);
    return p.x == 0 && p.y == 0 && p.z == 0;
}();

// The do-while wrapper lets the macro stand as one statement after an if or else.
#define EXPECT_POINT_NEAR(p, ex, ey, ez)  \
    do {                                  \
        EXPECT_NEAR((p).x, (ex), tol);    \
        EXPECT_NEAR((p).y, (ey), tol);    \
        EXPECT_NEAR((p).z, (ez), tol);    \
    } while (0)

// n defaults to 9, the entries of a 3 x 3 rotation stored flat.
void expect_matrix_near(const float *a, const float *b, int n = 9)
{
    for (int i = 0; i < n; i++)
        EXPECT_NEAR(a[i], b[i], tol) << "entry " << i;
}

const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Takes the point by value and returns it turned by m, leaving the caller's point alone.
point3_t rotated(const float *m, point3_t p)
{
    matrix_rotate_point(m, &p);
    return p;
}

// Case 4: z turns x onto y, then x turns y onto z; case 5: z gives y, and a turn about y leaves y
// unchanged.
TEST(Rotation, EulerAnglesTurnZThenYThenX)
{
    struct {
        float ax, ay, az;
        point3_t in, out;
    } cases[] = {
        {0, 0, half_pi, {1, 0, 0}, {0, 1, 0}},
        {half_pi, 0, 0, {0, 1, 0}, {0, 0, 1}},
        {0, half_pi, 0, {0, 0, 1}, {1, 0, 0}},
        {half_pi, 0, half_pi, {1, 0, 0}, {0, 0, 1}},  // z first: x -> y, then x turns y -> z
        {0, half_pi, half_pi, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto &c : cases) {
        float m[9];
        matrix_set_rotate(m, c.ax, c.ay, c.az);
        point3_t p = rotated(m, c.in);
        EXPECT_POINT_NEAR(p, c.out.x, c.out.y, c.out.z);
    }
}

TEST(Rotation, AngleAxisTurnsTheOppositeWayToTheQuaternionForm)
{
    float q[9], r[9];
    // For the same +90 degrees about z, the quaternion form sends x to -y while angle_axis sends
    // it to +y.
    matrix_set_rotate_angle_axis(q, 0, 0, 1, half_pi);
    point3_t z = {0, 0, 1};
    angle_axis(&z, M_PI_2, r);
    point3_t pq = rotated(q, {1, 0, 0});
    point3_t pr = rotated(r, {1, 0, 0});
    EXPECT_POINT_NEAR(pq, 0, -1, 0);
    EXPECT_POINT_NEAR(pr, 0, 1, 0);

    // For any axis the two are transposes; the quaternion form normalises.
    float len = sqrtf(1 + 4 + 9);
    point3_t unit = {1 / len, 2 / len, 3 / len};
    matrix_set_rotate_angle_axis(q, 2, 4, 6, 0.7f);
    angle_axis(&unit, 0.7, r);
    float rt[9];
    rotinvert(rt, r);
    expect_matrix_near(q, rt);
}

TEST(Rotation, ZeroAxisGivesTheIdentity)
{
    float m[9];
    // A zero-length axis gives the identity.
    matrix_set_rotate_angle_axis(m, 0, 0, 0, 1.0f);
    EXPECT_TRUE(matrix_is_identity(m));
}

TEST(Rotation, QuaternionOfNoTurnIsTheIdentity)
{
    float m[9];
    // Three zero components with a last component of 1 describe no turn.
    matrix_set_rotate_quaternion(m, 0, 0, 0, 1);
    EXPECT_TRUE(matrix_is_identity(m));
}

TEST(Rotation, MultiplyInvertAndIdentity)
{
    float a[9], b[9], ab[9], p1[9];
    matrix_set_rotate(a, 0.3f, -0.2f, 1.1f);
    matrix_set_rotate(b, -0.7f, 0.5f, 0.1f);
    matrix_multiply(a, b, ab);
    // (a b) p = a (b p)
    point3_t p = {0.5f, -2, 3};
    point3_t lhs = rotated(ab, p);
    point3_t rhs = rotated(a, rotated(b, p));
    EXPECT_POINT_NEAR(lhs, rhs.x, rhs.y, rhs.z);

    // rotmult must produce the same product as matrix_multiply.
    rotmult(p1, a, b);
    expect_matrix_near(p1, ab);

    float inv[9], prod[9];
    rotinvert(inv, a);
    // rotinvert gives the transpose, so a times it is the identity.
    matrix_multiply(a, inv, prod);
    expect_matrix_near(prod, identity);

    // Output may be an input.
    float c[9];
    // The product and the inverse are also written into an array that is one of their inputs.
    matrix_copy(a, c);
    matrix_multiply(c, b, c);
    expect_matrix_near(c, ab);
    rotinvert(c, c);
    float abt[9];
    rotinvert(abt, ab);
    expect_matrix_near(c, abt);

    EXPECT_TRUE(matrix_is_identity(identity));
    float near_identity[9];
    matrix_copy(identity, near_identity);
    // 1 + 1e-7f rounds to the next float above 1, so the check must reject even a one-step
    // difference.
    near_identity[4] = 1 + 1e-7f;
    EXPECT_FALSE(matrix_is_identity(near_identity));
}

TEST(Rotation, PrintsInStorageOrder)
{
    // Prints the nine entries row by row in storage order, each with %f.
    float m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    testing::internal::CaptureStdout();
    matrix_print(m);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Matrix:\n1.000000 2.000000 3.000000\n4.000000 5.000000 6.000000\n"
              "7.000000 8.000000 9.000000\n");
}

TEST(GlobalMatrix, UnsetMapsEveryPointToTheOrigin)
{
    EXPECT_TRUE(unset_global_maps_to_origin);
}

TEST(GlobalMatrix, InverseUndoesTheRotation)
{
    point3_t pts[2] = {{1, 2, 3}, {-4, 0.5f, 2}};
    // The list holds pointers to the stack points, which rotate_pointlist_3d turns in place.
    listitem *list = nullptr;
    list_add_item(&list, &pts[0]);
    list_add_item(&list, &pts[1]);

    set_global_matrix_rotate(0.4f, 1.2f, -0.6f);
    float m[9];
    // The same angles through matrix_set_rotate give the expected result for the global matrix.
    matrix_set_rotate(m, 0.4f, 1.2f, -0.6f);
    point3_t expect0 = rotated(m, pts[0]);
    rotate_pointlist_3d(list);
    EXPECT_POINT_NEAR(pts[0], expect0.x, expect0.y, expect0.z);

    set_global_matrix_rotate_inv(0.4f, 1.2f, -0.6f);
    rotate_pointlist_3d(list);
    EXPECT_POINT_NEAR(pts[0], 1, 2, 3);
    EXPECT_POINT_NEAR(pts[1], -4, 0.5f, 2);

    // The global angle-axis setter turns x onto -y for +90 degrees about z, the same direction as
    // the quaternion form.
    set_global_matrix_angle_axis(0, 0, 1, half_pi);
    point3_t p = {1, 0, 0};
    rotate_point_3d(&p);
    EXPECT_POINT_NEAR(p, 0, -1, 0);

    // rotate_matrix post-multiplies.
    float a[9], expect[9];
    matrix_set_rotate(a, 0.1f, 0.2f, 0.3f);
    // The expected result is a times the global matrix; rotate_matrix must replace a with exactly
    // that.
    matrix_multiply(a, global_matrix, expect);
    rotate_matrix(a);
    expect_matrix_near(a, expect);
    list_free(&list);
}

// A rotation plus translation; apply maps a local point to R p + t.
struct frame {
    float R[9];
    point3_t t;
};

frame make_frame(float ax, float ay, float az, point3_t t)
{
    frame f;
    matrix_set_rotate(f.R, ax, ay, az);
    f.t = t;
    return f;
}

point3_t apply(const frame &f, point3_t p)
{
    point3_t out;
    point_transform_local_to_global(&out, f.R, &f.t, &p);
    return out;
}

TEST(Frames, MultinvOfAFrameWithItselfIsTheIdentity)
{
    frame f = make_frame(0.5f, -1.0f, 2.0f, {3, -4, 5});
    frame out;
    // Relating a frame to itself leaves no rotation and no offset.
    frame_multinv(out.R, &out.t, f.R, &f.t, f.R, &f.t);
    expect_matrix_near(out.R, identity);
    EXPECT_POINT_NEAR(out.t, 0, 0, 0);
}

TEST(Frames, CompositionAndInverse)
{
    frame f1 = make_frame(0.3f, 0.2f, -0.4f, {1, 2, 3});
    frame f2 = make_frame(-0.9f, 0.1f, 0.6f, {-2, 0.5f, 4});
    point3_t p = {0.7f, -1.5f, 2.5f};

    frame f12;
    // f12 is f1 applied after f2, matched point by point against the two steps.
    frame_mult(f12.R, &f12.t, f1.R, &f1.t, f2.R, &f2.t);
    point3_t direct = apply(f12, p);
    point3_t stepwise = apply(f1, apply(f2, p));
    EXPECT_POINT_NEAR(direct, stepwise.x, stepwise.y, stepwise.z);

    frame post = f1;
    // frame_postmult writes the same composition into its first frame in place.
    frame_postmult(post.R, &post.t, f2.R, &f2.t);
    expect_matrix_near(post.R, f12.R);
    EXPECT_POINT_NEAR(post.t, f12.t.x, f12.t.y, f12.t.z);

    frame inv;
    frame_invert(inv.R, &inv.t, f1.R, &f1.t);
    point3_t back = apply(inv, apply(f1, p));
    EXPECT_POINT_NEAR(back, p.x, p.y, p.z);

    // frame 2 seen from frame 1: f1 after the result is f2.
    frame rel, again;
    // rel is f2 seen from f1, so f1 composed with rel gives back f2.
    frame_multinv(rel.R, &rel.t, f1.R, &f1.t, f2.R, &f2.t);
    frame_mult(again.R, &again.t, f1.R, &f1.t, rel.R, &rel.t);
    expect_matrix_near(again.R, f2.R);
    EXPECT_POINT_NEAR(again.t, f2.t.x, f2.t.y, f2.t.z);

    point3_t local;
    point_transform_global_to_local(&local, f1.R, &f1.t, &direct);
    point3_t global = apply(f1, local);
    EXPECT_POINT_NEAR(global, direct.x, direct.y, direct.z);

    frame copy;
    frame_cp(copy.R, &copy.t, f1.R, &f1.t);
    EXPECT_EQ(memcmp(copy.R, f1.R, sizeof f1.R), 0);
    EXPECT_EQ(copy.t.x, f1.t.x);
}

// A world with a top-level group holding one poly child, each with its own
// placement and one vertex.
class ObjectFrames : public testing::Test {
protected:
    object_t *world_obj = nullptr;
    object_t *group = nullptr;
    object_t *child = nullptr;

    // Builds world, group and child, then places each object and gives it one vertex.
    void SetUp() override
    {
        world_obj = new_world();
        group = new_object(OBJECT_GROUP);
        child = new_object(OBJECT_POLY);
        object_add_child(world_obj, group);
        object_add_child(group, child);
        // The group sits at (1, 2, 3) with a quarter turn about z.
        group->loc = {1, 2, 3};
        matrix_set_rotate(group->rot, 0, 0, half_pi);
        child->loc = {4, 5, 6};
        matrix_set_rotate(child->rot, half_pi, 0, half_pi);
        point3_t gv = {1, 0, 0}, cv = {0, 1, 1};
        object_add_new_vertex(group, &gv);
        object_add_new_vertex(child, &cv);
    }
    // Only the world is freed here; group and child were added beneath it.
    void TearDown() override { object_free(world_obj); }
};

TEST_F(ObjectFrames, TopLevelObjectKeepsItsOwnFrame)
{
    float R[9];
    point3_t t;
    // Under the world, whose frame is the identity, a top-level object's frame is its own rot and
    // loc.
    object_global_to_local(group, R, &t);
    expect_matrix_near(R, group->rot);
    EXPECT_POINT_NEAR(t, 1, 2, 3);

    object_global_to_local(world_obj, R, &t);
    EXPECT_TRUE(matrix_is_identity(R));
    EXPECT_POINT_NEAR(t, 0, 0, 0);
}

TEST_F(ObjectFrames, ChildFrameIsRelativeToItsParent)
{
    frame rel, back;
    // Composing the group with the result gives back the child's stored rot and loc, so those act
    // as global values and the result is relative to the group.
    object_global_to_local(child, rel.R, &rel.t);
    frame_mult(back.R, &back.t, group->rot, &group->loc, rel.R, &rel.t);
    expect_matrix_near(back.R, child->rot);
    EXPECT_POINT_NEAR(back.t, 4, 5, 6);
}

TEST_F(ObjectFrames, PointsAndTranslations)
{
    // The group's z quarter turn: world (1, 3, 3) is local (1, -0, 0) + loc.
    point3_t world_point = {1, 3, 3}, local;
    object_point_global_to_local(group, &world_point, &local);
    EXPECT_POINT_NEAR(local, 1, 0, 0);

    point3_t p = {1, 1, 1}, out;
    // (1, 1, 1) plus the parent's loc (1, 2, 3) gives (2, 3, 4); the group's quarter turn is not
    // applied, or x would come out negative.
    object_translation_local_to_global(child, &p, &out);
    EXPECT_POINT_NEAR(out, 2, 3, 4);
    // The inverse subtracts the parent's loc: (1, 1, 1) - (1, 2, 3) = (0, -1, -2).
    object_translation_global_to_local(child, &p, &out);
    EXPECT_POINT_NEAR(out, 0, -1, -2);

    // Without a parent the point passes unchanged.
    object_translation_local_to_global(world_obj, &p, &out);
    EXPECT_POINT_NEAR(out, 1, 1, 1);
    object_translation_global_to_local(world_obj, &p, &out);
    EXPECT_POINT_NEAR(out, 1, 1, 1);
}

TEST_F(ObjectFrames, RotatingAnObjectTurnsItsWholeTreeAboutTheCentre)
{
    float m[9];
    matrix_set_rotate(m, 0, 0, half_pi);  // (x, y) -> (-y, x)
    point3_t centre = {1, 1, 0};
    // Group loc (1, 2, 3) less the centre is (0, 1, 3); turned it is (-1, 0, 3), plus the centre
    // (0, 1, 3). The child and both vertices move about the same centre.
    object_rotate_matrix(group, m, &centre);

    EXPECT_POINT_NEAR(group->loc, 0, 1, 3);
    EXPECT_POINT_NEAR(child->loc, -3, 4, 6);
    EXPECT_POINT_NEAR(*(point3_t *)group->vertices->data, 2, 1, 0);
    EXPECT_POINT_NEAR(*(point3_t *)child->vertices->data, 1, 0, 1);
    // Only positions move; the stored rotation is the caller's business.
    float rz[9];
    matrix_set_rotate(rz, 0, 0, half_pi);
    // The group's rotation is still the quarter turn set in SetUp.
    expect_matrix_near(group->rot, rz);
}

TEST(Matrix4, ConstructsTheIdentity)
{
    Matrix m;
    // i % 5 == 0 picks entries 0, 5, 10 and 15, the diagonal of the flat 4 x 4 array.
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(m.m[i], (i % 5 == 0) ? 1.0f : 0.0f);
}

// Row r of the upper 3 x 3 part is read from m[r], m[4 + r] and m[8 + r], so the flat array holds
// each column of four in turn.
void expect_rows(const Matrix &m, point3_t r0, point3_t r1, point3_t r2)
{
    const point3_t rows[3] = {r0, r1, r2};
    for (int r = 0; r < 3; r++) {
        EXPECT_NEAR(m.m[r], rows[r].x, tol) << "row " << r;
        EXPECT_NEAR(m.m[4 + r], rows[r].y, tol) << "row " << r;
        EXPECT_NEAR(m.m[8 + r], rows[r].z, tol) << "row " << r;
    }
}

TEST(Matrix4, SetDirectionRows)
{
    Matrix m;
    // A stray translation entry, which set_direction must clear.
    m.m[12] = 9;  // everything is reset
    point3_t z = {0, 0, 1};
    m.set_direction(&z, 0.5f);
    expect_rows(m, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    EXPECT_EQ(m.m[12], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);

    point3_t y = {0, 3, 0};  // zero cross product: x axis (1, 0, 0)
    m.set_direction(&y, 0);
    expect_rows(m, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});

    point3_t zero = {0, 0, 0};  // normalises to (1, 0, 0)
    m.set_direction(&zero, 0);
    expect_rows(m, {0, 0, 1}, {0, 1, 0}, {1, 0, 0});

    // Any direction is turned onto the z axis.
    point3_t d = {1, -2, 2};
    // (1, -2, 2) has length 3, so turning it onto the z axis gives (0, 0, 3).
    m.set_direction(&d, 0);
    point3_t p = d;
    m.transform_point3(&p);
    EXPECT_POINT_NEAR(p, 0, 0, 3);
}

TEST(Matrix4, PostMultiplyComposesAffineTransforms)
{
    Matrix a, b;
    point3_t ra = {0.2f, -0.5f, 1.0f}, rb = {1.1f, 0.3f, -0.7f};
    point3_t ta = {1, 2, 3}, tb = {-4, 0.5f, 2};
    a.setRotationRadians(&ra);
    a.setTranslation(&ta);
    b.setRotationRadians(&rb);
    b.setTranslation(&tb);
    // Under this layout m[3] is the bottom-row entry of the first column.
    a.m[3] = 5;  // a stray bottom row is cleared

    point3_t p = {0.3f, 0.6f, -0.9f};
    point3_t expect = p;
    // b is applied first and then a, the order postMultiply must reproduce.
    b.transform_point3(&expect);
    a.transform_point3(&expect);
    a.postMultiply(b);
    a.transform_point3(&p);
    EXPECT_POINT_NEAR(p, expect.x, expect.y, expect.z);
    EXPECT_EQ(a.m[3], 0.0f);
    EXPECT_EQ(a.m[7], 0.0f);
    EXPECT_EQ(a.m[11], 0.0f);
    EXPECT_EQ(a.m[15], 1.0f);
}

TEST(Matrix4, RotationRadiansTurnsXFirst)
{
    Matrix m;
    point3_t t = {7, 8, 9};
    // The translation lives in m[12] to m[14].
    m.setTranslation(&t);
    point3_t r = {half_pi, 0, half_pi};
    m.setRotationRadians(&r);
    EXPECT_EQ(m.m[12], 7.0f);  // the translation stays

    // x first: (0, 0, 1) -> (0, -1, 0), then z: -> (1, 0, 0).
    Vector v;
    v.z = 1;
    // transform3 uses only the rotation part, so the translation does not move v.
    v.transform3(m);
    EXPECT_NEAR(v.x, 1, tol);
    EXPECT_NEAR(v.y, 0, tol);
    EXPECT_NEAR(v.z, 0, tol);

    Matrix inv;
    // The inverse rotation brings v back to (0, 0, 1).
    inv.setInverseRotationRadians(&r);
    v.transform3(inv);
    EXPECT_NEAR(v.x, 0, tol);
    EXPECT_NEAR(v.y, 0, tol);
    EXPECT_NEAR(v.z, 1, tol);

    // setInverseTranslation stores the negated offsets.
    m.setInverseTranslation(&t);
    EXPECT_EQ(m.m[12], -7.0f);
    EXPECT_EQ(m.m[13], -8.0f);
    EXPECT_EQ(m.m[14], -9.0f);
}

TEST(Vector4, TransformUsesTheTranslationAndBottomRow)
{
    // A default Vector is the origin with w = 1.
    Vector def;
    EXPECT_EQ(def.x, 0.0f);
    EXPECT_EQ(def.w, 1.0f);
    const float p[3] = {1, 2, 3};
    // Built from three floats, the Vector gets w = 1.
    Vector v(p);
    EXPECT_EQ(v.z, 3.0f);
    EXPECT_EQ(v.w, 1.0f);

    Matrix m;
    point3_t t = {10, 20, 30};
    m.setTranslation(&t);
    m.m[3] = 2;  // w' = 2x + 1
    v.w = 99;    // the old w is not used
    // x' = 1 + 10, y' = 2 + 20, z' = 3 + 30, and w' = 2 * 1 + 1 = 3.
    v.transform(m);
    EXPECT_EQ(v.x, 11.0f);
    EXPECT_EQ(v.y, 22.0f);
    EXPECT_EQ(v.z, 33.0f);
    EXPECT_EQ(v.w, 3.0f);

    Vector u(p);
    u.w = 5;
    // transform3 skips the translation and resets w from 5 to 1.
    u.transform3(m);  // no translation
    EXPECT_EQ(u.x, 1.0f);
    EXPECT_EQ(u.z, 3.0f);
    EXPECT_EQ(u.w, 1.0f);
}

}  // namespace
