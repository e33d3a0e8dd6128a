/*
 * Checks what Dunel elements answer from their own data, geometry and register, without any table
 * file being made. Elements are built in memory, given a geometry where the test needs one, and
 * then asked for type letters, lengths, areas or properties. Several answers depend on the class
 * of the attached geometry, so the tests also attach one of the wrong class. The last tests follow
 * an element to what lies behind it: its export properties, and the table of the register it
 * belongs to.
 */
#include "dunel/TDunelDBFTable.h"
#include "dunel/TDunelElement.h"
#include "dunel/DunelPackage.h"
#include "dunel/TDunelBlockRegister.h"
#include "dunel/TDunelTextElement.h"
#include "platform/Exceptions.h"
#include "kernel/TOwnerEntity.h"
#include "space/TAreaElement.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"

#include <gtest/gtest.h>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

// Builds a chain of the wanted class from the points in the given order. The rectangle is
// recalculated once, after the last point, because it depends on all of them. The result is a
// plain pointer meant to be handed on to an element.
template <class Chain> Chain* NewChain(std::initializer_list<TDoubleCoord> points)
{
    auto* chain = NewElement<Chain>();
    for (const TDoubleCoord& p : points)
        chain->AddXY(p.X, p.Y);
    chain->RecalculateRect();
    return chain;
}

/// A ring of 12 500 m², clockwise in model coordinates.
TAreaElement* NewArea()
{
    return NewChain<TAreaElement>({{0, 0}, {0, 100}, {125, 100}, {125, 0}});
}

} // namespace

TEST(TDunelElement, TypeLettersFromGeometryAndClass)
{
    struct Row
    {
        const char* name;
        // A maker instead of a finished object, so a geometry is created only when its row runs.
        // The first row returns null, and the elements then stay without geometry.
        TGeometry* (*geometry)();
        char32_t physical;
    };
    const Row rows[] = {
        {"none", [] { return static_cast<TGeometry*>(nullptr); }, U' '},
        {"point", [] { return static_cast<TGeometry*>(NewElement<TPointElement>()); }, U'B'},
        {"text", [] { return static_cast<TGeometry*>(NewElement<TTextElement>()); }, U'T'},
        {"polyline",
         [] {
             return static_cast<TGeometry*>(NewChain<TPolyLineElement>({{0, 0}, {1, 0}}));
         },
         U'L'},
        {"area", [] { return static_cast<TGeometry*>(NewArea()); }, U'P'},
        {"other", [] { return NewElement<TGeometry>(); }, U'X'},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto base = MakeElement<TDunelElement>();
        auto line = MakeElement<TDunelLineElement>();
        if (TGeometry* geometry = row.geometry())
        {
            base->SetGeometry(geometry);
            line->SetGeometry(geometry);
        }
        // The plain element takes both letters from its geometry. The line element reports the
        // geometry's letter as the physical type but keeps L as its object type, so on an area it
        // answers P and L.
        EXPECT_EQ(base->GetPhysicalObjectType(), row.physical);
        EXPECT_EQ(base->GetObjectType(), row.physical);
        EXPECT_EQ(line->GetPhysicalObjectType(), row.physical);
        EXPECT_EQ(line->GetObjectType(), U'L');
    }
    // Without geometry the class alone decides, and the export variants share the letter of their
    // ordinary counterparts.
    EXPECT_EQ(MakeElement<TDunelPointElement>()->GetObjectType(), U'B');
    EXPECT_EQ(MakeElement<TDunelExportPointElement>()->GetObjectType(), U'B');
    EXPECT_EQ(MakeElement<TDunelAreaElement>()->GetObjectType(), U'P');
    EXPECT_EQ(MakeElement<TDunelExportAreaElement>()->GetObjectType(), U'P');
    EXPECT_EQ(MakeElement<TDunelTextElement>()->GetObjectType(), U'T');
}

TEST(TDunelElement, CisloAndDruhAreSpaceIdAndGroup)
{
    auto element = MakeElement<TDunelLineElement>();
    // Each value is set under one name and read under the other, which shows that both names reach
    // the same storage.
    element->SetCislo(15);
    element->SetGroup(-3);
    EXPECT_EQ(element->GetSpaceID(), 15);
    EXPECT_EQ(element->GetDruh(), -3);
    EXPECT_EQ(element->GetGroup(), -3);
    EXPECT_EQ(element->GetPropertyStringByName("Druh"), "-3");
}

TEST(TDunelElement, ValuesBeyondTheRecordFieldsAreRefused)
{
    auto element = MakeElement<TDunelElement>();
    element->SetGroup(7);
    // Group takes −32768 to 32767. The value is checked before it is stored, so 7 survives both
    // refusals; the lower limit itself is accepted below.
    EXPECT_THROW(element->SetGroup(40000), ERangeError);
    EXPECT_THROW(element->SetGroup(-32769), ERangeError);
    EXPECT_EQ(element->GetDruh(), 7);
    EXPECT_NO_THROW(element->SetGroup(-32768));
    // 32768 is the first value past the upper limit. Presnost has a narrower range: both 256 and
    // −1 are refused.
    EXPECT_THROW(element->SetBarva(32768), ERangeError);
    EXPECT_THROW(element->SetZnacka(-40000), ERangeError);
    EXPECT_THROW(element->SetSymbol(70000), ERangeError);
    EXPECT_THROW(element->SetPresnost(256), ERangeError);
    EXPECT_THROW(element->SetPresnost(-1), ERangeError);
    // Through the property by name the refusal leaves the value as it was.
    element->SetPropertyStringByName("Barva", "12");
    // By name, the range error does not reach the caller as an exception, unlike the direct
    // setters above.
    element->SetPropertyStringByName("Barva", "99999");
    EXPECT_EQ(element->GetBarva(), 12);
}

