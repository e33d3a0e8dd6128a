// Component-stream records of the geometries: written by Save, read back by the record reader, the way the
// component-stream file tools will use them.
#include "kernel/StreamErrors.h"
#include "testsupport/space/SpaceFixtures.h"

#include <gtest/gtest.h>

using fixtures::Coords;

namespace {

/// Every vertex of the chain, then the chain: children before the entities that hold them.
void AppendChain(std::vector<TElement*>& order, TEntity& chain)
{
    // The record reader's positions follow this order: a chain of four vertices takes 0 to 3 and
    // the chain itself 4.
    for (int i = 0; i < chain.ElementsCount(); ++i)
        order.push_back(chain.Get(i));
    order.push_back(&chain);
}

} // namespace

TEST(TGeometry, StreamRecordKeepsAngleAndIndex)
{
    auto text = kernel::MakeElement<TTextElement>();
    text->SetText("Lesní úsek 7");
    text->SetAngle(1.25);
    text->SetGIndex(-42);
    text->SetByDoubleRect({1, 2, 3, 4});
    // The stream holds one element, so it is read back at position 0.
    const fixtures::LoadedStream loaded(fixtures::WriteStream({text.get()}));
    auto* read = loaded.As<TTextElement>(0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetText(), "Lesní úsek 7");
    EXPECT_EQ(read->GetAngle(), 1.25);
    EXPECT_EQ(read->GetGIndex(), -42);
    EXPECT_EQ(read->GetMaxY(), 4);
}

TEST(TAreaElement, StreamRecordKeepsHolesAndFixedArea)
{
    auto area = fixtures::Make<TAreaElement>({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    area->SetFixedArea(0.0125);
    area->SetFixedAreaIndex(200);
    area->AddHole(fixtures::New<TAreaElement>({{4, 4}, {4, 6}, {6, 6}, {6, 4}}));
    THolesEntity* holes = area->GetHoles();
    auto* hole = static_cast<TAreaElement*>(holes->Get(0));

    // The area first, then its holes, whose entity names the area.
    std::vector<TElement*> order;
    // Positions in the stream: the area's vertices 0 to 3, the area 4, the hole's vertices 5 to 8,
    // the hole 9 and the holes entity 10. The numbers below depend on this order.
    AppendChain(order, *area);
    AppendChain(order, *hole);
    order.push_back(holes);
    const fixtures::LoadedStream loaded(fixtures::WriteStream(order));

    auto* read = loaded.As<TAreaElement>(4);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->GetHoles(), nullptr);
    EXPECT_EQ(read->GetHoles(), loaded.As<THolesEntity>(10));
    EXPECT_EQ(read->GetHoles()->GetOwnerArea(), read);
    // The outline of 10 by 10 less the hole of 2 by 2: 100 - 4 = 96, so the hole must be linked
    // again for the area to come out right.
    EXPECT_DOUBLE_EQ(read->GetArea(), 96.0);
    // 0.0125 has no exact binary form, so exact equality demands that the stream keeps the full
    // double.
    EXPECT_EQ(read->GetFixedArea(), 0.0125);
    EXPECT_EQ(read->GetFixedAreaIndex(), 200);
    auto* readHole = loaded.As<TAreaElement>(9);
    EXPECT_TRUE(readHole->GetIsHole());
    EXPECT_EQ(readHole->GetHoleOwnerArea(), read);
    // The loaded elements are freed (holes entity first) by the fixture without a double free.
}

TEST(TPolyLineAreaElement, StreamRecordKeepsPiecesAndFlags)
{
    std::mt19937 random(7);
    const Coords ring = fixtures::StarRing(random, {0, 0}, 30, 10, 20);
    kernel::ElementPtr<TPolyLineAreaElement> area(
        fixtures::Assemble<TPolyLineAreaElement>(fixtures::CutIntoPieces(random, ring, 4)));
    std::vector<TElement*> order;
    // Each piece follows its own vertices, and the area comes last, which is why it is read back
    // at order.size() - 1.
    for (int i = 0; i < area->ElementsCount(); ++i)
        AppendChain(order, *static_cast<TEntity*>(area->Get(i)));
    order.push_back(area.get());
    const fixtures::LoadedStream loaded(fixtures::WriteStream(order));

    auto* read = loaded.As<TPolyLineAreaElement>(order.size() - 1);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetLinesOriginesHex(), area->GetLinesOriginesHex());
    // Equal vertices need both the pieces in their order and the flags that say which way each one
    // runs.
    EXPECT_EQ(fixtures::VerticesOf(*read), fixtures::VerticesOf(*area));
    EXPECT_DOUBLE_EQ(read->GetArea(), area->GetArea());
}

TEST(THolesEntity, StreamRecordMustNameAnArea)
{
    auto line = fixtures::Make<TPolyLineElement>({{0, 0}});
    auto holes = kernel::MakeElement<THolesEntity>();
    // The holes entity claims the line as its area.
    line->SetID(0);
    std::ostringstream out;
    platform::ComponentWriter writer(out);
    writer.WriteSignature();
    writer.WriteListBegin();
    line->GetCoordElement(0)->SetID(0);
    line->GetCoordElement(0)->Save(writer);
    line->SetID(1);
    line->Save(writer);
    holes->SetID(2);
    // The qualified call writes just the TRectEntity part of the record. The next line then puts
    // the reference to the line where the holes entity's area belongs.
    holes->TRectEntity::Save(writer);
    SaveElement(line.get(), writer);
    writer.WriteListEnd();
    // The line is a valid element that has already been read, so it is its class that must be
    // refused, while loading.
    EXPECT_THROW(fixtures::LoadedStream{out.str()}, EBadStream);
}

TEST(TAreaElement, StreamRecordRefusesAFixedAreaIndexBeyondAByte)
{
    auto area = fixtures::Make<TAreaElement>({});
    std::ostringstream out;
    platform::ComponentWriter writer(out);
    writer.WriteSignature();
    writer.WriteListBegin();
    area->SetID(0);
    // Only the TPolyElement part is written by Save. The three values after it take the place of
    // the area's own fields, so that the last can be one a byte cannot hold.
    area->TPolyElement::Save(writer);
    writer.WriteBoolean(false);
    writer.WriteFloat(0);
    // 256 is the first value beyond a byte's 255, so a reader that merely cut it down would end
    // with 0 and no error.
    writer.WriteInteger(256);
    writer.WriteListEnd();
    EXPECT_THROW(fixtures::LoadedStream{out.str()}, EBadStream);
}
