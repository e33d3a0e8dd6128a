/*
 * Checks how coordinates change sign and axis between a Dunel file and the model, for S-JTSK and
 * Gauss-Krüger. The file's Y belongs to the model's X and the file's X to the model's Y; whether
 * the sign turns depends on the field and the coordinate system. Points and rectangles are
 * converted one way, compared with fixed numbers, and converted back to the start.
 */
#include "dunel/DunelCoordinates.h"

#include "graphics/TWCS.h"
#include "kernel/TElement.h"

#include <gtest/gtest.h>

using dunel::CoordinateField;

namespace {

// Owns both coordinate systems for the length of a test, since the conversions take them by
// reference.
struct Systems
{
    kernel::ElementPtr<TJTSK> jtsk = kernel::MakeElement<TJTSK>();
    kernel::ElementPtr<TGauss_Kruger> gauss = kernel::MakeElement<TGauss_Kruger>();
};

} // namespace

TEST(DunelCoordinates, EachFieldFollowsItsRuleBothWays)
{
    struct Row
    {
        const char* name;
        CoordinateField field;
        // Tells whether Gauss-Krüger turns the sign for this field; S-JTSK needs no column, as it
        // does so in every row.
        bool gaussNegates;
    };
    // In S-JTSK every field is negated; in Gauss-Krüger only the points are.
    const Row rows[] = {
        {"crd", CoordinateField::CrdVertex, false},
        {"line_reference", CoordinateField::LineReference, false},
        {"line_symbol_point", CoordinateField::LineSymbolPoint, true},
        {"area_reference", CoordinateField::AreaReference, false},
        {"point", CoordinateField::PointPosition, true},
        {"text_start", CoordinateField::TextStart, false},
    };
    Systems systems;
    // The two numbers differ in their fractions too, so swapped axes cannot pass unnoticed.
    const TSour file{600000.5, 1100000.25};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const TDoubleCoord jtsk = dunel::FileToModel(row.field, file, *systems.jtsk);
        EXPECT_EQ(jtsk.X, -600000.5);
        EXPECT_EQ(jtsk.Y, -1100000.25);
        const TDoubleCoord gauss = dunel::FileToModel(row.field, file, *systems.gauss);
        EXPECT_EQ(gauss.X, row.gaussNegates ? -600000.5 : 600000.5);
        EXPECT_EQ(gauss.Y, row.gaussNegates ? -1100000.25 : 1100000.25);
        // Writing mirrors reading, so a block keeps its place through a read and write cycle.
        for (const TWCS* system :
             {static_cast<const TWCS*>(systems.jtsk.get()), static_cast<const TWCS*>(systems.gauss.get())})
        {
            // Changing a sign loses no digits, so the way there and back must give exactly the
            // same numbers.
            const TSour back = dunel::ModelToFile(row.field, dunel::FileToModel(row.field, file, *system), *system);
            EXPECT_EQ(back.Y, file.Y);
            EXPECT_EQ(back.X, file.X);
        }
    }
}

TEST(DunelCoordinates, RectanglesStoreTheMaximumCornerFirst)
{
    Systems systems;
    const TDoubleRect model{-610000.0, -1110000.0, -600000.0, -1100000.0};
    // S-JTSK: the converted maximum corner is the file minimum corner.
    const TObdelnik jtsk = dunel::ModelRectToFile(CoordinateField::LineExtent, model, *systems.jtsk);
    EXPECT_EQ(jtsk.MaxY, 600000.0);
    EXPECT_EQ(jtsk.MaxX, 1100000.0);
    EXPECT_EQ(jtsk.MinY, 610000.0);
    EXPECT_EQ(jtsk.MinX, 1110000.0);
    const TObdelnik gauss = dunel::ModelRectToFile(CoordinateField::AreaExtent, model, *systems.gauss);
    // No sign turns here, so the model's maximum stays the file's maximum: MaxX -600000 is stored
    // as MaxY.
    EXPECT_EQ(gauss.MaxY, -600000.0);
    EXPECT_EQ(gauss.MinX, -1110000.0);
    for (const auto& [system, stored] : {std::pair<const TWCS*, TObdelnik>{systems.jtsk.get(), jtsk},
                                         std::pair<const TWCS*, TObdelnik>{systems.gauss.get(), gauss}})
    {
        // The Gauss-Krüger rectangle was written as AreaExtent and is read as LineExtent, so both
        // extents must follow the same rule there.
        const TDoubleRect back = dunel::FileRectToModel(CoordinateField::LineExtent, stored, *system);
        EXPECT_EQ(back.MinX, model.MinX);
        EXPECT_EQ(back.MinY, model.MinY);
        EXPECT_EQ(back.MaxX, model.MaxX);
        EXPECT_EQ(back.MaxY, model.MaxY);
    }
}
