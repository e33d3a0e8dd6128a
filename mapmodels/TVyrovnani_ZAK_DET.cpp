/*
 * Walks a forest model down to its stands and splits recorded areas over the areas of the stands'
 * groups. DoIt finds the stands and BalanceStand picks one of two ways: the stand's recorded area
 * over the pieces of its groups, or the fixed area of a stand part over the pieces lying in that
 * part. Both ways total the geometric areas of the pieces first and leave the proportional split
 * to ShareVymera. They use m_pieces as working space, cleared before it is filled and again when
 * the work ends, and report through the list that OutOfTolerance makes on demand.
 */
#include "mapmodels/TVyrovnani_ZAK_DET.h"

#include "graphics/TRectEntity.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/Rounding.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "space/TAreaElement.h"

#include <algorithm>
#include <cmath>

namespace {

using V = TVyrovnani_ZAK_DET;

constexpr kernel::PropInfo kVyrovnaniZakDetProperties[] = {
    kernel::Property<&V::GetComment, &V::SetComment>("Comment"),
    kernel::Property<&V::GetaDigit, &V::SetaDigit>("aDigit"),
    kernel::Property<&V::GetFillVymeraByPlocha, &V::SetFillVymeraByPlocha>("FillVymeraByPlocha"),
    kernel::Property<&V::GetByGeometry, &V::SetByGeometry>("ByGeometry"),
};

constexpr std::int32_t kDefaultDigit = -2;
constexpr double kSquareMetresPerHectare = 10000;
/// The fixed-area kind given to group areas that lie outside the stand's own geometry.
constexpr std::int32_t kIndexOutsideStand = 1;

/// The non-empty child list of a unit; none otherwise.
Tgis_ForestModelCollection* FilledItems(TElement* element)
{
    // A null element, one that is not a unit with items and an empty list give the same null, so
    // the nested loops in DoIt need a single test per level.
    auto* unit = dynamic_cast<Tgis_ItemsForestUnit*>(element);
    Tgis_ForestModelCollection* items = unit ? unit->GetItems() : nullptr;
    return items && !items->NoElements() ? items : nullptr;
}

/// The stand's groups, in list order.
std::vector<Tgis_PorostniSkupina*> GroupsOf(Tgis_Porost& stand)
{
    // Elements of other classes are passed over, so a stand holding nothing but those counts as a
    // stand without groups.
    std::vector<Tgis_PorostniSkupina*> groups;
    if (Tgis_ForestModelCollection* items = FilledItems(&stand))
        for (int i = 0; i < items->ElementsCount(); ++i)
            if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(items->Get(i)))
                groups.push_back(group);
    return groups;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TVyrovnani_ZAK_DET, TTool, kVyrovnaniZakDetProperties);

namespace mapmodels {

bool AreaOutOfTolerance(double plocha, double vymera)
{
    const double recorded = kSquareMetresPerHectare * vymera;
    // The maximum keeps the square root away from a negative record. For 1 ha, recorded is 10000
    // and the limit 2.5 * 100 + 50 = 300, so 10250 square metres pass and 10350 do not. A record
    // of 0 gives a limit of 0, which puts a stand with any geometric area out of tolerance.
    return std::abs(plocha - recorded) > 2.5 * std::sqrt(std::max(recorded, 0.0)) + 0.005 * recorded;
}

} // namespace mapmodels

TRectEntity* TVyrovnani_ZAK_DET::OutOfTolerance()
{
    // Once made, the list is reused, so the units reported by both balancing ways end up together.
    if (TRectEntity* list = m_outOfTolerance.Get())
        return list;
    auto* list = kernel::NewElement<TRectEntity>();
    list->SetName("OE");
    AddElement(list);
    SetOutput(list);
    m_outOfTolerance = list;
    return list;
}

std::int8_t TVyrovnani_ZAK_DET::Digit()
{
    // Zero is the field's initial value and stands for "not set", so rounding to whole hectares
    // cannot be chosen through aDigit. The default is written back, and GetaDigit shows -2
    // afterwards.
    if (m_digit == 0)
        m_digit = kDefaultDigit;
    return static_cast<std::int8_t>(m_digit);
}

void TVyrovnani_ZAK_DET::DoIt()
{
    auto* model = dynamic_cast<Tgis_ForestModel*>(GetInput());
    if (!model)
        return;
    // The range is still empty here; it is set for each district once its compartments are known.
    StartProgress(m_comment, 0, 0);
    for (int l = 0; l < model->ElementsCount(); ++l)
    {
        Tgis_ForestModelCollection* districts = FilledItems(model->Get(l));
        for (int s = 0; districts && s < districts->ElementsCount(); ++s)
        {
            Tgis_ForestModelCollection* compartments = FilledItems(districts->Get(s));
            if (!compartments)
                continue;
            // The gauge counts the compartments of one district and starts again with the next.
            SetMaxProgress(compartments->GetLastIndex());
            for (int o = 0; o < compartments->ElementsCount(); ++o)
            {
                SetProgress(o);
                Tgis_ForestModelCollection* subCompartments = FilledItems(compartments->Get(o));
                for (int d = 0; subCompartments && d < subCompartments->ElementsCount(); ++d)
                {
                    Tgis_ForestModelCollection* stands = FilledItems(subCompartments->Get(d));
                    for (int p = 0; stands && p < stands->ElementsCount(); ++p)
                    {
                        auto* stand = dynamic_cast<Tgis_Porost*>(stands->Get(p));
                        // A sub-compartment holding anything but stands is not a model this tool understands.
                        if (!stand)
                        {
                            // This return bypasses the EndProgress below, so the gauge is closed
                            // here. The stands balanced before this point keep their new areas.
                            EndProgress();
                            return;
                        }
                        SetProgressText("vyrovnání:" + model->Get(l)->GetName() + "-" +
                                        compartments->Get(o)->GetName() + "-" + subCompartments->Get(d)->GetName() +
                                        "-" + stand->GetName());
                        kernel::PumpMessages();
                        BalanceStand(*stand);
                    }
                }
            }
        }
    }
    EndProgress();
}

