/*
 * Looks for structural faults in cadastral data and sorts the findings into named result lists.
 * StartTest goes over the flat layer in ARE_PAR, StartKatastr passes one cadastral area on to the
 * parcel sum and numbering checks, and TestSkupinaParcel compares one parcel group with the
 * parcels and parts it holds. A finding is stored either as the element itself or inside a holder
 * whose name carries the figures that disagree.
 */
#include "mapmodels/TKontrola_SKP.h"

#include "graphics/TRectEntity.h"
#include "kernel/MessagePump.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/Rounding.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_SkupinaParcel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using K = TKontrola_SKP;

constexpr kernel::PropInfo kKontrolaSKPProperties[] = {
    kernel::ReadOnly<&K::GetEr_MultiPARCheckSum>("Er_MultiPARCheckSum"),
    kernel::ReadOnly<&K::GetEr_PARNoSKP>("Er_PARNoSKP"),
    kernel::ReadOnly<&K::GetEr_PARNoKU>("Er_PARNoKU"),
    kernel::ReadOnly<&K::GetEr_KUNumbering>("Er_KUNumbering"),
    kernel::ReadOnly<&K::GetEr_KUNoPAR>("Er_KUNoPAR"),
    kernel::ReadOnly<&K::GetEr_KUNoSKP>("Er_KUNoSKP"),
    kernel::ReadOnly<&K::GetEr_EmptyKU>("Er_EmptyKU"),
    kernel::ReadOnly<&K::GetEr_EmptySKP>("Er_EmptySKP"),
    kernel::ReadOnly<&K::GetEr_SKPNoPar>("Er_SKPNoPar"),
    kernel::ReadOnly<&K::GetEr_SKPNoDET>("Er_SKPNoDET"),
    kernel::ReadOnly<&K::GetEr_SKP0Parzar>("Er_SKP0Parzar"),
    kernel::ReadOnly<&K::GetEr_SKP0Geometry>("Er_SKP0Geometry"),
    kernel::ReadOnly<&K::GetEr_SKP0DET>("Er_SKP0DET"),
    kernel::ReadOnly<&K::GetEr_SKPParzar>("Er_SKPParzar"),
    kernel::ReadOnly<&K::GetEr_SKPPart>("Er_SKPPart"),
    kernel::ReadOnly<&K::GetEr_SKP_PARCheckSum>("Er_SKP_PARCheckSum"),
    kernel::ReadOnly<&K::GetEr_SKPKvalp>("Er_SKPKvalp"),
    kernel::ReadOnly<&K::GetEr_SKPDETKvalp>("Er_SKPDETKvalp"),
    kernel::ReadOnly<&K::GetEr_SKP_DETCheckSum>("Er_SKP_DETCheckSum"),
    kernel::Property<&K::GetARE_DET, &K::SetARE_DET>("ARE_DET"),
    kernel::Property<&K::GetARE_PAR, &K::SetARE_PAR>("ARE_PAR"),
};

// The one KVAL_P value with which a group may have a recorded area of zero and go unreported.
constexpr std::uint8_t kKvalpDoubtful = 4;
/// Recorded areas (hectares) closer than this count as equal: the land register keeps four decimals.
constexpr double kParcelSumTolerance = 0.00009;
constexpr double kGroupVymeraTolerance = 0.0001;
/// Geometric areas (square metres) closer than this count as equal.
constexpr double kPlochaTolerance = 1;

/// A new entity with that name holding `held` (extent grown by it), put into the list.
void PutHolder(TRectEntity* list, const std::string& name, TElement* held)
{
    // The text goes on a fresh entity, so the checked element keeps its own name. The holder is
    // filled before it joins the list, because the list's extent grows by the extent the holder
    // has at that moment.
    auto* holder = kernel::NewElement<TRectEntity>();
    holder->SetName(name);
    holder->AddAndUpdateRect(held);
    list->AddAndUpdateRect(holder);
}

