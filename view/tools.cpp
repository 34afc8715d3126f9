// The tool modes of the orthographic views. The tools themselves are not
// built yet: the mode switch changes nothing.
#include "view/tools.h"

int drawmode_preserve = 0;

void set_new_draw_mode(int mode) {}
