/*
 * Converts coordinates between block files and the model, in both directions. The point functions
 * look up the field's rule first: a negated field flips both signs and never consults the system,
 * any other field goes through TWCS. The rectangle functions pass two corners through the point
 * functions, so a rectangle follows the same rule as its field.
 */
#include "dunel/DunelCoordinates.h"

#include "graphics/TWCS.h"

#include <algorithm>

namespace {

struct FieldRule
{
    dunel::CoordinateField field;
    dunel::Conversion conversion;
};

using dunel::Conversion;
using dunel::CoordinateField;

constexpr FieldRule kFieldRules[] = {
    {CoordinateField::CrdVertex, Conversion::ThroughSystem},
    {CoordinateField::LineReference, Conversion::ThroughSystem},
    {CoordinateField::LineSymbolPoint, Conversion::Negated},
    {CoordinateField::LineExtent, Conversion::ThroughSystem},
    {CoordinateField::AreaReference, Conversion::ThroughSystem},
    {CoordinateField::AreaExtent, Conversion::ThroughSystem},
    {CoordinateField::PointPosition, Conversion::Negated},
    {CoordinateField::TextStart, Conversion::ThroughSystem},
};

} // namespace

dunel::Conversion dunel::ConversionOf(CoordinateField field)
{
    for (const FieldRule& rule : kFieldRules)
        if (rule.field == field)
            return rule.conversion;
    // Reached only for a field without a row in the table; at present each enumerator has one.
    return Conversion::ThroughSystem;
}

TDoubleCoord dunel::FileToModel(CoordinateField field, const TSour& pair, const TWCS& system)
{
    // The file's Y becomes the model's x and its X the model's y: Y 700, X 1000 gives (-700,
    // -1000).
    if (ConversionOf(field) == Conversion::Negated)
        return {-pair.Y, -pair.X};
    TDoubleCoord point;
    double z = 0.0;
    system.GiveICS(pair.Y, pair.X, 0.0, point.X, point.Y, z);
    return point;
}

TSour dunel::ModelToFile(CoordinateField field, const TDoubleCoord& point, const TWCS& system)
{
    if (ConversionOf(field) == Conversion::Negated)
        return {-point.X, -point.Y};
    TSour pair;
    double z = 0.0;
    system.GiveWCSFromICS(point.X, point.Y, 0.0, pair.Y, pair.X, z);
    return pair;
}

TDoubleRect dunel::FileRectToModel(CoordinateField field, const TObdelnik& rect, const TWCS& system)
{
    const TDoubleCoord maximum = FileToModel(field, {rect.MaxY, rect.MaxX}, system);
    const TDoubleCoord minimum = FileToModel(field, {rect.MinY, rect.MinX}, system);
    // Corners are sorted after conversion because negation reverses their order: a stored maximum
    // of 20 and minimum of 10 become -20 and -10.
    return {std::min(minimum.X, maximum.X), std::min(minimum.Y, maximum.Y), std::max(minimum.X, maximum.X),
            std::max(minimum.Y, maximum.Y)};
}

TObdelnik dunel::ModelRectToFile(CoordinateField field, const TDoubleRect& rect, const TWCS& system)
{
    const TSour maximum = ModelToFile(field, {rect.MaxX, rect.MaxY}, system);
    const TSour minimum = ModelToFile(field, {rect.MinX, rect.MinY}, system);
    // Left unsorted on purpose, as the reader expects the model's maximum corner first, even where
    // negation makes its values the smaller ones.
    return {maximum.Y, maximum.X, minimum.Y, minimum.X};
}
