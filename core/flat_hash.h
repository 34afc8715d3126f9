// One flat, linearly probed hash table, and the exact-position key of the
// vertex lookups. Operations on big models make a lookup per corner: a node
// per entry would cost an allocation and a cache miss each.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "core/memory.h"
#include "core/types.h"

// Key and Value are plain records. A key's all-zero bytes are the empty slot
// and never a real key: Key has `bool empty() const` true for them,
// `size_t hash() const` well mixed in its low bits (they pick the slot), and
// ==. At most half the slots are used; the table doubles when it fills past
// that. An empty table is all zeros, so a new block comes zeroed from the
// system (untouched zero pages for a big table) instead of being written.
template <class Key, class Value>
class flat_hash {
    static_assert(std::is_trivially_copyable<Key>::value && std::is_trivially_copyable<Value>::value,
                  "slots are zeroed and moved as bytes");

public:
    flat_hash() = default;
    // Room for `expected` entries, made once.
    explicit flat_hash(size_t expected) { reserve(expected); }
    flat_hash(flat_hash &&o) noexcept { take(o); }
    flat_hash &operator=(flat_hash &&o) noexcept
    {
        if (this != &o) {
            scratch_block_free(block_, capacity_ * sizeof(slot));
            take(o);
        }
        return *this;
    }
    flat_hash(const flat_hash &) = delete;
    flat_hash &operator=(const flat_hash &) = delete;
    ~flat_hash() { scratch_block_free(block_, capacity_ * sizeof(slot)); }

    size_t size() const { return used_; }

    // The value at k, or null.
    Value *find(const Key &k)
    {
        if (!slots_)
            return nullptr;
        slot &s = block_[probe(k)];
        return s.key.empty() ? nullptr : &s.value;
    }
    const Value *find(const Key &k) const { return const_cast<flat_hash *>(this)->find(k); }

    // The value at k; when k is new it is stored with `fresh` first
    // (*added tells which).
    Value *insert(const Key &k, const Value &fresh, bool *added)
    {
        if ((used_ + 1) * 2 > slots_)
            reserve(used_ + 1);
        slot &s = block_[probe(k)];
        *added = s.key.empty();
        if (*added) {
            s.key = k;
            s.value = fresh;
            used_++;
        }
        return &s.value;
    }

    // Takes k out (nothing when it is not in). The entries of the probe run
    // behind the freed slot that would be cut off from their home slot move
    // back into the hole, so no tombstone is left.
    void erase(const Key &k)
    {
        if (!slots_)
            return;
        size_t i = probe(k);
        if (block_[i].key.empty())
            return;
        used_--;
        for (size_t j = (i + 1) & mask_; !block_[j].key.empty(); j = (j + 1) & mask_) {
            size_t home = block_[j].key.hash() & mask_;
            bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
            if (!stays) {
                block_[i] = block_[j];
                i = j;
            }
        }
        memset(static_cast<void *>(&block_[i]), 0, sizeof(slot));
    }

    // Room for n entries without growing.
    void reserve(size_t n)
    {
        if (n > SIZE_MAX / 2 / sizeof(slot))
            throw std::bad_alloc();
        size_t want = 16;
        while (want < n * 2)
            want *= 2;
        if (want > slots_)
            rehash(want);
    }

    // Calls fn(key, value) for every entry, in the order of the slots.
    template <class Fn>
    void each(Fn fn) const
    {
        for (size_t i = 0; i < slots_; i++)
            if (!block_[i].key.empty())
                fn(block_[i].key, block_[i].value);
    }

