/*
 * Builds a table of sample images and labels from a set of map objects and checks grouping, label
 * text, layout and the samples shown. SetEntity makes the table sort the objects by one property,
 * keep one row for each key and fill it with a view, a frame and a label, so the fixture sets up
 * the table's properties before that call. The objects stay with the stands entity, while the rows
 * carry parts of their own. A row's name is the key and its value the label, and Labels joins the
 * two for comparison.
 */
#include "mapdoc/interprets/TGeometryElementTable.h"

#include "dunel/TDunelElement.h"
#include "graphics/TDrawRectangle.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TSortedEntity.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/interprets/TView.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TDunelAreaElement* Stand(TEntity& owner, std::int32_t druh, std::int32_t cislo)
{
    // The values 5, 7 and 3 are the same for each stand, and the tests expect them back in labels
    // and samples; only druh and cislo tell stands apart.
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
    // The search also accepts derived classes, so asking for TDrawRectangle here could return the
    // view; ExactPart is meant for that case.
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
        // Each delimiter goes in front of its property's value: Cislo 11 and Barva 5 give the
        // label "č. 11, barva 5".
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
    // Keys 2, 1, 1 give two rows in key order. The row for 1 takes its label from the first object
    // added with that key, number 11, and number 12 does not appear.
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
    // The second call with the same entity replaces the rows instead of adding to them, so one
    // object still gives one row. The null call after it leaves the rows as they were.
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
    // Rows are placed from the top down: the first image starts at 0.2 - 0.005 - 0.01 = 0.185. The
    // next is lower by image height plus margin, 0.01 + 0.005 = 0.015, so it starts at 0.17.
    EXPECT_NEAR(first->GetMinY(), 0.2 - 0.005 - 0.01, 1e-12);
    EXPECT_NEAR(first->GetWidth(), 0.02, 1e-12);
    EXPECT_NEAR(second->GetMinY(), first->GetMinY() - 0.015, 1e-12);
    EXPECT_DOUBLE_EQ(first->GetScale(), 500.0);
    EXPECT_DOUBLE_EQ(first->GetVirtualScale(), 5000.0);

    auto* frame = ExactPart<TDrawRectangle>(rows->Get(0));
    ASSERT_NE(frame, nullptr);
    // A clear brush keeps the frame from covering the image it surrounds.
    EXPECT_EQ(frame->GetBrushStyle(), graphics::BrushStyle::bsClear);
    EXPECT_NEAR(frame->GetMaxX(), first->GetMaxX(), 1e-12);

    TText* label = ExactPart<TText>(rows->Get(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "č. 11, barva 5");
    EXPECT_NEAR(label->GetRefX(), first->GetMaxX() + 0.005, 1e-12);
    // The label is centred on the image's height: (0.01 - 0.004) / 2 = 0.003 above its lower edge.
    EXPECT_NEAR(label->GetRefY(), first->GetMinY() + 0.003, 1e-12);
    EXPECT_NEAR(label->GetHeight(), 0.004, 1e-12);
    EXPECT_EQ(label->GetColor(), 0x00FF00);
    EXPECT_EQ(label->GetFontName(), "Arial");
}

TEST_F(TGeometryElementTable, AnAreaGetsASampleBeyondItsViewALineOneAcrossItAndOtherObjectsAnEmptyImage)
{
    Stand(*stands, 1, 11);
    auto* line = kernel::NewElement<TDunelLineElement>();
    line->SetDruh(2);
    // Differs from the stand's 5, as 4 does from its 7, so a sample filled from the wrong object
    // would be noticed.
    line->SetBarva(13);
    line->SetZnacka(4);
    stands->AddElement(line);
    stands->AddElement(kernel::NewElement<TGeometryElement>());
    table->SetEntity(stands.get());
    ASSERT_EQ(table->GetRows()->ElementsCount(), 3);
    // Each row by the sample its view shows.
    TView* areaView = nullptr;
    TView* lineView = nullptr;
    int empty = 0;
    for (int i = 0; i < table->GetRows()->ElementsCount(); ++i)
    {
        TView* view = Part<TView>(table->GetRows()->Get(i));
        ASSERT_NE(view, nullptr);
        // A dynamic_cast of a null model gives null, so an empty view falls through to the last
        // branch and is counted; a model of another class would add 0 there.
        if (dynamic_cast<TDunelAreaElement*>(view->GetModel()))
            areaView = view;
        else if (dynamic_cast<TDunelLineElement*>(view->GetModel()))
            lineView = view;
        else
            empty += view->GetModel() == nullptr;
    }
    EXPECT_EQ(empty, 1) << "an object of no Dunel kind leaves its image empty";
    ASSERT_NE(areaView, nullptr);
    ASSERT_NE(lineView, nullptr) << "the line is drawn in its colour and symbol";
    auto* sample = static_cast<TDunelAreaElement*>(areaView->GetModel());
    EXPECT_EQ(sample->GetDruh(), 1);
    EXPECT_EQ(sample->GetBarva(), 5);
    EXPECT_EQ(sample->GetZnacka(), 7);
    EXPECT_EQ(sample->GetPresnost(), 3);
    ASSERT_NE(sample->GetGeometry(), nullptr);
    // The sample reaches 100 model units past the view, so its outline falls outside the image and
    // the area fills it.
    EXPECT_NEAR(sample->GetMinX(), areaView->GetModelMinX() - 100.0, 1e-9);
    EXPECT_NEAR(sample->GetMaxY(), areaView->GetModelMaxY() + 100.0, 1e-9);

    auto* lineSample = static_cast<TDunelLineElement*>(lineView->GetModel());
    EXPECT_EQ(lineSample->GetDruh(), 2);
    EXPECT_EQ(lineSample->GetBarva(), 13);
    EXPECT_EQ(lineSample->GetZnacka(), 4);
    auto* course = dynamic_cast<TPolyLineElement*>(lineSample->GetGeometry());
    ASSERT_NE(course, nullptr);
    ASSERT_EQ(course->GetCoordsCount(), 2);
    const double middle = (lineView->GetModelMinY() + lineView->GetModelMaxY()) / 2;
    // The course runs from the left edge of the view to the right one at half its height, so the
    // line crosses the whole image.
    EXPECT_NEAR(course->GetX(0), lineView->GetModelMinX(), 1e-9);
    EXPECT_NEAR(course->GetX(1), lineView->GetModelMaxX(), 1e-9);
    EXPECT_NEAR(course->GetY(0), middle, 1e-9);
    EXPECT_NEAR(course->GetY(1), middle, 1e-9);
}

} // namespace