void TVyrovnani_ZAK_DET::BalanceStand(Tgis_Porost& stand)
{
    // Read through Digit() so that an unset position is replaced before either way rounds with it.
    const std::int8_t digit = Digit();
    if (m_byGeometry)
        BalanceByGeometry(stand, digit);
    else
        BalanceByStand(stand, digit);
}

void TVyrovnani_ZAK_DET::BalanceByStand(Tgis_Porost& stand, std::int8_t digit)
{
    const std::vector<Tgis_PorostniSkupina*> groups = GroupsOf(stand);
    if (groups.empty())
    {
        OutOfTolerance()->AddAndUpdateRect(&stand);
        return;
    }
    const double vymera = stand.GetVymera();
    // Being out of tolerance is only reported; the stand is still balanced.
    if (mapmodels::AreaOutOfTolerance(stand.GetPlocha(), vymera))
        OutOfTolerance()->AddAndUpdateRect(&stand);

    m_pieces.Clear();
    for (Tgis_PorostniSkupina* group : groups)
        m_pieces.Add(group->GetGeometry());
    double pieceArea = 0;
    for (TAreaElement* piece : m_pieces.Pieces())
    {
        const double area = piece->GetArea();
        // First pass: the piece gets its own area in hectares or 0. This value remains when one of
        // the returns below skips the sharing.
        piece->SetFixedArea(m_fillVymeraByPlocha ? kernel::Simple_RoundTo(area / kSquareMetresPerHectare, digit) : 0);
        // The stand part under the piece's reference point passes its fixed-area index on to the
        // piece; a piece outside the stand's geometry gets kIndexOutsideStand.
        auto* home = dynamic_cast<TAreaElement*>(stand.GetSimpleGeometryByXY(piece->GetRefX(), piece->GetRefY(), 0));
        piece->SetFixedAreaIndex(home ? home->GetFixedAreaIndex() : kIndexOutsideStand);
        pieceArea += area;
    }
    // Without a recorded area there is nothing to share. The test comes after the loop so that the
    // pieces still get their first-pass area and index.
    if (vymera == 0)
        return m_pieces.Clear();
    // Group areas of no area cannot take shares in proportion to their areas: the first pass stands.
    if (pieceArea <= 0)
    {
        OutOfTolerance()->AddAndUpdateRect(&stand);
        return m_pieces.Clear();
    }
    mapmodels::ShareVymera(m_pieces.Pieces(), vymera, pieceArea, pieceArea, digit, digit);
    m_pieces.Clear();
}

void TVyrovnani_ZAK_DET::BalanceByGeometry(Tgis_Porost& stand, std::int8_t digit)
{
    const std::vector<Tgis_PorostniSkupina*> groups = GroupsOf(stand);
    if (groups.empty())
    {
        OutOfTolerance()->AddAndUpdateRect(&stand);
        return;
    }
    // The parts of the stand's geometry carry the areas to share, so without geometry the pieces
    // stay as they are.
    if (!stand.GetGeometry())
        return;
    // Gathered once for the stand; m_pieces then holds just the selection for the part in hand.
    mapmodels::GroupPieces all;
    for (Tgis_PorostniSkupina* group : groups)
        all.Add(group->GetGeometry());
    for (TAreaElement* part : mapmodels::SimpleAreas(stand.GetGeometry()))
    {
        // Here the recorded area is the fixed area of the part, not the stand's Vymera, so the
        // parts need their fixed areas before this runs.
        const double vymera = part->GetFixedArea();
        const std::int32_t index = part->GetFixedAreaIndex();
        if (mapmodels::AreaOutOfTolerance(part->GetArea(), vymera))
            OutOfTolerance()->AddAndUpdateRect(part);
        m_pieces.Clear();
        double pieceArea = 0;
        for (TAreaElement* piece : all.Pieces())
        {
            // The reference point alone decides: a piece reaching over two parts counts with its
            // whole area in the part that holds the point.
            if (!part->IsHitByXY(piece->GetRefX(), piece->GetRefY(), 0))
                continue;
            m_pieces.AddPiece(piece);
            // Cleared for the selected pieces only; FillVymeraByPlocha plays no role in this way
            // of balancing. The 0 remains when the part has no recorded area.
            piece->SetFixedArea(0);
            piece->SetFixedAreaIndex(index);
            pieceArea += piece->GetArea();
        }
        if (vymera == 0)
            continue;
        // Also true when no reference point fell into the part, since the sum then stays 0. It
        // guards the proportion, which has pieceArea as its base.
        if (pieceArea <= 0)
        {
            OutOfTolerance()->AddAndUpdateRect(part);
            continue;
        }
        mapmodels::ShareVymera(m_pieces.Pieces(), vymera, pieceArea, pieceArea, digit, digit);
    }
    m_pieces.Clear();
}
