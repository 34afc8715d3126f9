// Behaviour of the linked lists, checked against std::vector on random
// sequences of operations and on the edge cases that callers rely on.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/list.h"
#include "core/memory.h"
#include "support/model_fixtures.h"

namespace {

// Walks the cells from the head and collects their data pointers in list order, so a null head
// gives an empty vector and gtest can compare and print whole lists at once.
std::vector<void *> to_vector(listitem *l)
{
    std::vector<void *> v;
    for (; l; l = l->next)
        v.push_back(l->data);
    return v;
}

// Turns a small integer into a distinct pointer value; these are never dereferenced, so the list
// functions under test are checked purely on pointer identity.
void *P(intptr_t i) { return reinterpret_cast<void *>(i); }

// Each round mirrors 200 random operations on a list and on a std::vector model; values 1 to 20
// make duplicates, misses and repeated matches common.
TEST(List, RandomOperationsMatchVectorModel)
{
    // A fixed seed makes any failing sequence repeat exactly on the next run.
    std::mt19937 rng(1234);
    // The allocation count must come back to this value at the end, so every cell the list
    // functions allocate has to be released by list_free.
    int start = get_total_allocations();
    for (int round = 0; round < 50; round++) {
        listitem *list = nullptr;
        std::vector<void *> model;
        for (int step = 0; step < 200; step++) {
            // The value is at least 1, so P(d) is never a null pointer.
            void *d = P(1 + (int)(rng() % 20));
            switch (rng() % 7) {
            case 0:
                list_add_item(&list, d);
                model.push_back(d);
                break;
            case 1:
                list_add_item_head(&list, d);
                model.insert(model.begin(), d);
                break;
            case 2: {
                bool present = std::find(model.begin(), model.end(), d) != model.end();
                // The unique add returns null exactly when the pointer is already in the list;
                // only otherwise does it append, as the model does.
                listitem *cell = list_add_item_unique(&list, d);
                EXPECT_EQ(cell == nullptr, present);
                if (!present)
                    model.push_back(d);
                break;
            }
            case 3: {
                auto it = std::find(model.begin(), model.end(), d);
                // Removal returns 1 and drops only the first matching cell, like erasing the
                // iterator std::find gives; a missing pointer returns 0 and changes nothing.
                EXPECT_EQ(list_remove_item(&list, d), it != model.end() ? 1 : 0);
                if (it != model.end())
                    model.erase(it);
                break;
            }
            case 4: {
                void *before = P(1 + (int)(rng() % 20));
                auto it = std::find(model.begin(), model.end(), before);
                // The new item goes in front of the first cell holding `before`; when `before` is
                // absent the call returns 0 and the list stays as it was.
                EXPECT_EQ(list_insert_item(&list, before, d), it != model.end() ? 1 : 0);
                if (it != model.end())
                    model.insert(it, d);
                break;
            }
            case 5: {
                auto it = std::find(model.begin(), model.end(), d);
                // list_index is the zero-based position of the first match, or -1 when there is
                // none.
                EXPECT_EQ(list_index(list, d), it == model.end() ? -1 : (int)(it - model.begin()));
                break;
            }
            case 6:
                list_reverse(&list);
                std::reverse(model.begin(), model.end());
                break;
            }
            // ASSERT rather than EXPECT: once list and model diverge, every later step of the
            // round would fail as well.
            ASSERT_EQ(to_vector(list), model);
            ASSERT_EQ(list_count(list), (int)model.size());
        }
        // The index runs one past the end, so list_get_item must return null at index == count.
        for (int i = 0; i <= (int)model.size(); i++)
            EXPECT_EQ(list_get_item(list, i), i < (int)model.size() ? model[i] : nullptr);
        list_free(&list);
        // list_free also resets the caller's head pointer to null.
        EXPECT_EQ(list, nullptr);
    }
    EXPECT_EQ(get_total_allocations(), start);
}

}  // namespace

