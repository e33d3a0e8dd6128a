/*
 * Spreads a group's recorded area in hectares over its pieces in proportion to their geometric
 * areas in square metres, and stores the result as each piece's fixed area. GroupPieces gathers
 * the pieces without duplicates, PresetPieces gives them a starting value and sums their areas,
 * and that sum is what ShareVymera expects as pieceArea. The preset has to come first, because it
 * overwrites the fixed areas that sharing sets.
 */
#include "mapmodels/GroupBalancing.h"

#include "kernel/Rounding.h"
#include "space/TAreaElement.h"

#include <cmath>

namespace mapmodels {

namespace {

/// Pieces that miss at most this much of their group (square metres) count as covering it.
constexpr double kCoverageTolerance = 10;
/// The rounding remainder is shared among this many of the largest pieces.
constexpr std::size_t kLargestPieces = 6;

double Round(double value, std::int8_t digit)
{
    return kernel::Simple_RoundTo(value, digit);
}

/// Places the piece before the first listed piece it is larger than and keeps the list at its limit.
void InsertLargest(std::vector<TAreaElement*>& largest, TAreaElement* piece)
{
    const double area = piece->GetArea();
    auto at = largest.begin();
    // Equal areas are passed over too, so among pieces of the same size the one found first stays
    // ahead.
    while (at != largest.end() && (*at)->GetArea() >= area)
        ++at;
    // With six pieces listed, one no larger than the last gets position 6 and is dropped.
    if (at - largest.begin() >= static_cast<std::ptrdiff_t>(kLargestPieces))
        return;
    largest.insert(at, piece);
    if (largest.size() > kLargestPieces)
        largest.pop_back();
}

} // namespace

std::vector<TAreaElement*> SimpleAreas(TGeometry* geometry)
{
    std::vector<TAreaElement*> areas;
    // Tested first, so a geometry that is both kinds is split into its parts. A null geometry
    // fails both casts and gives an empty list.
    if (auto* multi = dynamic_cast<TMultiAreaElement*>(geometry))
    {
        for (int i = 0; i < multi->ElementsCount(); ++i)
            if (TAreaElement* part = multi->GetAreaElement(i))
                areas.push_back(part);
    }
    else if (auto* area = dynamic_cast<TAreaElement*>(geometry))
        areas.push_back(area);
    return areas;
}

std::vector<TAreaElement*> GroupPieces::Add(TGeometry* geometry)
{
    std::vector<TAreaElement*> added;
    for (TAreaElement* piece : SimpleAreas(geometry))
        if (AddPiece(piece))
            added.push_back(piece);
    return added;
}

bool GroupPieces::AddPiece(TAreaElement* piece)
{
    // The set's insert tells whether the pointer was new, which keeps the vector free of
    // duplicates and in the order found.
    if (!m_listed.insert(piece).second)
        return false;
    m_pieces.push_back(piece);
    return true;
}

void GroupPieces::Clear()
{
    // Both go together: a pointer left in the set would be refused on the next Add. The pieces
    // themselves are not freed.
    m_pieces.clear();
    m_listed.clear();
}

double PresetPieces(const std::vector<TAreaElement*>& pieces, bool fill, std::int8_t digit, std::uint8_t kvalp)
{
    double total = 0;
    for (TAreaElement* piece : pieces)
    {
        const double area = piece->GetArea();
        piece->SetFixedArea(fill ? Round(area / 10000, digit) : 0);
        piece->SetFixedAreaIndex(kvalp);
        total += area;
    }
    return total;
}

ShareOutcome ShareVymera(const std::vector<TAreaElement*>& pieces, double vymera, double plocha, double pieceArea,
                         std::int8_t digit, std::int8_t vymeraDigit)
{
    ShareOutcome outcome;
    double share = vymera;
    const double missing = plocha - pieceArea;
    if (pieceArea > 0 && std::abs(missing) > kCoverageTolerance)
    {
        // With 1 ha recorded for 10000 m² and pieces of 7500 m², covered is 0.75 and uncovered
        // 0.25, so 0.75 ha is shared out.
        double covered = Round(pieceArea * vymera / plocha, vymeraDigit);
        double uncovered = Round(missing * vymera / plocha, vymeraDigit);
        const double left = vymera - (covered + uncovered);
        if (left > 0)
            (covered > uncovered ? covered : uncovered) += left;
        share = covered;
        outcome.partial = true;
    }
    share = Round(share, digit);
    outcome.distributed = share;

    double given = 0;
    std::vector<TAreaElement*> largest;
    for (TAreaElement* piece : pieces)
    {
        const double fixed = Round(piece->GetArea() * share / pieceArea, digit);
        piece->SetFixedArea(fixed);
        InsertLargest(largest, piece);
        given += fixed;
    }
    // Rounding strips the binary noise of the summation, so the test against 0 holds. Three equal
    // pieces sharing 0.20 ha at two decimals get 0.07 each, and the remainder is -0.01.
    const double remainder = Round(share - given, digit);
    if (remainder == 0 || largest.empty())
        return outcome;
    double largestArea = 0;
    for (TAreaElement* piece : largest)
        largestArea += piece->GetArea();
    double rest = remainder;
    for (TAreaElement* piece : largest)
    {
        const double part = Round(piece->GetArea() * remainder / largestArea, digit);
        piece->SetFixedArea(piece->GetFixedArea() + part);
        rest -= part;
    }
    // Three equal pieces sharing 0.10 ha get 0.03 each; a third of the remaining 0.01 rounds to 0,
    // so the first piece takes it all and ends at 0.04.
    if (rest != 0)
        largest.front()->SetFixedArea(largest.front()->GetFixedArea() + rest);
    return outcome;
}

} // namespace mapmodels
