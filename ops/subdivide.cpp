// Object subdivision. Not built yet: no step is made, so no preview exists.
#include "ops/subdivide.h"

object_t *zv_object_subdivide(object_t *obj)
{
    (void)obj;
    return nullptr;
}
