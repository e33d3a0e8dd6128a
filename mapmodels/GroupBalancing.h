#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

class TAreaElement;
class TGeometry;

namespace mapmodels {

/**
 * The area pieces a parcel group's recorded area is shared out among, in the order they were found: each simple
 * area once (a multi-area gives its parts), with A, the sum of their geometric areas in square metres.
 */
class GroupPieces
{
public:
    /// Adds the simple areas of the geometry that are not listed yet; answers those added.
    std::vector<TAreaElement*> Add(TGeometry* geometry);
    /// Lists one simple area unless it is listed; answers whether it was added.
    bool AddPiece(TAreaElement* piece);
    const std::vector<TAreaElement*>& Pieces() const { return m_pieces; }
    bool Empty() const { return m_pieces.empty(); }
    void Clear();

private:
    std::vector<TAreaElement*> m_pieces;
    std::unordered_set<TAreaElement*> m_listed;
};

/// The simple areas of a geometry: the geometry itself when it is a simple area, each part of a multi-area.
std::vector<TAreaElement*> SimpleAreas(TGeometry* geometry);

/// How a group's recorded area went to its pieces.
struct ShareOutcome
{
    /// The pieces cover only part of the group; only the covered share was distributed.
    bool partial = false;
    /// The share distributed, rounded to the pieces' digit (hectares).
    double distributed = 0;
};

/**
 * Gives every piece its starting fixed area (its geometric area in hectares rounded to `digit` with `fill`, else
 * 0) and the group's area quality as its fixed-area index; answers the pieces' geometric area A (square metres).
 */
double PresetPieces(const std::vector<TAreaElement*>& pieces, bool fill, std::int8_t digit, std::uint8_t kvalp);

/**
 * Shares the recorded area `vymera` (hectares) of a group of geometric area `plocha` (square metres) among the
 * pieces of area `pieceArea` (> 0) in proportion to their areas, rounded to `digit`. When the pieces miss more
 * than 10 m² of the group only their share is distributed. The rounding remainder goes to the six largest pieces
 * in proportion, and what that leaves to the largest one, so the pieces add up to the distributed share.
 */
ShareOutcome ShareVymera(const std::vector<TAreaElement*>& pieces, double vymera, double plocha, double pieceArea,
                         std::int8_t digit, std::int8_t vymeraDigit);

} // namespace mapmodels