TEST(TDunelElement, LineLengthAndAreaSides)
{
    auto line = MakeElement<TDunelLineElement>();
    EXPECT_EQ(line->GetDelka(), 0.0);
    EXPECT_EQ(line->GetDrziSe(), NedrziSe);
    line->SetGeometry(NewChain<TPolyLineElement>({{0, 0}, {3, 4}, {3, 10}}));
    // The first segment measures 5 (sides 3 and 4) and the second 6, together 11.
    EXPECT_DOUBLE_EQ(line->GetDelka(), 11.0);
    line->SetLeftArea(4);
    line->SetRightArea(-1);
    // With true the answer is the left area, 4; with false it is the right area, −1.
    EXPECT_EQ(line->GetRightAreaNoForBegin(true), 4);
    EXPECT_EQ(line->GetRightAreaNoForBegin(false), -1);

    auto onArea = MakeElement<TDunelLineElement>();
    onArea->SetGeometry(NewArea());
    // Length is given for a polyline only. The ring's perimeter would be 450, yet an area geometry
    // answers 0.
    EXPECT_EQ(onArea->GetDelka(), 0.0);
}

TEST(TDunelElement, AreaHektarsAndFixedAreaFromTheAreaGeometry)
{
    auto area = MakeElement<TDunelAreaElement>();
    EXPECT_EQ(area->GetHektars(), 0.0);
    // The fixed area and its index live in the area geometry. With none attached both settings are
    // lost, and the getters answer zero.
    area->SetFixedArea(3.5);
    area->SetFixedAreaIndex(2);
    EXPECT_EQ(area->GetFixedArea(), 0.0);
    EXPECT_EQ(area->GetFixedAreaIndex(), 0);

    // Three of the ring's corners as an open polyline do not make an area, so the hectares stay 0.
    area->SetGeometry(NewChain<TPolyLineElement>({{0, 0}, {0, 100}, {125, 100}}));
    EXPECT_EQ(area->GetHektars(), 0.0);

    area->SetGeometry(NewArea());
    // 125 × 100 = 12 500 m², divided by 10 000 m² per hectare, gives 1.25.
    EXPECT_DOUBLE_EQ(area->GetHektars(), 1.25);
    area->SetFixedArea(3.5);
    area->SetFixedAreaIndex(2);
    EXPECT_EQ(area->GetFixedArea(), 3.5);
    EXPECT_EQ(area->GetFixedAreaIndex(), 2);
    EXPECT_THROW(area->SetFixedAreaIndex(256), ERangeError);
}

TEST(TDunelElement, ExportVariantsFallBackToTheirExportProperties)
{
    Dunel_Initialize();
    auto area = MakeElement<TDunelExportAreaElement>();
    EXPECT_EQ(area->GetPropertyStringByName("Vlastnik"), "");
    EXPECT_EQ(area->GetSourceDunelElement(), area.get());

    auto behind = MakeElement<TDunelAreaElement>();
    behind->SetLineNo(42);
    auto* attributes = NewElement<TDynamicProperties>();
    attributes->SetPropertyStringByName("Vlastnik", "Lesy");
    behind->SetProperties(attributes);
    // The link does not own its target: `behind` is still held and freed by this test.
    area->SetExportProperties(behind.get());
    area->SetLineNo(7);
    EXPECT_EQ(area->GetPropertyStringByName("LineNo"), "7");      // its own answer first
    EXPECT_EQ(area->GetPropertyStringByName("Vlastnik"), "Lesy"); // none here, so the other's
    EXPECT_EQ(area->GetSourceDunelElement(), behind.get());

    auto point = MakeElement<TDunelExportPointElement>();
    auto plain = MakeElement<TStringEntity>();
    plain->SetValue("plain");
    point->SetExportProperties(plain.get());
    EXPECT_EQ(point->GetPropertyStringByName("Value"), "plain");
    // A string entity can supply properties but is no Dunel element, so the point names itself as
    // the source.
    EXPECT_EQ(point->GetSourceDunelElement(), point.get());

    // An export element freed elsewhere reads as none.
    behind.reset();
    EXPECT_EQ(area->GetExportProperties(), nullptr);
    EXPECT_EQ(area->GetPropertyStringByName("Vlastnik"), "");
    EXPECT_EQ(area->GetSourceDunelElement(), area.get());
}

TEST(TDunelElement, DBFNameOfARegisteredElement)
{
    // The block's name serves as the folder, and the letter and four-digit kind follow it.
    // Registration supplies the block, so before it the line has neither a file name nor a table.
    auto block = MakeElement<TDunelBlockRegister>();
    block->SetName("/data/B1");
    auto* line = NewElement<TDunelLineElement>();
    line->SetGeometry(NewChain<TPolyLineElement>({{0, 0}, {1, 0}}));
    line->SetCislo(3);
    line->SetDruh(12);
    EXPECT_EQ(line->GetDBFName(), "");
    EXPECT_EQ(line->GetDBFTable(), nullptr);
    block->RegisterObject(line);
    EXPECT_EQ(line->GetDBFName(), "/data/B1/L0012.DBF");
    // The register's one table, read-only until an element writes a field.
    TDatasetElement* table = line->GetDBFTable();
    // The table object exists as soon as it is asked for, although this test creates no file for
    // it.
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->Is<TDunelDBFTable>());
    EXPECT_TRUE(table->GetReadOnly());
    EXPECT_EQ(block->GetObjectRegister('L')->GetDBF(), table);
}
