/*
 * Shares the recorded area of each parcel group among the area pieces lying in it. Both tools
 * override TestSkupinaParcel, which the base search runs per group: one takes the geometries of
 * the group's stand groups, the other takes pieces of a layer found through a quad tree.
 * BeginGroup, PresetPieces and ShareVymera then do the common work, and groups that cannot be
 * balanced go to named result lists. m_pieces is shared state for a single group, so it is emptied
 * at the start and on each way out. The layer tool also remembers the pieces it took, to list the
 * rest at the end.
 */
#include "mapmodels/TVyrovnani_SKP.h"

#include "graphics/TRectEntity.h"
#include "kernel/MessagePump.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/Rounding.h"
#include "mapmodels/ForestParcelLinks.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <algorithm>
#include <cmath>

namespace {

using D = TVyrovnani_SKP_DET;
using A = TVyrovnani_SKP_ARES;

constexpr kernel::PropInfo kVyrovnaniDetProperties[] = {
    kernel::Property<&D::GetaDigit, &D::SetaDigit>("aDigit"),
    kernel::Property<&D::GetFillVymeraByPlocha, &D::SetFillVymeraByPlocha>("FillVymeraByPlocha"),
};

constexpr kernel::PropInfo kVyrovnaniAresProperties[] = {
    kernel::Property<&A::GetAres, &A::SetAres>("Ares"),
    kernel::Property<&A::GetaDigit, &A::SetaDigit>("aDigit"),
    kernel::Property<&A::GetFillVymeraByPlocha, &A::SetFillVymeraByPlocha>("FillVymeraByPlocha"),
};

constexpr std::int32_t kDefaultPieceDigit = -2;
constexpr std::int32_t kDigitLimit = 37;

/// The pieces' rounding position: 0 is stored back as −2; the value is limited to the meaningful range.
std::int8_t PieceDigit(std::int32_t& digit)
{
    // The reference is the tool's own field, so aDigit reads −2 after a run that began with 0.
    // Limiting affects only the answer: 50 gives 37 while the field stays 50. The limit also makes
    // the cast to eight bits lossless.
    if (digit == 0)
        digit = kDefaultPieceDigit;
    return static_cast<std::int8_t>(std::clamp(digit, -kDigitLimit, kDigitLimit));
}

/// Runs the criteria of the search on the group, rounds its recorded area to `vymeraDigit` and shows which group
/// is balanced; answers the pieces' rounding position.
std::int8_t BeginGroup(TFindSKPInParcelModel& tool, Tgis_SkupinaParcel& group, std::int32_t& digit,
                       std::int8_t vymeraDigit, const std::string& label)
{
    // The class name in the call picks the base version. A plain virtual call would land in the
    // override that called this function and recurse without end.
    tool.TFindSKPInParcelModel::TestSkupinaParcel(&group);
    // Zero and negative recorded areas stay untouched; the callers test for exactly zero later.
    if (group.GetVymera() > 0)
        group.SetVymera(kernel::Simple_RoundTo(group.GetVymera(), vymeraDigit));
    tool.SetProgressText(label + " vyrovnání SKP " + group.GetName());
    kernel::PumpMessages();
    return PieceDigit(digit);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TVyrovnani_SKP_DET, TFindSKPInParcelModel, kVyrovnaniDetProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TVyrovnani_SKP_ARES, TFindSKPInParcelModel, kVyrovnaniAresProperties);

// --- Stand-group areas ---

void TVyrovnani_SKP_DET::TestSkupinaParcel(Tgis_SkupinaParcel* group)
{
    if (!group)
        return;
    const std::int8_t digit = BeginGroup(*this, *group, m_digit, SKPDigit(), KatastrLabel());

    m_pieces.Clear();
    std::unordered_set<Tgis_PorostniSkupina*> seen;
    // A stand group can be reached both through its stand and through the group's own list, and
    // must count once or it would take two shares. A stand may also hold stand groups of another
    // parcel group, so the link back to this group is checked.
    auto take = [&](Tgis_PorostniSkupina* standGroup) {
        if (!standGroup || !seen.insert(standGroup).second)
            return;
        if (standGroup->GetGeometry() && standGroup->GetSkupinaParcel() == group)
            m_pieces.Add(standGroup->GetGeometry());
    };
    if (TEntity* stands = group->GetPorosty())
        for (int i = 0; i < stands->ElementsCount(); ++i)
            if (auto* stand = dynamic_cast<Tgis_Porost*>(stands->Get(i)))
                for (int j = 0; j < stand->ElementsCount(); ++j)
                    take(dynamic_cast<Tgis_PorostniSkupina*>(stand->Get(j)));
    if (TEntity* standGroups = group->GetSkupiny())
        for (int i = 0; i < standGroups->ElementsCount(); ++i)
            take(dynamic_cast<Tgis_PorostniSkupina*>(standGroups->Get(i)));

    // Runs before the exits below, so the pieces are preset even when the group has no recorded
    // area to share.
    const double pieceArea =
        mapmodels::PresetPieces(m_pieces.Pieces(), m_fillVymeraByPlocha, digit, group->GetKVAL_P());
    // Nothing to share, so the group ends here without being listed, even if it has no pieces
    // either.
    if (group->GetVymera() == 0)
        return m_pieces.Clear();
    if (m_pieces.Empty())
    {
        PutInto(ResultList("CHybí DET"), group);
        return m_pieces.Clear();
    }
    // Pieces of no area cannot take a share in proportion to their area.
    if (group->GetPlocha() == 0 || pieceArea == 0)
    {
        PutInto(ResultList("Plocha 0"), group);
        return m_pieces.Clear();
    }
    const mapmodels::ShareOutcome outcome =
        mapmodels::ShareVymera(m_pieces.Pieces(), group->GetVymera(), group->GetPlocha(), pieceArea, digit, SKPDigit());
    // A partial outcome is listed in addition to the sharing already done.
    if (outcome.partial)
        PutInto(ResultList("Část SKP"), group);
    m_pieces.Clear();
}

// --- Areas of a layer ---

void TVyrovnani_SKP_ARES::DoIt()
{
    auto* layer = dynamic_cast<TEntity*>(GetAres());
    if (!layer)
    {
        // The result list itself becomes Ares, and the run ends before any group is tested.
        TRectEntity* missing = ResultList("CHybí AREs");
        ResultEntity()->SetName("SKP");
        SetAres(missing);
        return;
    }
    // The tree is rebuilt for every run, so changes made to the layer in between are seen.
    if (TRectEntityQTree* old = m_tree.Get())
        FreeElement(old);
    auto* tree = kernel::NewElement<TRectEntityQTree>();
    tree->SetName("ARES QT");
    AddElement(tree);
    m_tree = tree;
    // The filler is needed only in this call, whereas the tree is a child of the tool and stays
    // for CollectPieces.
    auto filler = kernel::MakeElement<TAddEntityToQTree>();
    filler->SetNoProgress(true);
    filler->SetInput(layer);
    filler->SetOutput(tree);
    filler->DoIt();
    // Has to be empty before the base run, during which CollectPieces fills it; ListUntaken
    // afterwards reports whatever is not in it.
    m_solved.clear();
    TFindSKPInParcelModel::DoIt();
    // Only a run over the whole model can tell that a piece belongs nowhere. With a narrower
    // input, pieces of groups that were not visited would be listed too.
    if (dynamic_cast<Tgis_ParcelModel*>(GetInput()))
        ListUntaken();
    m_solved.clear();
}

void TVyrovnani_SKP_ARES::ListUntaken()
{
    auto* layer = dynamic_cast<TEntity*>(GetAres());
    for (int i = 0; layer && i < layer->ElementsCount(); ++i)
        if (auto* holder = dynamic_cast<TGeometryElement*>(layer->Get(i)))
            for (TAreaElement* piece : mapmodels::SimpleAreas(holder->GetGeometry()))
                if (!m_solved.contains(piece))
                    PutInto(ResultList("Neošetřené plochy"), piece);
}

void TVyrovnani_SKP_ARES::CollectPieces(Tgis_SkupinaParcel& group)
{
    TRectEntityQTree* tree = m_tree.Get();
    TGeometry* outline = group.GetGeometry();
    if (!tree || !outline)
        return;
    // The rectangle only narrows the candidates; the hit test on the group's outline decides.
    tree->ForEachOverRectangle(
        group.GetMinX(), group.GetMinY(), group.GetMaxX(), group.GetMaxY(), [&](TElement* element) {
            auto* holder = dynamic_cast<TGeometryElement*>(element);
            if (!holder)
                return true;
            // A piece is judged by its reference point alone, so one that straddles a border goes
            // whole to the side where that point lies. If a holder has three areas and two of the
            // points are inside, those two are taken and the third is left for another group. Only
            // pieces that AddPiece accepts count as solved.
            for (TAreaElement* piece : mapmodels::SimpleAreas(holder->GetGeometry()))
                if (outline->IsHitByXY(piece->GetRefX(), piece->GetRefY(), 0) && m_pieces.AddPiece(piece))
                    m_solved.insert(piece);
            return true;
        });
}

void TVyrovnani_SKP_ARES::TestSkupinaParcel(Tgis_SkupinaParcel* group)
{
    if (!group)
        return;
    const std::int8_t digit = BeginGroup(*this, *group, m_digit, SKPDigit(), KatastrLabel());

    m_pieces.Clear();
    CollectPieces(*group);
    const double pieceArea =
        mapmodels::PresetPieces(m_pieces.Pieces(), m_fillVymeraByPlocha, digit, group->GetKVAL_P());
    // Groups with number 0 or below are left out of the lists for missing pieces and zero area,
    // but not out of the later ones.
    const bool numbered = group->GetCislo() > 0;
    if (m_pieces.Empty())
    {
        if (numbered)
            PutInto(ResultList("CHybí AREs"), group);
        return m_pieces.Clear();
    }
    // Tested before the recorded area, so a numbered group of zero computed area is listed even
    // when it has nothing to share.
    if (group->GetPlocha() == 0)
    {
        if (numbered)
            PutInto(ResultList("Plocha 0"), group);
        return m_pieces.Clear();
    }
    if (group->GetVymera() == 0)
        return m_pieces.Clear();
    // Pieces of no area cannot take a share in proportion to their area.
    if (pieceArea == 0)
    {
        if (numbered)
            PutInto(ResultList("Plocha 0"), group);
        return m_pieces.Clear();
    }
    const mapmodels::ShareOutcome outcome =
        mapmodels::ShareVymera(m_pieces.Pieces(), group->GetVymera(), group->GetPlocha(), pieceArea, digit, SKPDigit());
    if (outcome.partial)
        PutInto(ResultList("Část SKP"), group);
    // Must come before the clearing, because it adds up the pieces still held in m_pieces.
    ReportPostError(*group, outcome.distributed);
    m_pieces.Clear();
}

void TVyrovnani_SKP_ARES::ReportPostError(Tgis_SkupinaParcel& group, double distributed)
{
    double fixed = 0;
    for (TAreaElement* piece : m_pieces.Pieces())
        fixed += piece->GetFixedArea();
    // Rounding drops differences too small to matter at the pieces' own precision. With 500
    // distributed and 497 found on the pieces, 3 remains and is reported; 503 would give the same
    // 3, as the sign is dropped.
    const double miss = kernel::Simple_RoundTo(std::abs(distributed - fixed), PieceDigit(m_digit));
    if (miss == 0)
        return;
    // The entry is named after the difference and holds the group together with its pieces, so
    // both can be viewed from the result list.
    auto* report = kernel::NewElement<TRectEntity>();
    report->SetName(kernel::FloatToStr(miss));
    report->AddAndUpdateRect(&group);
    auto* pieces = kernel::NewElement<TMultiAreaElement>();
    for (TAreaElement* piece : m_pieces.Pieces())
        pieces->AddAndUpdateRect(piece);
    report->AddAndUpdateRect(pieces);
    PutInto(ResultList("Post Error"), report);
}
