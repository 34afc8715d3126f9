// Fitting the orthographic views to the selection or to the whole model.
#pragma once

// Fits the front, plan and side views to the selection; also used after a
// file has been imported.
void fit_selected_all();
