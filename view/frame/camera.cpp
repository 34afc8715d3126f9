// The camera of the 3D view.
#include "view/frame/camera.h"

// The start view until the first reset: from (0, 0, 5), tilted by 15
// degrees about x.
Person_t person = {
    {0, 0, 0}, {0, 0, 5}, {0, 0, 0}, {15, 0, 0}, {0, 0, 0}, 1, 0.2f, 5, 0, {0, 0, 0}, {0},
};
