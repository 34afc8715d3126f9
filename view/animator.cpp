// Bone animation as the views show it. There are no bones yet, so there is
// nothing to draw (PENDING.md).
#include "view/animator.h"

void render_bones() {}
