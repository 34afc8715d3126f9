// The selected items a selection snapshot keeps, in a compact code: items
// are named by serials, which survive any change of list order, and each
// object's selected vertices or surfaces are stored as runs of serials or as
// a bitset, whichever is smaller. Selecting a million surfaces that were made
// together takes a few bytes; any selection takes at most about a bit per
// item of the objects concerned, plus the pick numbers of vertices where
// those follow no simple pattern.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/types.h"

class selection_items {
public:
    // The items selected in the world in `mode` (group, object, surface or
    // vertex); null in any other mode.
    static selection_items *take(int mode);
    // The same, clearing as it goes, so that one walk of the model both
    // records and clears the selection: every object of the world is handed
    // to clear(obj, surfaces_clear) once its own items have been taken;
    // surfaces_clear says that the walk has already taken the selected bit
    // off each of its surfaces.
    static selection_items *take_clearing(int mode, void (*clear)(object_t *obj, bool surfaces_clear));

    // Selects the items again, setting flags, counts and vertex pick numbers
    // only; the selection has been cleared and `selectmode` is the mode they
    // were taken in. Objects are found by their ids, wherever they are now;
    // items of objects that are gone are passed over.
    void restore() const;
    // The clearing of the selection and restore() together. In surface mode
    // each object the code names has its surfaces selected or unselected
    // as the restore walks them, and clear(obj, surfaces_clear) is handed
    // every object of the world first, surfaces_clear set for those; in
    // other modes the clearing is a walk of its own. `cleared` runs between
    // the clearing and the restore. With max and min given,
    // grows them by the corners of the surfaces selected in the world, and
    // answers whether they are then the box that find_bounding_box would
    // find; false in other modes.
    bool restore_clearing(void (*clear)(object_t *obj, bool surfaces_clear), const std::function<void()> &cleared,
                          point3_t *max, point3_t *min) const;

    // How many items are kept.
    size_t count() const;
    // The size of the code, in bytes.
    size_t size() const { return code.size(); }

private:
    int mode = 0;
    std::vector<uint8_t> code;
};
