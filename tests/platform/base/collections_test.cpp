/*
 * Exercises the array, list and map containers through their edits, lookups and walks. Array and
 * list results are copied into a std::vector by the Contents overloads, so that whole sequences
 * can be compared in order. The stress is on cases where a container changes under its user: an
 * argument that refers into the array being grown, or an entry removed during a walk. Misses,
 * emptied containers and bad indexes are covered as well.
 */
#include "platform/base/collections.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

std::vector<DWORD> Contents(const CDWordArray& array) {
    std::vector<DWORD> out;
    for (INT_PTR i = 0; i < array.GetSize(); ++i) out.push_back(array[i]);
    return out;
}

TEST(CArrayTest, EditsShiftTheRightElements) {
    // Each edit starts from {0, 1, 2, 3, 4}, built afresh in the loop below. RemoveAt(1, 3), for
    // example, takes out three elements from index 1 and leaves {0, 4}; gaps opened by growing
    // read as 0.
    const struct {
        const char* name;
        std::function<void(CDWordArray&)> edit;
        std::vector<DWORD> expected;
    } cases[] = {
        {"RemoveAt middle", [](CDWordArray& a) { a.RemoveAt(1); }, {0, 2, 3, 4}},
        {"RemoveAt range", [](CDWordArray& a) { a.RemoveAt(1, 3); }, {0, 4}},
        {"RemoveAt last", [](CDWordArray& a) { a.RemoveAt(4); }, {0, 1, 2, 3}},
        {"InsertAt front", [](CDWordArray& a) { a.InsertAt(0, 9); }, {9, 0, 1, 2, 3, 4}},
        {"InsertAt count", [](CDWordArray& a) { a.InsertAt(2, 9, 2); }, {0, 1, 9, 9, 2, 3, 4}},
        {"InsertAt end", [](CDWordArray& a) { a.InsertAt(5, 9); }, {0, 1, 2, 3, 4, 9}},
        {"InsertAt past end grows", [](CDWordArray& a) { a.InsertAt(7, 9); }, {0, 1, 2, 3, 4, 0, 0, 9}},
        {"InsertAt array",
         [](CDWordArray& a) {
             CDWordArray b;
             b.Add(7);
             b.Add(8);
             a.InsertAt(1, &b);
         },
         {0, 7, 8, 1, 2, 3, 4}},
        {"SetAtGrow past end", [](CDWordArray& a) { a.SetAtGrow(6, 9); }, {0, 1, 2, 3, 4, 0, 9}},
        {"SetSize shrinks", [](CDWordArray& a) { a.SetSize(2); }, {0, 1}},
        {"SetSize grows with zeros", [](CDWordArray& a) { a.SetSize(7); }, {0, 1, 2, 3, 4, 0, 0}},
        {"Append itself", [](CDWordArray& a) { EXPECT_EQ(a.Append(a), 5); }, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        CDWordArray array;
        // Add returns the index of the new element, so it equals the value added.
        for (DWORD i = 0; i < 5; ++i) EXPECT_EQ(array.Add(i), static_cast<INT_PTR>(i));
        c.edit(array);
        EXPECT_EQ(Contents(array), c.expected) << c.name;
        EXPECT_EQ(array.GetUpperBound(), static_cast<INT_PTR>(c.expected.size()) - 1) << c.name;
    }
}

TEST(CArrayTest, ElementsOfTheArrayItselfCanBeAddedAndInserted) {
    // Each call takes a reference into the storage it is about to reallocate.
    CArray<std::string, const std::string&> array;
    array.Add(std::string(40, 'a'));
    for (int i = 0; i < 40; ++i) array.Add(array[0]);
    array.InsertAt(0, array[array.GetUpperBound()], 3);
    array.SetAtGrow(200, array[1]);
    // 1 + 40 added makes 41, three inserted make 44, and setting index 200 grows the array to 201.
    // Index 43 is thus the last old element, and 44 to 199 are empty strings.
    ASSERT_EQ(array.GetSize(), 201);
    EXPECT_EQ(array[0], std::string(40, 'a'));
    EXPECT_EQ(array[43], std::string(40, 'a'));
    EXPECT_EQ(array[100], "");
    EXPECT_EQ(array[200], std::string(40, 'a'));
}

TEST(CArrayDeathTest, BadIndexAborts) {
    // This style starts the test program afresh for each death check instead of going on from a
    // bare fork, which is unreliable once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CDWordArray array;
    array.SetSize(3);
    EXPECT_DEATH(array[3] = 1, "");
    EXPECT_DEATH(array.GetAt(-1), "");
    EXPECT_DEATH(array.ElementAt(100) = 1, "");
}

std::vector<INT_PTR> Contents(const CPtrList& list) {
    std::vector<INT_PTR> out;
    // GetNext returns the element at pos and moves pos on; after the tail pos is null, which ends
    // the loop.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(reinterpret_cast<INT_PTR>(list.GetNext(pos)));
    return out;
}

// Small numbers dressed as pointers: the containers only store and compare them, and they are
// never dereferenced.
void* P(INT_PTR value) {
    return reinterpret_cast<void*>(value);
}

TEST(CPtrListTest, KeepsOrderThroughRemovalsWhileIterating) {
    CPtrList list;
    list.AddTail(P(1));
    list.AddTail(P(2));
    list.AddTail(P(3));
    list.AddHead(P(0));
    list.AddTail(P(2));
    EXPECT_EQ(Contents(list), (std::vector<INT_PTR>{0, 1, 2, 3, 2}));

    // The usual idiom: remember the position, step past it, then remove it.
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        POSITION current = pos;
        // GetNext has moved pos on before the removal, so pos never refers to the removed node.
        // For the final 2, the tail, pos is already null.
        if (list.GetNext(pos) == P(2)) list.RemoveAt(current);
    }
    EXPECT_EQ(Contents(list), (std::vector<INT_PTR>{0, 1, 3}));
    EXPECT_EQ(list.GetCount(), 3);

    EXPECT_EQ(list.RemoveHead(), P(0));
    EXPECT_EQ(list.RemoveTail(), P(3));
    EXPECT_EQ(list.GetHead(), P(1));
    EXPECT_EQ(list.GetTail(), P(1));
    EXPECT_EQ(list.RemoveTail(), P(1));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    // The list must be usable again after its only element was removed.
    list.AddTail(P(4));
    EXPECT_EQ(Contents(list), std::vector<INT_PTR>{4});
}

