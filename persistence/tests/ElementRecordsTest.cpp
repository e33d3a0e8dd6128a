#include "persistence/ElementRecords.h"

#include "kernel/TElement.h"
#include "kernel/TTypeElement.h"

#include <gtest/gtest.h>

#include <vector>

using persistence::ElementRecords;

namespace {

// An element stays marked as referenced while any reference noted to it has not been dropped, however many were
// noted and in whatever order they go.
TEST(ElementRecords, AnElementStaysReferencedUntilItsLastReferenceIsDropped)
{
    std::vector<kernel::ElementPtr<TIntegerElement>> elements;
    ElementRecords records;
    for (int i = 0; i < 4; ++i)
    {
        elements.push_back(kernel::MakeElement<TIntegerElement>(i));
        records.Add(elements.back().get());
    }
    const auto referenced = [&](std::size_t position) { return records.Has(position, ElementRecords::kReferenced); };

    records.NoteReference(0, 1);
    records.NoteReference(0, 2);
    records.NoteReference(0, 3);
    records.NoteReference(1, 2);
    EXPECT_TRUE(referenced(0));
    EXPECT_TRUE(referenced(1));
    EXPECT_FALSE(referenced(2));

    records.DropReference(elements[1].get(), 2);
    EXPECT_FALSE(referenced(1)) << "its only reference was dropped";

    records.DropReference(elements[0].get(), 2);
    records.DropReference(elements[0].get(), 1);
    EXPECT_TRUE(referenced(0)) << "the reference from 3 remains";
    records.DropReference(elements[0].get(), 2);
    EXPECT_TRUE(referenced(0)) << "a reference dropped twice counts once";
    records.DropReference(elements[0].get(), 3);
    EXPECT_FALSE(referenced(0));

    // Referenced again after all its references went: counted afresh.
    records.NoteReference(0, 1);
    records.NoteReference(0, 2);
    records.DropReference(elements[0].get(), 1);
    EXPECT_TRUE(referenced(0));
    records.DropReference(elements[0].get(), 2);
    EXPECT_FALSE(referenced(0));
    records.Clear();
}

} // namespace