namespace {

// Appends each value in turn, so the list order matches the initializer order.
listitem *make_list(std::initializer_list<intptr_t> items)
{
    listitem *l = nullptr;
    for (intptr_t i : items)
        list_add_item(&l, P(i));
    return l;
}

TEST(List, UniqueAddRefusesPresentPointer)
{
    listitem *l = make_list({1, 2});
    EXPECT_EQ(list_add_item_unique(&l, P(2)), nullptr);
    EXPECT_EQ(list_count(l), 2);
    list_free(&l);
}

TEST(List, RemoveTakesOnlyFirstOfEqualPointers)
{
    // Two cells hold P(1); only the one nearer the head goes, leaving the later duplicate at the
    // tail.
    listitem *l = make_list({1, 2, 1});
    EXPECT_EQ(list_remove_item(&l, P(1)), 1);
    EXPECT_EQ(to_vector(l), (std::vector<void *>{P(2), P(1)}));
    list_free(&l);
}

TEST(List, LookupsOnEmptyAndOutOfRange)
{
    listitem *l = nullptr;
    // A null head counts as an empty list for both lookups.
    EXPECT_EQ(list_index(l, P(1)), -1);
    EXPECT_EQ(list_count(l), 0);
    l = make_list({5, 6});
    EXPECT_EQ(list_get_item(l, 2), nullptr);
    // A negative index gives null just like an index at or past the end.
    EXPECT_EQ(list_get_item(l, -1), nullptr);
    // list_seekto returns the cell at an index, while list_last_item returns the tail's data, not
    // its cell.
    EXPECT_EQ(list_seekto(l, 1)->data, P(6));
    EXPECT_EQ(list_last_item(l), P(6));
    list_free(&l);
}

TEST(List, JoiningLists)
{
    listitem *a = make_list({1, 2});
    listitem *empty = nullptr;
    // Prepending a null list changes nothing and returns the unchanged head.
    EXPECT_EQ(list_prepend_list(&a, nullptr), a);
    EXPECT_EQ(to_vector(a), (std::vector<void *>{P(1), P(2)}));

    // Prepending onto an empty list makes the other list's head the new head.
    list_prepend_list(&empty, make_list({7}));
    EXPECT_EQ(to_vector(empty), (std::vector<void *>{P(7)}));
    list_free(&empty);

    list_prepend_list(&a, make_list({8, 9}));
    EXPECT_EQ(to_vector(a), (std::vector<void *>{P(8), P(9), P(1), P(2)}));
    list_append_list(&a, make_list({3}));
    EXPECT_EQ(to_vector(a), (std::vector<void *>{P(8), P(9), P(1), P(2), P(3)}));

    // `other` repeats 4 and already holds 1; both the unique append and the merge must add each
    // absent item once, in other's order, giving 3 (already present), 4, 5.
    listitem *other = make_list({3, 4, 4, 1, 5});
    listitem *b = list_clone(a);
    list_append_list_unique(&a, other);
    list_merge(&b, other);
    EXPECT_EQ(to_vector(a), (std::vector<void *>{P(8), P(9), P(1), P(2), P(3), P(4), P(5)}));
    EXPECT_EQ(to_vector(a), to_vector(b));
    // The joining calls only read `other`, so it still has all five cells, duplicates included.
    EXPECT_EQ(list_count(other), 5);
    list_free(&a);
    list_free(&b);
    list_free(&other);
}

TEST(List, InsertBeforeHeadAndMissing)
{
    listitem *l = make_list({1, 2});
    // Inserting before the head item makes the new item the head, so the call must update the
    // caller's head pointer.
    EXPECT_EQ(list_insert_item(&l, P(1), P(0)), 1);
    EXPECT_EQ(list_insert_item(&l, P(9), P(5)), 0);
    listitem *empty = nullptr;
    // An empty list has nothing to insert before, so the call returns 0.
    EXPECT_EQ(list_insert_item(&empty, P(1), P(5)), 0);
    EXPECT_EQ(to_vector(l), (std::vector<void *>{P(0), P(1), P(2)}));
    list_free(&l);
}

TEST(List, ReplaceFirstAndAll)
{
    listitem *l = make_list({1, 2, 1});
    // Only the first of the two P(1) cells changes.
    EXPECT_EQ(list_replace_item(l, P(1), P(7)), 1);
    EXPECT_EQ(to_vector(l), (std::vector<void *>{P(7), P(2), P(1)}));
    EXPECT_EQ(list_replace_item_all(l, P(9), P(3)), 0);
    list_add_item(&l, P(7));
    // Two cells hold P(7) here and the call returns 1, not the number of cells replaced.
    EXPECT_EQ(list_replace_item_all(l, P(7), P(3)), 1);
    EXPECT_EQ(to_vector(l), (std::vector<void *>{P(3), P(2), P(1), P(3)}));
    list_free(&l);
}

// Orders the fake pointers by the integers they were made from: negative, zero or positive like a
// strcmp-style comparator.
int cmp_int(void *a, void *b) { return (int)((intptr_t)a - (intptr_t)b); }
// Calls every pair equal; the sort is expected to leave such a list exactly as it was, so it swaps
// only on a positive result.
int cmp_equal(void *, void *) { return 0; }

TEST(List, ExchangeSort)
{
    listitem *l = make_list({5, 3, 9, 1, 3});
    list_sort(l, cmp_int);
    // Both P(3) cells survive the sort; equal items are not dropped.
    EXPECT_EQ(to_vector(l), (std::vector<void *>{P(1), P(3), P(3), P(5), P(9)}));
    list_free(&l);

    l = make_list({4, 2, 8});
    list_sort(l, cmp_equal);
    EXPECT_EQ(to_vector(l), (std::vector<void *>{P(4), P(2), P(8)}));
    list_free(&l);
}

TEST(List, ClonesAndArray)
{
    listitem *l = make_list({1, 2, 3});
    // The shallow clone holds the same data pointers as the source in the same order, and the
    // reverse clone holds them back to front.
    listitem *c = list_clone(l);
    listitem *r = list_clone_reverse(l);
    EXPECT_EQ(to_vector(c), to_vector(l));
    EXPECT_EQ(to_vector(r), (std::vector<void *>{P(3), P(2), P(1)}));

    // The array holds exactly `count` entries; a count larger than the list
    // pads with nulls, a smaller one stops early.
    void **a = list_create_array(l, 5);
    EXPECT_EQ(a[0], P(1));
    EXPECT_EQ(a[2], P(3));
    EXPECT_EQ(a[3], nullptr);
    EXPECT_EQ(a[4], nullptr);
    // The array is released with myfree, the counterpart of the project's allocator.
    myfree(a);
    // With a count of 2, the array holds only the first two items.
    a = list_create_array(l, 2);
    EXPECT_EQ(a[1], P(2));
    myfree(a);
    list_free(&l);
    list_free(&c);
    list_free(&r);
}

TEST(List, DeepCloneAndFreeAllOwnItems)
{
    // The allocation counter ties the items, both clones and all cells to a final balance.
    int start = get_total_allocations();
    listitem *l = nullptr;
    for (int i = 0; i < 3; i++) {
        int *item = static_cast<int *>(myalloc(sizeof(int)));
        *item = i * 10;
        list_add_item(&l, item);
    }
    // The deep clone copies sizeof(int) bytes of each item into a new block, so each data pointer
    // differs while the values match.
    listitem *deep = list_clone_all(l, sizeof(int));
    ASSERT_EQ(list_count(deep), 3);
    for (listitem *p = l, *q = deep; p; p = p->next, q = q->next) {
        EXPECT_NE(p->data, q->data);
        EXPECT_EQ(*static_cast<int *>(p->data), *static_cast<int *>(q->data));
    }
    // list_free leaves the items valid: free them through the other list.
    listitem *shallow = list_clone(l);
    list_free(&shallow);
    // The first item still reads 0 after the shallow clone's cells are gone.
    EXPECT_EQ(*static_cast<int *>(l->data), 0);
    // list_free_all releases the items as well as the cells; the counter check at the end shows
    // the deep copies came from the same allocator.
    list_free_all(&l);
    list_free_all(&deep);
    EXPECT_EQ(l, nullptr);
    // A null pointer-to-head is accepted by both free functions.
    list_free(nullptr);
    list_free_all(nullptr);
    EXPECT_EQ(get_total_allocations(), start);
}

// Each item goes to the release once, in list order, before the walk reads
// on; an empty item is passed over. Long enough for the walk to read ahead.
std::vector<intptr_t> released;

TEST(List, FreeEachReleasesEveryItemInOrder)
{
    // Sizes 0, 1, 3 and 40 cover the empty list, a lone cell and lists long enough to read ahead.
    for (int n : {0, 1, 3, 40}) {
        released.clear();
        listitem *l = nullptr;
        std::vector<intptr_t> expected;
        for (int i = 0; i < n; i++) {
            // Indices with i % 7 == 3 hold a null item; for n = 40 that is 3, 10, 17, 24, 31 and
            // 38, so 34 values are expected.
            const bool empty = i % 7 == 3;
            list_add_item(&l, empty ? nullptr : P(i + 1));
            if (!empty)
                expected.push_back(i + 1);
        }
        // The lambda captures nothing and reaches `released` at namespace scope instead.
        list_free_each(&l, [](void *item) { released.push_back(reinterpret_cast<intptr_t>(item)); });
        EXPECT_EQ(l, nullptr) << n;
        EXPECT_EQ(released, expected) << n;
    }
    // A null pointer-to-head with a null callback is accepted.
    list_free_each(nullptr, nullptr);
}

TEST(List, FastIndexAnswersLikePlainIndex)
{
    listitem *l = nullptr;
    for (int i = 0; i < 40; i++)
        list_add_item(&l, P(i + 100));
    listitem *other = make_list({1, 2, 3});
    // Only `l` is prepared; every fast read must equal the plain walk, including index 40, which
    // is past the end and gives null.
    list_prepare_fast(l, 40);
    for (int i = 0; i <= 40; i++)
        EXPECT_EQ(list_get_item_fast(l, i), list_get_item(l, i)) << i;
    // Another list walks from its own head.
    EXPECT_EQ(list_get_item_fast(other, 2), P(3));

    // After the prepared list changes, reads still follow the list as it is.
    list_remove_item(&l, P(100));
    // After removing the head item, 39 cells remain and every index has shifted by one.
    for (int i = 0; i < 39; i++)
        EXPECT_EQ(list_get_item_fast(l, i), list_get_item(l, i)) << i;
    // Freed and rebuilt at the same cell addresses: still correct.
    list_prepare_fast(l, 39);
    list_free(&l);
    for (int i = 0; i < 20; i++)
        list_add_item(&l, P(i + 500));
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(list_get_item_fast(l, i), P(i + 500)) << i;
    // A count of 15 or less switches the cache off; still correct.
    list_prepare_fast(other, 3);
    EXPECT_EQ(list_get_item_fast(other, 1), P(2));
    list_free(&l);
    list_free(&other);
}

// Declared here because the duplicate test below uses it before its definition further down.
std::string duplicates_printed_pair_by_pair(listitem *list);

TEST(List, DuplicateCheck)
{
    listitem *l = make_list({1, 2, 3});
    int found = -1;
    // stdout_of returns what the lambda printed, which must match the helper's expected text
    // exactly.
    EXPECT_EQ(stdout_of([&] { found = list_check_for_duplicates(l); }), duplicates_printed_pair_by_pair(l));
    EXPECT_EQ(found, 0);
    list_add_item(&l, P(2));
    std::string printed = stdout_of([&] { found = list_check_for_duplicates(l); });
    EXPECT_EQ(printed, duplicates_printed_pair_by_pair(l));
    EXPECT_NE(printed.find("duplicate item"), std::string::npos) << printed;
    EXPECT_EQ(found, 1);
    // A null list prints nothing at all, not even the header line the helper always writes.
    EXPECT_EQ(stdout_of([&] { found = list_check_for_duplicates(nullptr); }), "");
    EXPECT_EQ(found, 0);
    list_free(&l);
}

// The item-by-item forms the joining operations are defined by: a search of
// the whole list and a walk to its tail for every item of the other list.
void merge_item_by_item(listitem **head, listitem *other)
{
    // The search runs on the growing head, so a value that appears twice in `other` is added once:
    // its second copy finds the first.
    for (listitem *p = other; p; p = p->next)
        if (list_index(*head, p->data) < 0)
            list_add_item(head, p->data);
}

// The length is 0 to max_len inclusive, so the result can be null; values 1 to 12 make repeats
// likely.
listitem *random_list(std::mt19937 &rng, int max_len)
{
    listitem *l = nullptr;
    for (int n = (int)(rng() % (max_len + 1)); n > 0; n--)
        list_add_item(&l, P(1 + (int)(rng() % 12)));
    return l;
}

TEST(List, MergeAndUniqueAppendMatchTheItemByItemForm)
{
    std::mt19937 rng(99);
    int start = get_total_allocations();
    for (int round = 0; round < 300; round++) {
        listitem *head = random_list(rng, 10);
        listitem *other = random_list(rng, 10);
        std::vector<void *> other_before = to_vector(other);
        // Three separate clones, so each operation works on its own copy of head.
        listitem *expected = list_clone(head), *merged = list_clone(head), *unique = list_clone(head);
        merge_item_by_item(&expected, other);
        // Both calls return the new head, which is compared directly.
        EXPECT_EQ(to_vector(list_merge(&merged, other)), to_vector(expected));
        EXPECT_EQ(to_vector(list_append_list_unique(&unique, other)), to_vector(expected));
        EXPECT_EQ(to_vector(other), other_before) << "the other list is only read";

        // A list merged with itself, or with its own tail, gains nothing.
        std::vector<void *> before = to_vector(head);
        list_merge(&head, head);
        // A random list can be empty, and head->next is only read when a head exists.
        if (head)
            list_append_list_unique(&head, head->next);
        EXPECT_EQ(to_vector(head), before);

        // Frees all five lists, so the counter returns to start each round.
        for (listitem **l : {&head, &other, &expected, &merged, &unique})
            list_free(l);
    }
    EXPECT_EQ(get_total_allocations(), start);
}

// What the duplicate check prints, by its walk over every pair of cells.
std::string duplicates_printed_pair_by_pair(listitem *list)
{
    std::string out;
    char line[200];
    // Both the header and the pair lines use %p, so the text matches the checker's output byte for
    // byte whatever the platform prints for pointers.
    snprintf(line, sizeof line, "checking list %p for duplicates\n", static_cast<void *>(list));
    out += line;
    // Each pair of cells is visited once, earlier before later, so three cells sharing a value
    // give three lines.
    for (listitem *p = list; p; p = p->next)
        for (listitem *q = p->next; q; q = q->next)
            if (p->data == q->data) {
                snprintf(line, sizeof line, "duplicate item in list %p %p   %p %p\n", static_cast<void *>(p),
                         static_cast<void *>(q), p->data, q->data);
                out += line;
            }
    return out;
}

TEST(List, DuplicateCheckPrintsEveryPairInWalkOrder)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 100; round++) {
        listitem *l = random_list(rng, 14);
        // Empty lists are skipped because the helper always writes a header, while the check
        // prints nothing for null.
        if (!l)
            continue;
        std::string expected = duplicates_printed_pair_by_pair(l);
        int found = -1;
        EXPECT_EQ(stdout_of([&] { found = list_check_for_duplicates(l); }), expected);
        // The return value is 1 exactly when at least one pair was printed.
        EXPECT_EQ(found, expected.find("duplicate item") != std::string::npos ? 1 : 0);
        list_free(&l);
    }
}

}  // namespace