// The digit is a power of ten: -2 keeps two decimals, so 12.3456 becomes 12.35, and -4 keeps four.
std::string Rounded(double value, std::int8_t digit)
{
    return kernel::FloatToStr(kernel::Simple_RoundTo(value, digit));
}

/// Which kinds of parts a group holds: counting ones (ParZar true) and others.
struct ParZarFlags
{
    bool counting = false;
    bool other = false;

    void Add(const Tgis_ParcelaCast& part) { (part.GetParZar() ? counting : other) = true; }
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TKontrola_SKP, TFindSKPInParcelModel, kKontrolaSKPProperties);

void TKontrola_SKP::StartTest()
{
    auto* layer = dynamic_cast<TEntity*>(GetARE_PAR());
    if (!layer)
    {
        // Result lists are looked up by name, so after this rename the next GetEr_PARNoKU call
        // makes a new list under the usual name.
        GetEr_PARNoKU()->SetName("ARE_PAR není nastavena!");
        return;
    }
    SetProgressText("Kontrola vrstvy " + layer->GetName());
    kernel::PumpMessages();
    if (layer->ElementsCount() == 0)
    {
        GetEr_PARNoKU()->SetName("ARE_PAR je prázdná!");
        return;
    }
    for (int i = 0; i < layer->ElementsCount(); ++i)
    {
        TElement* element = layer->Get(i);
        auto* part = dynamic_cast<Tgis_ParcelaCast*>(element);
        if (!part)
        {
            const std::string className = element ? std::string(element->ClassName()) : std::string("nil");
            GetEr_PARNoKU()->SetName("ARE_PAR neobsahuje parcely, ale " + className + " !");
            return;
        }
        // A part gets one finding at most, the missing area before the missing group. Group number
        // 0 is valid, so only a negative SKUPAR_CIS counts as no group.
        if (!part->GetKatastr() || part->GetKU_KOD() < 1)
            PutInto(GetEr_PARNoKU(), part);
        else if (!part->GetSkupinaParcel() || part->GetSKUPAR_CIS() < 0)
            PutInto(GetEr_PARNoSKP(), part);
    }
}

void TKontrola_SKP::StartKatastr(Tgis_Katastr* area)
{
    if (!area)
        return;
    // An area lacking both is reported once as empty. Otherwise the missing half is reported and
    // the half that is there still gets checked.
    if (area->NoSkupinyParcel() && area->NoParcely())
    {
        PutInto(GetEr_EmptyKU(), area);
        return;
    }
    if (area->NoParcely())
        PutInto(GetEr_KUNoPAR(), area);
    else
        CheckParcelSums(*area);
    if (area->NoSkupinyParcel())
        PutInto(GetEr_KUNoSKP(), area);
    else
        CheckNumbering(*area);
}

void TKontrola_SKP::CheckParcelSums(Tgis_Katastr& area)
{
    TEntity* parcels = area.GetParcely();
    for (int i = 0; i < parcels->ElementsCount(); ++i)
    {
        auto* parcel = dynamic_cast<Tgis_Parcela*>(parcels->Get(i));
        if (!parcel)
            continue;
        const double recorded = parcel->GetVymera();
        const double sum = parcel->GetMultiVymera();
        // A recorded 0.1234 against a sum of 0.1235 differs by 0.0001, more than 0.00009, so a
        // mismatch in the fourth decimal is reported while floating-point noise is not.
        if (std::abs(recorded - sum) <= kParcelSumTolerance)
            continue;
        auto* holder = kernel::NewElement<TRectEntity>();
        holder->SetName(parcel->GetName() + " V:" + kernel::FloatToStr(recorded) + " Sum:" + kernel::FloatToStr(sum));
        for (int p = 0; p < parcel->ElementsCount(); ++p)
            if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(parcel->Get(p)))
                holder->AddAndUpdateRect(part);
        PutInto(GetEr_MultiPARCheckSum(), holder);
    }
}