    // Forgets every entry. The block stays for the next filling: a table
    // cleared and filled again, call after call, is not given fresh memory
    // each time, and is sized anew for what comes.
    void clear() { slots_ = mask_ = used_ = 0; }

private:
    struct slot {
        Key key;
        Value value;
    };
    // The slot holding k, or the empty slot where it would go.
    size_t probe(const Key &k) const
    {
        size_t i = k.hash() & mask_;
        while (!block_[i].key.empty() && !(block_[i].key == k))
            i = (i + 1) & mask_;
        return i;
    }
    void rehash(size_t n)
    {
        if (used_ == 0 && n <= capacity_) {
            memset(static_cast<void *>(block_), 0, n * sizeof(slot));
            slots_ = n;
            mask_ = n - 1;
            return;
        }
        slot *fresh = static_cast<slot *>(scratch_block_new(n * sizeof(slot), true));
        slot *old = block_;
        const size_t old_slots = slots_, old_capacity = capacity_;
        block_ = fresh;
        capacity_ = slots_ = n;
        mask_ = n - 1;
        for (size_t i = 0; i < old_slots; i++)
            if (!old[i].key.empty())
                block_[probe(old[i].key)] = old[i];
        scratch_block_free(old, old_capacity * sizeof(slot));
    }
    void take(flat_hash &o)
    {
        block_ = o.block_;
        capacity_ = o.capacity_;
        slots_ = o.slots_;
        mask_ = o.mask_;
        used_ = o.used_;
        o.block_ = nullptr;
        o.capacity_ = o.slots_ = o.mask_ = o.used_ = 0;
    }

    slot *block_ = nullptr;
    size_t capacity_ = 0;  // slots in the block
    size_t slots_ = 0;     // slots of the table: a power of two, or 0 before the first entry
    size_t mask_ = 0, used_ = 0;
};

// A point as a key of exact position. -0.0 and 0.0 are one position; a point
// with a NaN coordinate is no key at all, so it never matches, not even
// itself. The coordinates' bits are kept XORed with a NaN's, which makes the
// all-zero key a NaN: the empty slot.
struct position_key {
    uint32_t x, y, z;

    // False for a point that has no key.
    static bool make(float px, float py, float pz, position_key *out)
    {
        if (std::isnan(px) || std::isnan(py) || std::isnan(pz))
            return false;
        // Adding 0.0f turns -0.0 into +0.0 and leaves every other value alone.
        const float c[3] = {px + 0.0f, py + 0.0f, pz + 0.0f};
        uint32_t bits[3];
        memcpy(bits, c, sizeof bits);
        *out = position_key{bits[0] ^ NAN_BITS, bits[1] ^ NAN_BITS, bits[2] ^ NAN_BITS};
        return true;
    }
    static bool make(const point3_t &p, position_key *out) { return make(p.x, p.y, p.z, out); }

    bool empty() const { return x == 0; }
    bool operator==(const position_key &o) const { return x == o.x && y == o.y && z == o.z; }
    size_t hash() const
    {
        uint64_t h = (x * 0x9E3779B97F4A7C15ull) ^ (y * 0xC2B2AE3D27D4EB4Full) ^ (z * 0x165667B19E3779F9ull);
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        return (size_t)(h ^ (h >> 32));
    }

private:
    static constexpr uint32_t NAN_BITS = 0x7FC00000u;
};

// A pointer as a key; null is the empty slot.
struct pointer_key {
    const void *p;

    bool empty() const { return !p; }
    bool operator==(const pointer_key &o) const { return p == o.p; }
    size_t hash() const
    {
        uint64_t h = (uint64_t)(uintptr_t)p * 0x9E3779B97F4A7C15ull;
        return (size_t)(h ^ (h >> 29) ^ (h >> 41));
    }
};

// A set of addresses (null among them when inserted): for the removals and
// merges that take a whole list of records at once, without a node per
// entry.
class pointer_set {
public:
    pointer_set() = default;
    explicit pointer_set(size_t expected) : table_(expected) {}

    // True when p was not in the set yet.
    bool insert(const void *p)
    {
        if (!p) {
            bool added = !has_null_;
            has_null_ = true;
            return added;
        }
        bool added = false;
        table_.insert(pointer_key{p}, 1, &added);
        return added;
    }
    bool contains(const void *p) const { return p ? table_.find(pointer_key{p}) != nullptr : has_null_; }
    size_t size() const { return table_.size() + (has_null_ ? 1 : 0); }

private:
    flat_hash<pointer_key, uint8_t> table_;
    bool has_null_ = false;
};