TEST(CPtrListTest, FindStartsAfterTheGivenPosition) {
    CPtrList list;
    POSITION first = list.AddTail(P(7));
    list.AddTail(P(8));
    POSITION second = list.AddTail(P(7));
    EXPECT_EQ(list.Find(P(7)), first);
    EXPECT_EQ(list.Find(P(7), first), second);
    EXPECT_EQ(list.Find(P(7), second), nullptr);
    EXPECT_EQ(list.Find(P(9)), nullptr);
    // GetAt gives a reference, so this overwrites the stored 7 in place.
    list.GetAt(second) = P(5);
    EXPECT_EQ(Contents(list), (std::vector<INT_PTR>{7, 8, 5}));
}

TEST(CMapTest, IterationVisitsEveryEntryOnceEvenWhileRemovingIt) {
    CMap<int, int, int, int> map;
    // With 17 buckets for 500 keys, many keys must share one, so the walk has to cover entries
    // within a bucket as well as move between buckets.
    map.InitHashTable(17);
    for (int key = 0; key < 500; ++key) map.SetAt(key, key * 10);
    map[3] = 33;  // replaces

    std::map<int, int> visits;
    POSITION pos = map.GetStartPosition();
    while (pos) {
        int key = -1;
        int value = -1;
        map.GetNextAssoc(pos, key, value);
        EXPECT_EQ(value, key == 3 ? 33 : key * 10);
        ++visits[key];
        // Removes the entry just returned; pos already stands for the next one. The 250 odd keys
        // go, 3 among them, and the 250 even ones stay.
        if (key % 2) {
            EXPECT_TRUE(map.RemoveKey(key));
        }
    }
    ASSERT_EQ(visits.size(), 500u);
    for (const auto& [key, count] : visits) EXPECT_EQ(count, 1) << key;

    EXPECT_EQ(map.GetCount(), 250);
    int value = 0;
    EXPECT_FALSE(map.Lookup(3, value));
    EXPECT_TRUE(map.Lookup(4, value));
    EXPECT_EQ(value, 40);
    EXPECT_FALSE(map.RemoveKey(3));
}

TEST(CMapTest, MissingKeysReadAsAbsentOrZero) {
    CMapWordToPtr map;
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    void* value = P(1);
    EXPECT_FALSE(map.Lookup(7, value));
    EXPECT_EQ(value, P(1));  // untouched on a miss
    // Unlike Lookup, the index operator inserts a missing key with a null value, hence the count
    // of 1 below.
    EXPECT_EQ(map[7], nullptr);
    EXPECT_EQ(map.GetCount(), 1);
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
}

}  // namespace
