// List operations. Cells come from the counting allocator. The fast-index
// cache describes one list at a time and is switched off whenever that list
// is changed or freed, so it never points at cells that are gone. When a
// cell cannot be had (myalloc throws), every operation leaves its lists as
// they were: nothing is half added, and a half-made copy is freed.
#include "core/list.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/flat_hash.h"
#include "core/memory.h"

static listitem *fast_list = nullptr;
static int fast_quarter, fast_half, fast_three_quarters;
static listitem *fast_node_quarter, *fast_node_half, *fast_node_three_quarters;

static void fast_forget(listitem *head)
{
    if (head && head == fast_list)
        fast_list = nullptr;
}

static listitem *new_cell(void *data)
{
    listitem *cell = static_cast<listitem *>(myalloc(sizeof(listitem)));
    cell->data = data;
    cell->next = nullptr;
    return cell;
}

listitem *list_add_item(listitem **head, void *data)
{
    listitem *cell = new_cell(data);
    if (!*head) {
        *head = cell;
        return cell;
    }
    fast_forget(*head);
    listitem *p = *head;
    while (p->next)
        p = p->next;
    p->next = cell;
    return cell;
}

listitem *list_add_item_head(listitem **head, void *data)
{
    fast_forget(*head);
    listitem *cell = new_cell(data);
    cell->next = *head;
    *head = cell;
    return cell;
}

listitem *list_add_item_unique(listitem **head, void *data)
{
    listitem *p = *head;
    if (!p)
        return list_add_item(head, data);
    for (;;) {
        if (p->data == data)
            return nullptr;
        if (!p->next)
            break;
        p = p->next;
    }
    fast_forget(*head);
    p->next = new_cell(data);
    return p->next;
}

listitem *list_add_item_fast(listitem **head, listitem *last, void *data)
{
    listitem *cell = new_cell(data);
    if (!*head) {
        *head = cell;
    } else {
        fast_forget(*head);
        last->next = cell;
    }
    return cell;
}

int list_insert_item(listitem **head, void *before, void *data)
{
    listitem *prev = nullptr;
    for (listitem *p = *head; p; prev = p, p = p->next) {
        if (p->data != before)
            continue;
        fast_forget(*head);
        listitem *cell = new_cell(data);
        cell->next = p;
        if (prev)
            prev->next = cell;
        else
            *head = cell;
        return 1;
    }
    return 0;
}

listitem *list_append_list(listitem **head, listitem *other)
{
    if (!*head) {
        *head = other;
        return *head;
    }
    fast_forget(*head);
    list_end(*head)->next = other;
    return *head;
}

listitem *list_prepend_list(listitem **head, listitem *other)
{
    if (!other)
        return *head;
    fast_forget(*head);
    list_end(other)->next = *head;
    *head = other;
    return *head;
}

// Appends, in order, each item of `other` that the list does not hold yet:
// a set of what it holds and one walk to the tail, where a search and a walk
// per item would be quadratic. `other` may share cells with the list; all
// its items are then held already and nothing is added.
static listitem *append_missing(listitem **head, listitem *other)
{
    if (!other)
        return *head;
    pointer_set held;
    listitem *tail = nullptr;
    for (listitem *p = *head; p; p = p->next) {
        held.insert(p->data);
        tail = p;
    }
    listitem *old_tail = tail;
    try {
        for (listitem *p = other; p; p = p->next)
            if (held.insert(p->data))
                tail = list_add_item_fast(head, tail, p->data);
    } catch (...) {
        if (old_tail) {
            list_free(&old_tail->next);
        } else {
            list_free(head);
        }
        throw;
    }
    return *head;
}

listitem *list_append_list_unique(listitem **head, listitem *other) { return append_missing(head, other); }

listitem *list_merge(listitem **head, listitem *other) { return append_missing(head, other); }

int list_count(listitem *list)
{
    int n = 0;
    for (; list; list = list->next)
        n++;
    return n;
}

int list_index(listitem *list, void *data)
{
    for (int i = 0; list; list = list->next, i++)
        if (list->data == data)
            return i;
    return -1;
}

int list_index_string(listitem *list, const char *name)
{
    for (int i = 0; list; list = list->next, i++)
        if (strcmp(static_cast<const char *>(list->data), name) == 0)
            return i;
    return -1;
}

void *list_get_item(listitem *list, int i)
{
    listitem *cell = list_seekto(list, i);
    return cell ? cell->data : nullptr;
}

listitem *list_seekto(listitem *list, int n)
{
    if (n < 0)
        return nullptr;
    while (list && n-- > 0)
        list = list->next;
    return list;
}

listitem *list_end(listitem *list)
{
    while (list->next)
        list = list->next;
    return list;
}

void *list_last_item(listitem *list) { return list_end(list)->data; }

void **list_create_array(listitem *list, int count)
{
    if (count < 0)
        count = 0;
    void **array = static_cast<void **>(myalloc((int)(sizeof(void *) * (count > 0 ? count : 1))));
    if (!array)
        return nullptr;
    int i = 0;
    for (; list && i < count; list = list->next)
        array[i++] = list->data;
    for (; i < count; i++)
        array[i] = nullptr;
    return array;
}

int list_remove_item(listitem **head, void *data)
{
    listitem *prev = nullptr;
    for (listitem *p = *head; p; prev = p, p = p->next) {
        if (p->data != data)
            continue;
        fast_forget(*head);
        if (prev)
            prev->next = p->next;
        else
            *head = p->next;
        myfree(p);
        return 1;
    }
    return 0;
}

