// The component descriptor record and the interface declaration list.
#include "kitstore.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using Triple = std::array<uint16_t, 3>;

// Reads every triple back through Get in index order, so comparing vectors checks both the
// contents and the order. A failed Get still appends its zero-initialised triple, so the mismatch
// shows up in the comparison.
std::vector<Triple> Contents(const CCompInterf &list)
{
    std::vector<Triple> out;
    for (int i = 0; i < list.GetCount(); ++i) {
        Triple t {};
        EXPECT_TRUE(list.Get(i, t[0], t[1], t[2]));
        out.push_back(t);
    }
    return out;
}

TEST(CompDesc, ConstructorZeroesEveryByte)
{
    // The object is built in place over bytes pre-filled with 0xCD, so any byte the constructor
    // leaves unwritten, padding included, makes the comparison with the zero array fail.
    alignas(CCompDesc) unsigned char storage[sizeof(CCompDesc)];
    std::memset(storage, 0xCD, sizeof storage);
    auto *desc = new (storage) CCompDesc;
    const unsigned char zeros[sizeof(CCompDesc)] = {};
    EXPECT_EQ(std::memcmp(desc, zeros, sizeof zeros), 0);
}

TEST(CompInterf, AddGetRemoveKeepOrder)
{
    CCompInterf list;
    // Add returns the index of the new entry, so five adds in a row give 0 through 4.
    EXPECT_EQ(list.Add(1, 10, 0x0100), 0);
    EXPECT_EQ(list.Add(2, 20, 0x0200), 1);
    EXPECT_EQ(list.Add(3, 30, 0x0300), 2);
    EXPECT_EQ(list.Add(4, 40, 0x0400), 3);
    EXPECT_EQ(list.Add(5, 50, 0x0500), 4); // past the first growth

    // Removing index 1 shifts the later entries down by one and keeps their relative order.
    EXPECT_TRUE(list.Remove(1));
    EXPECT_EQ(Contents(list),
        (std::vector<Triple> {{1, 10, 0x0100}, {3, 30, 0x0300}, {4, 40, 0x0400}, {5, 50, 0x0500}}));

    uint16_t a = 7, b = 7, c = 7;
    // Gets with an index that is too high or negative both fail and leave the outputs untouched: a
    // is still 7.
    EXPECT_FALSE(list.Get(4, a, b, c));
    EXPECT_FALSE(list.Get(-1, a, b, c));
    EXPECT_EQ(a, 7);
    EXPECT_FALSE(list.Remove(4));
    EXPECT_FALSE(list.Remove(-1));
    // The failed removes changed nothing.
    EXPECT_EQ(list.GetCount(), 4);

    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    // After RemoveAll, indexes start again at 0.
    EXPECT_EQ(list.Add(9, 9, 9), 0);
}

TEST(CompInterf, CopiesAreDeepAndIndependent)
{
    CCompInterf original;
    original.Add(1, 2, 3);
    original.Add(4, 5, 6);

    // The copy is changed, and so is the original, only after copying, so each list's final
    // contents show that no storage is shared.
    CCompInterf copy(original);
    copy.Add(7, 8, 9);
    CCompInterf assigned;
    // The target starts non-empty, so the assignment must replace its entries rather than append
    // to them.
    assigned.Add(0, 0, 0);
    assigned = original;
    original.Remove(0);

    EXPECT_EQ(Contents(copy), (std::vector<Triple> {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
    EXPECT_EQ(Contents(assigned), (std::vector<Triple> {{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(Contents(original), (std::vector<Triple> {{4, 5, 6}}));

    CCompInterf &same = assigned;
    assigned = same; // self-assignment keeps the list
    EXPECT_EQ(assigned.GetCount(), 2);
    CCompInterf empty;
    // Assigning an empty list clears the target.
    assigned = empty;
    EXPECT_EQ(assigned.GetCount(), 0);
}

} // namespace