// Sorts the group numbers and wants an unbroken run from 0 or 1. So 0, 1, 2 passes; 1, 2, 4 fails
// on the gap, 1, 2, 2 on the repeat and 2, 3 on its start.
void TKontrola_SKP::CheckNumbering(Tgis_Katastr& area)
{
    TEntity* groups = area.GetSkupinyParcel();
    std::vector<std::int32_t> numbers;
    numbers.reserve(groups->ElementsCount());
    for (int i = 0; i < groups->ElementsCount(); ++i)
        if (auto* group = dynamic_cast<Tgis_SkupinaParcel*>(groups->Get(i)))
            numbers.push_back(group->GetCislo());
    // front() needs at least one number, and none is collected when no element of the list is a
    // Tgis_SkupinaParcel.
    if (numbers.empty())
        return;
    std::sort(numbers.begin(), numbers.end());
    bool ok = numbers.front() == 0 || numbers.front() == 1;
    for (std::size_t i = 1; ok && i < numbers.size(); ++i)
        ok = numbers[i] == numbers[i - 1] + 1;
    if (!ok)
        PutInto(GetEr_KUNumbering(), &area);
}

void TKontrola_SKP::TestSkupinaParcel(Tgis_SkupinaParcel* group)
{
    if (!group)
        return;
    const bool noParcels = group->GetNoParcela() && group->GetNoParcast();
    const bool noForest = !group->GetForestConnected();
    if (noParcels)
    {
        // Without parcels there is nothing to sum, so the forest link only decides which of the
        // two lists the group goes to.
        PutInto(noForest ? GetEr_EmptySKP() : GetEr_SKPNoPar(), group);
        return;
    }
    const bool numbered = group->GetCislo() != 0;
    if (noForest && numbered)
        PutInto(GetEr_SKPNoDET(), group);

    ParZarFlags flags;
    double plocha = 0;
    double vymera = 0;
    if (TEntity* parcels = group->GetParcely())
        for (int i = 0; i < parcels->ElementsCount(); ++i)
        {
            auto* parcel = dynamic_cast<Tgis_Parcela*>(parcels->Get(i));
            if (!parcel)
                continue;
            for (int p = 0; p < parcel->ElementsCount(); ++p)
                if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(parcel->Get(p)))
                    flags.Add(*part);
            // The parts of a whole parcel set only the flags; the areas are taken once, from the
            // parcel, so they are not counted twice.
            plocha += parcel->GetPlocha();
            vymera += ParcelVymera(*parcel);
        }
    if (TEntity* parts = group->GetParCasti())
        for (int i = 0; i < parts->ElementsCount(); ++i)
            if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(parts->Get(i)))
            {
                flags.Add(*part);
                plocha += part->GetPlocha();
                vymera += part->GetVymera();
            }

    // Group 0 follows the opposite rules: no counting parts, no geometry and no forest link.
    // Several findings may apply at once, and the area comparisons below are skipped for it.
    if (!numbered)
    {
        if (flags.counting)
            PutInto(GetEr_SKP0Parzar(), group);
        if (!group->GetNoGeometry())
            PutInto(GetEr_SKP0Geometry(), group);
        if (!noForest)
            PutInto(GetEr_SKP0DET(), group);
        return;
    }
    if (flags.other)
        PutInto(GetEr_SKPParzar(), group);
    if (std::abs(group->GetPlocha() - plocha) > kPlochaTolerance)
        PutHolder(GetEr_SKP_PARCheckSum(),
                  group->GetName() + " P:" + Rounded(group->GetPlocha(), -2) + " SUMp:" + Rounded(plocha, -2), group);
    if (group->GetVymera() == 0 && group->GetKVAL_P() != kKvalpDoubtful)
        PutInto(GetEr_SKPKvalp(), group);
    // A recorded area of zero was dealt with just above. A group that fails both area comparisons
    // gets two holders in the same list, told apart by "P:" and "V:" in their names.
    if (group->GetVymera() > 0 && std::abs(group->GetVymera() - vymera) > kGroupVymeraTolerance)
        PutHolder(GetEr_SKP_PARCheckSum(),
                  group->GetName() + " V:" + Rounded(group->GetVymera(), -4) + " SUMv:" + Rounded(vymera, -4), group);
}
