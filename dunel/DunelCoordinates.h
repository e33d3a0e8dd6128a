#pragma once

#include "graphics/GeometryTypes.h"

class TWCS;

namespace dunel {

/// The coordinate fields of a block's files, each with its own rule between file values and the model.
enum class CoordinateField
{
    CrdVertex,       ///< TN.CRD pairs
    LineReference,   ///< the reference point of TN.LIN
    LineSymbolPoint, ///< the reference point of TN.LIN when read as the point of a line symbol
    LineExtent,      ///< the rectangle of TN.LIN
    AreaReference,   ///< the reference point of TN.ARE
    AreaExtent,      ///< the rectangle of TN.ARE
    PointPosition,   ///< the position of TN.PNT
    TextStart,       ///< the start point of TN.TBX
};

/// How one field goes between file and model.
enum class Conversion
{
    ThroughSystem, ///< through the block's coordinate system (S-JTSK negates, Gauss-Krüger keeps)
    Negated,       ///< negated whatever the system says
};

/**
 * The one rule of each field, shared by readers and writers, so what a block writes reads back where it was.
 *
 * Points and line-symbol points are negated in any block, as blocks in the field were written so; text start
 * points go through the block's system. In an S-JTSK block both rules are the same negation.
 */
Conversion ConversionOf(CoordinateField field);

/// File pair (first value, second value) to model (x, y) and back, by the field's rule.
TDoubleCoord FileToModel(CoordinateField field, const TSour& pair, const TWCS& system);
TSour ModelToFile(CoordinateField field, const TDoubleCoord& point, const TWCS& system);

/**
 * A rectangle field: the writer converts the model maximum corner and then the minimum corner and stores them in
 * that order; the reader converts the first stored pair back as the maximum corner and the second as the minimum
 * corner. The model rectangle read is normalised (minimum ≤ maximum on each axis), which changes nothing for a
 * rectangle this rule wrote.
 */
TDoubleRect FileRectToModel(CoordinateField field, const TObdelnik& rect, const TWCS& system);
TObdelnik ModelRectToFile(CoordinateField field, const TDoubleRect& rect, const TWCS& system);

} // namespace dunel
