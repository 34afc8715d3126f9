// An independent reader for the scene exporters' tests: reads a VRML 1.0,
// Inventor or VRML 2.0 file with Coin and prints what it found, one
// "name value" pair a line: face and line sets, their faces and lines, and
// the points of their coordinate nodes. Exit status 1 when the file does not
// read.
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoPath.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedFaceSet.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedLineSet.h>
#include <Inventor/VRMLnodes/SoVRMLShape.h>

#include <cstdio>

namespace {

SoPathList find_all(SoNode *root, SoType type)
{
    SoSearchAction search;
    search.setType(type, FALSE);
    search.setInterest(SoSearchAction::ALL);
    search.setSearchingAll(TRUE);
    search.apply(root);
    return search.getPaths();
}

// The -1 terminators of an index field, plus a last entry without one.
// Fields are found by name, which holds for the VRML 1.0 and 2.0 nodes alike.
int polylines(SoNode *set)
{
    SoMFInt32 *index = static_cast<SoMFInt32 *>(set->getField("coordIndex"));
    int n = 0, count = index ? index->getNum() : 0;
    const int32_t *values = count ? index->getValues(0) : nullptr;
    for (int i = 0; i < count; i++)
        if (values[i] < 0 || i + 1 == count)
            n++;
    return n;
}

void count_sets(SoNode *root, SoType type, int *sets, int *items)
{
    SoPathList paths = find_all(root, type);
    for (int i = 0; i < paths.getLength(); i++) {
        (*sets)++;
        *items += polylines(paths[i]->getTail());
    }
}

int count_points(SoNode *root, SoType type)
{
    int n = 0;
    SoPathList paths = find_all(root, type);
    for (int i = 0; i < paths.getLength(); i++)
        if (SoField *points = paths[i]->getTail()->getField("point"))
            n += static_cast<SoMField *>(points)->getNum();
    return n;
}

SoNode *node_field(SoNode *node, const char *name)
{
    SoField *field = node ? node->getField(name) : nullptr;
    return field ? static_cast<SoSFNode *>(field)->getValue() : nullptr;
}

// VRML 2.0 geometry hangs in a Shape's field, where a search does not go:
// each Shape's geometry is looked at in turn.
void count_vrml2(SoNode *root, int *face_sets, int *faces, int *line_sets, int *lines, int *points)
{
    SoPathList shapes = find_all(root, SoVRMLShape::getClassTypeId());
    for (int i = 0; i < shapes.getLength(); i++) {
        SoNode *geometry = node_field(shapes[i]->getTail(), "geometry");
        if (!geometry)
            continue;
        if (geometry->isOfType(SoVRMLIndexedFaceSet::getClassTypeId())) {
            (*face_sets)++;
            *faces += polylines(geometry);
        } else if (geometry->isOfType(SoVRMLIndexedLineSet::getClassTypeId())) {
            (*line_sets)++;
            *lines += polylines(geometry);
        } else {
            continue;
        }
        if (SoNode *coord = node_field(geometry, "coord"))
            *points += static_cast<SoMField *>(coord->getField("point"))->getNum();
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s file\n", argv[0]);
        return 2;
    }
    SoDB::init();
    SoInput in;
    if (!in.openFile(argv[1]))
        return 1;
    SoSeparator *root = SoDB::readAll(&in);
    if (!root)
        return 1;
    root->ref();
    int face_sets = 0, faces = 0, line_sets = 0, lines = 0;
    int points = 0;
    count_sets(root, SoIndexedFaceSet::getClassTypeId(), &face_sets, &faces);
    count_sets(root, SoIndexedLineSet::getClassTypeId(), &line_sets, &lines);
    points += count_points(root, SoCoordinate3::getClassTypeId());
    count_vrml2(root, &face_sets, &faces, &line_sets, &lines, &points);
    printf("version %s\n", in.isFileVRML2() ? "2" : in.isFileVRML1() ? "1" : "inventor");
    printf("face_sets %d\nfaces %d\nline_sets %d\nlines %d\npoints %d\n", face_sets, faces, line_sets, lines, points);
    root->unref();
    return 0;
}
