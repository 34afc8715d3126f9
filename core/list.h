// Singly linked lists of listitem cells held by a head pointer: the one
// collection type of the model and of the exported API.
#pragma once

#include <cstdint>

struct listitem {
    void *data;  // not owned, except under list_free_all and list_clone_all
    listitem *next;
};

// Goes a few cells ahead of a walk over a list and asks the processor for
// the item there: a walk that reads each item of a long list finds it
// arriving instead of waiting for memory at every cell. The walk calls
// step() once per cell; the cells ahead must stay in the list meanwhile.
//
// The cells of a list made in one go lie at a steady distance from each
// other, often with the cells of other lists between them, so that each
// cell is a line of memory of its own; the walk ahead would then wait for
// every cell in turn. So each step also asks for the cell where CELL_GUESS
// more steps of the last one would land. A guess that misses costs one
// fetch, and a prefetch never faults.
struct list_lookahead {
    static constexpr uintptr_t CELL_GUESS = 32;
    listitem *ahead;
    explicit list_lookahead(listitem *from, int cells = 12) : ahead(from)
    {
        for (int i = 0; i < cells && ahead; i++)
            ahead = ahead->next;
    }
    void step()
    {
        if (ahead) {
            __builtin_prefetch(ahead->data);
            listitem *next = ahead->next;
            if (next) {
                const uintptr_t at = reinterpret_cast<uintptr_t>(ahead);
                const uintptr_t stride = reinterpret_cast<uintptr_t>(next) - at;
                __builtin_prefetch(reinterpret_cast<const void *>(at + CELL_GUESS * stride));
            }
            ahead = next;
        }
    }
};

listitem *list_add_item(listitem **head, void *data);
listitem *list_add_item_head(listitem **head, void *data);
listitem *list_add_item_unique(listitem **head, void *data);
listitem *list_add_item_fast(listitem **head, listitem *last, void *data);
int list_insert_item(listitem **head, void *before, void *data);

listitem *list_append_list(listitem **head, listitem *other);
listitem *list_prepend_list(listitem **head, listitem *other);
listitem *list_append_list_unique(listitem **head, listitem *other);
listitem *list_merge(listitem **head, listitem *other);

int list_count(listitem *list);
int list_index(listitem *list, void *data);
int list_index_string(listitem *list, const char *name);
void *list_get_item(listitem *list, int i);
listitem *list_seekto(listitem *list, int n);
listitem *list_end(listitem *list);
void *list_last_item(listitem *list);
void **list_create_array(listitem *list, int count);

int list_remove_item(listitem **head, void *data);
int list_replace_item(listitem *list, void *old_data, void *new_data);
int list_replace_item_all(listitem *list, void *old_data, void *new_data);
void list_reverse(listitem **head);
void list_sort(listitem *list, int (*cmp)(void *a, void *b));

listitem *list_clone(listitem *list);
listitem *list_clone_reverse(listitem *list);
listitem *list_clone_all(listitem *list, int size);
void list_free(listitem **head);
// Frees the cells of a list held in a variable (never its items) when it
// leaves its scope, thrown through or not.
struct list_cells_freed {
    listitem *&head;
    ~list_cells_freed() { list_free(&head); }
};
void list_free_all(listitem **head);
// Frees the cells, each item handed to `release` (unless null) first, in
// one walk that reads ahead of the cells it frees.
void list_free_each(listitem **head, void (*release)(void *));

void list_print(listitem *list);
int list_check_for_duplicates(listitem *list);

void list_prepare_fast(listitem *list, int n);
void *list_get_item_fast(listitem *list, int i);
