// Mark-and-sweep removal from a list: one pass unlinks every cell whose data
// the predicate accepts, so removing many items never searches the list.
#pragma once

#include "core/list.h"
#include "core/memory.h"

// Unlinks and frees the cells whose data `drop(data)` accepts (the predicate
// may release the data itself), stopping after `limit` of them when it is
// not negative; answers how many cells went. The list
// module's fast-index cache may describe this very list, so it is dropped.
template <class Pred>
int list_sweep(listitem **head, Pred drop, long limit = -1)
{
    int removed = 0;
    listitem **link = head;
    list_lookahead lookahead(*head);
    while (listitem *cell = *link) {
        lookahead.step();
        if (drop(cell->data)) {
            *link = cell->next;
            myfree(cell);
            if (++removed == limit)
                break;
        } else {
            link = &cell->next;
        }
    }
    if (removed)
        list_prepare_fast(nullptr, 0);
    return removed;
}
