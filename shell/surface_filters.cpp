// Running the surface filters that plug-ins register: each is applied to
// every whole selected surface, as one undo step unless the filter asks for
// none.
#include <cstdio>
#include <cstring>

#include "core/hooks.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/undo.h"
#include "shell/registry.h"

void execute_surface_filter(const char *command)
{
    for (listitem *p = zv_surface_filter_list; command && p; p = p->next) {
        surface_filter_t *f = static_cast<surface_filter_t *>(p->data);
        if (strcmp(f->command, command) == 0) {
            selected_surfaces_do_filter(f);
            return;
        }
    }
    message_dialog("No surface filter named '%s' found.", command ? command : "");
}

void selected_surfaces_do_filter(surface_filter_t *filter)
{
    listitem *surfaces = find_selected_whole_surfaces();
    debugf("executing surface filter %s (%p)\n", filter->label, reinterpret_cast<void *>(filter->fn));
    if (!surfaces) {
        display_message("no surfaces selected");
        return;
    }
    display_message("%s...", filter->label);
    list_cells_freed surfaces_freed{surfaces};
    const auto filter_each = [&] {
        for (listitem *p = surfaces; p; p = p->next) {
            surface_t *s = static_cast<surface_t *>(p->data);
            if (filter->fn)
                filter->fn(object_of_surface(s), s);
        }
        clear_selection();
    };
    if (filter->flags & SURFACE_FILTER_NO_UNDO) {
        // A change that no record holds would leave the older records
        // undoing into a model they no longer match.
        forget_history();
        filter_each();
    } else {
        add_undoable_all(filter->label, filter_each);
    }
    redraw_all();
    display_message("%s - done", filter->label);
    display_status();
}
