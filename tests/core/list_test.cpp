// Behaviour of the linked lists, checked against std::vector on random
// sequences of operations and on the edge cases that callers rely on.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/list.h"
#include "core/memory.h"

namespace {

std::vector<void *> to_vector(listitem *l)
{
    std::vector<void *> v;
    for (; l; l = l->next)
        v.push_back(l->data);
    return v;
}

void *P(intptr_t i) { return reinterpret_cast<void *>(i); }

TEST(List, RandomOperationsMatchVectorModel)
{
    std::mt19937 rng(1234);
    int start = get_total_allocations();
    for (int round = 0; round < 50; round++) {
        listitem *list = nullptr;
        std::vector<void *> model;
        for (int step = 0; step < 200; step++) {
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
                listitem *cell = list_add_item_unique(&list, d);
                EXPECT_EQ(cell == nullptr, present);
                if (!present)
                    model.push_back(d);
                break;
            }
            case 3: {
                auto it = std::find(model.begin(), model.end(), d);
                EXPECT_EQ(list_remove_item(&list, d), it != model.end() ? 1 : 0);
                if (it != model.end())
                    model.erase(it);
                break;
            }
            case 4: {
                void *before = P(1 + (int)(rng() % 20));
                auto it = std::find(model.begin(), model.end(), before);
                EXPECT_EQ(list_insert_item(&list, before, d), it != model.end() ? 1 : 0);
                if (it != model.end())
                    model.insert(it, d);
                break;
            }
            case 5: {
                auto it = std::find(model.begin(), model.end(), d);
                EXPECT_EQ(list_index(list, d), it == model.end() ? -1 : (int)(it - model.begin()));
                break;
            }
            case 6:
                list_reverse(&list);
                std::reverse(model.begin(), model.end());
                break;
            }
            ASSERT_EQ(to_vector(list), model);
            ASSERT_EQ(list_count(list), (int)model.size());
        }
        for (int i = 0; i <= (int)model.size(); i++)
            EXPECT_EQ(list_get_item(list, i), i < (int)model.size() ? model[i] : nullptr);
        list_free(&list);
        EXPECT_EQ(list, nullptr);
    }
    EXPECT_EQ(get_total_allocations(), start);
}

}  // namespace