int list_replace_item(listitem *list, void *old_data, void *new_data)
{
    for (; list; list = list->next) {
        if (list->data == old_data) {
            list->data = new_data;
            return 1;
        }
    }
    return 0;
}

int list_replace_item_all(listitem *list, void *old_data, void *new_data)
{
    int replaced = 0;
    for (; list; list = list->next) {
        if (list->data == old_data) {
            list->data = new_data;
            replaced = 1;
        }
    }
    return replaced;
}

// The cells are turned around in place: nothing to allocate, so nothing to
// fail half way.
void list_reverse(listitem **head)
{
    fast_forget(*head);
    listitem *reversed = nullptr;
    listitem *p = *head;
    while (p) {
        listitem *next = p->next;
        p->next = reversed;
        reversed = p;
        p = next;
    }
    *head = reversed;
}

void list_sort(listitem *list, int (*cmp)(void *a, void *b))
{
    if (!list || !list->next)
        return;
    for (listitem *p = list; p->next; p = p->next) {
        for (listitem *q = p->next; q; q = q->next) {
            if (cmp(p->data, q->data) > 0) {
                void *t = p->data;
                p->data = q->data;
                q->data = t;
            }
        }
    }
}

// A copy that cannot be finished is freed (with the items it made, when
// it owns them) before the failure goes on.
template <class Build>
static listitem *copy_or_nothing(bool owns_items, Build build)
{
    listitem *copy = nullptr;
    try {
        build(&copy);
    } catch (...) {
        if (owns_items)
            list_free_all(&copy);
        else
            list_free(&copy);
        throw;
    }
    return copy;
}

listitem *list_clone(listitem *list)
{
    return copy_or_nothing(false, [list](listitem **copy) {
        listitem *last = nullptr;
        for (listitem *p = list; p; p = p->next)
            last = list_add_item_fast(copy, last, p->data);
    });
}

listitem *list_clone_reverse(listitem *list)
{
    return copy_or_nothing(false, [list](listitem **copy) {
        for (listitem *p = list; p; p = p->next)
            list_add_item_head(copy, p->data);
    });
}

listitem *list_clone_all(listitem *list, int size)
{
    return copy_or_nothing(true, [list, size](listitem **copy) {
        listitem *last = nullptr;
        for (listitem *p = list; p; p = p->next) {
            // The cell first: an item that cannot be had leaves it empty.
            last = list_add_item_fast(copy, last, nullptr);
            last->data = myalloc(size);
            if (last->data)
                memcpy(last->data, p->data, (size_t)size);
        }
    });
}

void list_free_each(listitem **head, void (*release)(void *))
{
    if (!head)
        return;
    fast_forget(*head);
    listitem *p = *head;
    list_lookahead lookahead(p);
    while (p) {
        listitem *next = p->next;
        if (release && p->data)
            release(p->data);
        myfree(p);
        p = next;
        lookahead.step();
    }
    *head = nullptr;
}

void list_free(listitem **head) { list_free_each(head, nullptr); }

void list_free_all(listitem **head)
{
    list_free_each(head, [](void *data) { myfree(data); });
}

void list_print(listitem *list)
{
    for (; list; list = list->next)
        printf("%p data = %p\n", static_cast<void *>(list), list->data);
}

int list_check_for_duplicates(listitem *list)
{
    if (!list)
        return 0;
    printf("checking list %p for duplicates\n", static_cast<void *>(list));
    // The cells of each data pointer in list order; every pair is printed,
    // the earlier cell first and in the order of a walk over all pairs, at
    // the cost of the list plus the pairs found.
    std::unordered_map<const void *, std::vector<listitem *>> cells;
    for (listitem *p = list; p; p = p->next)
        cells[p->data].push_back(p);
    std::unordered_map<const void *, size_t> passed;
    int found = 0;
    for (listitem *p = list; p; p = p->next) {
        const std::vector<listitem *> &same = cells[p->data];
        for (size_t j = ++passed[p->data]; j < same.size(); j++) {
            listitem *q = same[j];
            printf("duplicate item in list %p %p   %p %p\n", static_cast<void *>(p),
                   static_cast<void *>(q), p->data, q->data);
            found = 1;
        }
    }
    return found;
}

void list_prepare_fast(listitem *list, int n)
{
    if (n <= 15) {
        fast_list = nullptr;
        return;
    }
    fast_half = n / 2;
    fast_quarter = fast_half / 2;
    fast_three_quarters = fast_half + fast_quarter;
    fast_node_quarter = list_seekto(list, fast_quarter);
    fast_node_half = list_seekto(fast_node_quarter, fast_half - fast_quarter);
    fast_node_three_quarters = list_seekto(fast_node_half, fast_quarter);
    // A caller that overstated the count gets the plain walk.
    fast_list = fast_node_three_quarters ? list : nullptr;
}

void *list_get_item_fast(listitem *list, int i)
{
    if (i < 0)
        return nullptr;
    listitem *p = list;
    int at = 0;
    if (fast_list && list == fast_list) {
        if (i >= fast_three_quarters) {
            p = fast_node_three_quarters;
            at = fast_three_quarters;
        } else if (i >= fast_half) {
            p = fast_node_half;
            at = fast_half;
        } else if (i >= fast_quarter) {
            p = fast_node_quarter;
            at = fast_quarter;
        }
    }
    for (; p && at < i; at++)
        p = p->next;
    return p ? p->data : nullptr;
}
