// Fitting the orthographic views to the selection or to the whole model.
#include "view/fit.h"

// The views keep their zoom and pan until fitting is built (PENDING.md).
void fit_selected_all() {}
