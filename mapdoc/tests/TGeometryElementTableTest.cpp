#include "mapdoc/interprets/TGeometryElementTable.h"

#include "dunel/TDunelElement.h"
#include "graphics/TDrawRectangle.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TSortedEntity.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/interprets/TView.h"
#include "space/TGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TDunelAreaElement* Stand(TEntity& owner, std::int32_t druh, std::int32_t cislo)
{
    auto* stand = kernel::NewElement<TDunelAreaElement>();
    stand->SetDruh(druh);
    stand->SetCislo(cislo);
    stand->SetBarva(5);
    stand->SetZnacka(7);
    stand->SetPresnost(3);
    owner.AddElement(stand);
    return stand;
}

/// The row's first child of that class.
template <class T> T* Part(TElement* row)
{
    return static_cast<T*>(static_cast<TEntity*>(row)->FindElementClass(T::StaticClass()));
}

/// The row's first child of exactly that class (a view is a drawn rectangle too).
template <class T> T* ExactPart(TElement* row)
{
    auto* entity = static_cast<TEntity*>(row);
    for (int i = 0; i < entity->ElementsCount(); ++i)
        if (&entity->Get(i)->ClassType() == &T::StaticClass())
            return static_cast<T*>(entity->Get(i));
    return nullptr;
}

class TGeometryElementTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MapDoc_Initialize();
        table->SetByDoubleRect({0.0, 0.0, 0.1, 0.2});
        table->SetSortBy1("Druh");
        table->SetProperty1("Cislo");
        table->SetDelimiter1("č. ");
        table->SetProperty2("Barva");
        table->SetDelimiter2(", barva ");
        table->SetImageWidth(0.02);
        table->SetImageHeight(0.01);
        table->SetImageScale(500.0);
        table->SetImageVirtualScale(5000.0);
        table->SetTextHeight(0.004);
        table->SetMargins(0.005);
        table->SetColor(0x00FF00);
        table->SetFontName("Arial");
    }

    std::vector<std::string> Labels()
    {
        std::vector<std::string> labels;
        TSortedEntity* rows = table->GetRows();
        for (int i = 0; i < rows->ElementsCount(); ++i)
            labels.push_back(rows->Get(i)->GetName() + "=" + static_cast<TStringEntity*>(rows->Get(i))->GetValue());
        return labels;
    }

    kernel::ElementPtr<::TGeometryElementTable> table = kernel::MakeElement<::TGeometryElementTable>();
    kernel::ElementPtr<TOwnerEntity> stands = kernel::MakeElement<TOwnerEntity>();
};

TEST_F(TGeometryElementTable, KeysBAAGiveTwoRowsAAboveBLabelledByTheFirstObjectOfAKey)
{
    EXPECT_NE(GetMevraClass("TGeometryElementTable"), nullptr);
    Stand(*stands, 2, 10);
    Stand(*stands, 1, 11);
    Stand(*stands, 1, 12);
    table->SetEntity(stands.get());
    EXPECT_EQ(Labels(), (std::vector<std::string>{"1=č. 11, barva 5", "2=č. 10, barva 5"}));
    // The objects stay with their owner; the rows hold only what the table made.
    EXPECT_EQ(stands->ElementsCount(), 3);
    EXPECT_EQ(Part<TDunelAreaElement>(table->GetRows()->Get(0)), nullptr);
}

TEST_F(TGeometryElementTable, LabelsTakeOnlyTheNamedPropertiesAndEntitySetTwiceRebuilds)
{
    table->SetProperty1("");
    Stand(*stands, 1, 11);
    table->SetEntity(stands.get());
    table->SetEntity(stands.get());
    table->SetEntity(nullptr);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"1=, barva 5"}));
}

TEST_F(TGeometryElementTable, RowsAreLaidOutDownwardsWithAFramedViewAndALabelInTheTablesFont)
{
    Stand(*stands, 1, 11);
    Stand(*stands, 2, 12);
    table->SetEntity(stands.get());
    TSortedEntity* rows = table->GetRows();
    ASSERT_EQ(rows->ElementsCount(), 2);
    TView* first = Part<TView>(rows->Get(0));
    TView* second = Part<TView>(rows->Get(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(first->GetMinX(), 0.005, 1e-12);
    EXPECT_NEAR(first->GetMinY(), 0.2 - 0.005 - 0.01, 1e-12);
    EXPECT_NEAR(first->GetWidth(), 0.02, 1e-12);
    EXPECT_NEAR(second->GetMinY(), first->GetMinY() - 0.015, 1e-12);
    EXPECT_DOUBLE_EQ(first->GetScale(), 500.0);
    EXPECT_DOUBLE_EQ(first->GetVirtualScale(), 5000.0);

    auto* frame = ExactPart<TDrawRectangle>(rows->Get(0));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetBrushStyle(), graphics::BrushStyle::bsClear);
    EXPECT_NEAR(frame->GetMaxX(), first->GetMaxX(), 1e-12);

    TText* label = ExactPart<TText>(rows->Get(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "č. 11, barva 5");
    EXPECT_NEAR(label->GetRefX(), first->GetMaxX() + 0.005, 1e-12);
    EXPECT_NEAR(label->GetRefY(), first->GetMinY() + 0.003, 1e-12);
    EXPECT_NEAR(label->GetHeight(), 0.004, 1e-12);
    EXPECT_EQ(label->GetColor(), 0x00FF00);
    EXPECT_EQ(label->GetFontName(), "Arial");
}

TEST_F(TGeometryElementTable, AnAreaGetsASampleBeyondItsViewAndALineAnEmptyImage)
{
    Stand(*stands, 1, 11);
    auto* line = kernel::NewElement<TDunelLineElement>();
    line->SetDruh(2);
    stands->AddElement(line);
    table->SetEntity(stands.get());
    TView* areaView = Part<TView>(table->GetRows()->Get(0));
    auto* sample = dynamic_cast<TDunelAreaElement*>(areaView->GetModel());
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->GetDruh(), 1);
    EXPECT_EQ(sample->GetBarva(), 5);
    EXPECT_EQ(sample->GetZnacka(), 7);
    EXPECT_EQ(sample->GetPresnost(), 3);
    ASSERT_NE(sample->GetGeometry(), nullptr);
    EXPECT_NEAR(sample->GetMinX(), areaView->GetModelMinX() - 100.0, 1e-9);
    EXPECT_NEAR(sample->GetMaxY(), areaView->GetModelMaxY() + 100.0, 1e-9);

    TView* lineView = Part<TView>(table->GetRows()->Get(1));
    ASSERT_NE(lineView, nullptr);
    EXPECT_EQ(lineView->GetModel(), nullptr);
    EXPECT_EQ(static_cast<TStringEntity*>(table->GetRows()->Get(1))->GetValue(), "č. 0, barva 0");
}

} // namespace
