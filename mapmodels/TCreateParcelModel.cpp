/*
 * Turns the areas and lines of a work layer into a tree of cadastral areas, parcel groups, parcels
 * and parcel parts. TransferData runs the line pass first, unless lines are to be found in areas,
 * then walks the "ARE" collection and hands each child to TransferArea. There the area's group
 * number decides the kind of unit, and KatastrNumber, ReadNumber and ParcelPart read the numbers
 * that name it; a refused number drops the area. The tree is looked up from the outside in,
 * cadastral area, then parcel group, then parcel, because ParcelPart relies on the group the model
 * currently holds.
 */
#include "mapmodels/TCreateParcelModel.h"

#include "dunel/TDunelElement.h"
#include "kernel/CzechCollation.h"
#include "kernel/MessagePump.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "kernel/ValueText.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "platform/Text.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <utility>

namespace {

using P = TCreateParcelModel;

constexpr kernel::PropInfo kCreateParcelModelProperties[] = {
    kernel::Property<&P::GetParcelModel, &P::SetParcelModel>("ParcelModel"),
    kernel::Property<&P::GetMajitele, &P::SetMajitele>("Majitele"),
    kernel::Property<&P::GetKatastrGroup, &P::SetKatastrGroup>("KatastrGroup"),
    kernel::Property<&P::GetSkupinaParcelGroup, &P::SetSkupinaParcelGroup>("SkupinaParcelGroup"),
    kernel::Property<&P::GetParcelaGroup, &P::SetParcelaGroup>("ParcelaGroup"),
    kernel::Property<&P::GetKatastrPropertyName, &P::SetKatastrPropertyName>("KatastrPropertyName"),
    kernel::Property<&P::GetKatastrPropertyName1, &P::SetKatastrPropertyName1>("KatastrPropertyName1"),
    kernel::Property<&P::GetKatastrNazevPropertyName, &P::SetKatastrNazevPropertyName>("KatastrNazevPropertyName"),
    kernel::Property<&P::GetSkupinaParcelPropertyName, &P::SetSkupinaParcelPropertyName>("SkupinaParcelPropertyName"),
    kernel::Property<&P::GetParcisPropertyName, &P::SetParcisPropertyName>("ParcisPropertyName"),
    kernel::Property<&P::GetParpodPropertyName, &P::SetParpodPropertyName>("ParpodPropertyName"),
    kernel::Property<&P::GetKATUZE_KOD_PUVPropertyName, &P::SetKATUZE_KOD_PUVPropertyName>(
        "KATUZE_KOD_PUVPropertyName"),
    kernel::Property<&P::GetPARSKUKNPropertyName, &P::SetPARSKUKNPropertyName>("PARSKUKNPropertyName"),
    kernel::Property<&P::GetPARSKUKNasText, &P::SetPARSKUKNasText>("PARSKUKNasText"),
    kernel::Property<&P::GetPKText, &P::SetPKText>("PKText"),
    kernel::Property<&P::GetGPText, &P::SetGPText>("GPText"),
    kernel::Property<&P::GetVlastnikPropertyName, &P::SetVlastnikPropertyName>("VlastnikPropertyName"),
    kernel::Property<&P::GetParcisPodInOne, &P::SetParcisPodInOne>("ParcisPodInOne"),
    kernel::Property<&P::GetStavebniParcelaValue, &P::SetStavebniParcelaValue>("StavebniParcelaValue"),
    kernel::Property<&P::GetChangeLinesToDunel, &P::SetChangeLinesToDunel>("ChangeLinesToDunel"),
    kernel::Property<&P::GetKatastrID, &P::SetKatastrID>("KatastrID"),
    kernel::Property<&P::GetSKPByComment, &P::SetSKPByComment>("SKPByComment"),
    kernel::Property<&P::GetFindLinesInAreas, &P::SetFindLinesInAreas>("FindLinesInAreas"),
    kernel::Property<&P::GetLineGroup, &P::SetLineGroup>("LineGroup"),
    kernel::Property<&P::GetLineColor, &P::SetLineColor>("LineColor"),
    kernel::Property<&P::GetLineSymbol, &P::SetLineSymbol>("LineSymbol"),
    kernel::Property<&P::GetDontSumVym, &P::SetDontSumVym>("DontSumVym"),
};

/// The first element of the work layer of that name when it is of `collectionClass`; null otherwise.
TEntity* CollectionOf(TRectEntity* work, const char* layerName, const kernel::ElementClass& collectionClass)
{
    auto* layer = work ? dynamic_cast<TEntity*>(work->FindElementName(layerName)) : nullptr;
    // Only the first element counts, so a matching collection further down the layer is not found.
    // The cast rests on the class check, so callers must pass a class derived from TEntity.
    TElement* first = layer && layer->ElementsCount() > 0 ? layer->Get(0) : nullptr;
    return first && first->InheritsFrom(collectionClass) ? static_cast<TEntity*>(first) : nullptr;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCreateParcelModel, TCreateModelFromLayer, kCreateParcelModelProperties);

// For example "12/4b" gives 12 and 4, "*12/3" gives -12 and 3, and "12/" gives 12 and 0, all
// whole. "12/b" and "12x/4" come back not whole, and the caller has to check that before using the
// numbers.
mapmodels::ParcelNumber mapmodels::SplitParcelNumber(const std::string& text)
{
    ParcelNumber number;
    const std::size_t slash = text.find('/');
    std::string head(platform::Trim(slash == std::string::npos ? text : text.substr(0, slash), " \t"));
    if (slash != std::string::npos)
    {
        const std::string rest(platform::Trim(text.substr(slash + 1), " \t"));
        std::size_t digits = 0;
        while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits])))
            ++digits;
        number.parpod = digits > 0 ? kernel::StrToLongInt(rest.substr(0, digits)) : 0;
        // An empty rest, as in "12/", still counts as whole; text without a leading digit does
        // not.
        number.whole = digits > 0 || rest.empty();
    }
    // The first character is overwritten, not preceded by a sign, so "*12" becomes "-12" while
    // "ab12" becomes "-b12" and fails below.
    if (!head.empty() && !std::isdigit(static_cast<unsigned char>(head.front())))
        head.front() = '-';
    // From here on `whole` can only be cleared, so a bad subdivision found above stays reported
    // even when the head reads well. An empty head leaves parcis at 0 and is no failure by itself.
    std::int64_t value = 0;
    if (kernel::TryReadWholeNumber(head, INT32_MIN, INT32_MAX, value))
        number.parcis = static_cast<std::int32_t>(value);
    else if (!head.empty())
        number.whole = false;
    return number;
}

Tgis_ParcelModel* TCreateParcelModel::GetParcelModel() const
{
    // An output of another class counts as no model, which is what lets TransferData stop before
    // anything uses it.
    TElement* output = GetOutput();
    return output && output->Is<Tgis_ParcelModel>() ? static_cast<Tgis_ParcelModel*>(output) : nullptr;
}

void TCreateParcelModel::SetParcelModel(Tgis_ParcelModel* model)
{
    SetOutput(model);
}

void TCreateParcelModel::SetPARSKUKNasText(bool value)
{
    // Switching the flag off leaves both texts alone, and texts that are already filled are kept
    // when it is switched on.
    m_parskuknAsText = value;
    if (!value)
        return;
    if (m_pkText.empty())
        m_pkText = "PK";
    if (m_gpText.empty())
        m_gpText = "GP";
}

void TCreateParcelModel::ApplyLineItem(TElement& source, TElement& target, const std::string& name,
                                       const std::string& value)
{
    // Stays null for a target without a dynamic set; the "DYNAMIC" and "@" items then do nothing,
    // while plain items are still written.
    auto* withSet = target.Is<TPropertyGeometryElement>() ? static_cast<TPropertyGeometryElement*>(&target) : nullptr;
    try
    {
        // With "DYNAMIC" the item's value names both the source property and the dynamic one. With
        // "@A" and value "B", property A of the source goes into the dynamic property B. Any other
        // name is copied to the target property that the value names.
        if (name == "DYNAMIC")
        {
            if (withSet)
                DynamicSet(*withSet).SetPropertyStringByName(value, ReadProperty(source, value));
        }
        else if (!name.empty() && name.front() == '@')
        {
            if (withSet)
                DynamicSet(*withSet).SetPropertyStringByName(value, ReadProperty(source, name.substr(1)));
        }
        else
            target.SetPropertyStringByName(value, ReadProperty(source, name));
    }
    catch (const std::exception&)
    {
        // A value the property does not take leaves it as it was.
    }
}

bool TCreateParcelModel::TransferLines()
{
    // Only a missing line collection makes the pass fail and ends the whole run. Without a layer
    // to put the lines in, the pass is skipped and the areas are still handled.
    TEntity* lines = CollectionOf(GetWorkEntity(), "LIN", TPolyLineCollection::StaticClass());
    if (!lines)
        return false;
    TEntity* layer = GetLinesLayer();
    if (!layer)
        return true;
    // With nothing to convert and no items to apply, the lines go over in one step instead of one
    // by one.
    if (!m_changeLinesToDunel && GetNoLineTransferModel())
    {
        AddAllTo(*layer, *lines);
        return true;
    }
    // Held by Ref because the walk asks before going on whether the layer still exists; the item
    // list is likewise fetched again for each line.
    kernel::Ref<TEntity> target(layer);
    kernel::Ref<TStringListElement> items(GetNoLineTransferModel() ? nullptr : GetLineTransferModel());
    WalkWithProgress(
        *lines, [&] { return target.Get() != nullptr; },
        [&](TElement& line) {
            // Without conversion the line is both source and target, so items build on each other:
            // A to B followed by B to C leaves A's value in C. With a new Dunel line the source
            // stays unchanged, and C gets the line's own B.
            TElement* into = &line;
            if (m_changeLinesToDunel)
            {
                auto* dunel = kernel::NewElement<TDunelLineElement>();
                if (line.Is<TGeometryElement>())
                    dunel->SetGeometry(static_cast<TGeometryElement&>(line).GetGeometry());
                into = dunel;
            }
            if (TStringListElement* list = items.Get())
                for (int k = 0; k < list->Count(); ++k)
                    if (const TStringElement* item = list->GetSElems(k); item && !WritesALink(*into, *item))
                        ApplyLineItem(line, *into, item->GetName(), item->GetValue());
            // An element already in the layer is not added twice. A new one that is not added has
            // no owner and is freed here; the comparison with `line` keeps the source line from
            // being freed.
            if (target.Get()->IndexOf(into) < 0)
                AddTo(*target.Get(), into);
            else if (into != &line)
                kernel::Free(into);
        });
    return true;
}

bool TCreateParcelModel::ReadNumber(TElement& element, const std::string& name, std::int32_t& value)
{
    // Collects the identifying numbers so a refusal can be traced to its area. With names A, B and
    // C, an empty fourth name and values 7, 2 and 15, reading C is labelled "C (A 7, B 2, C 15)".
    std::string keys;
    for (const std::string* key : {&m_katastrName, &m_skupinaParcelName, &m_parcisName, &m_parpodName})
        if (!key->empty())
            keys += (keys.empty() ? "" : ", ") + *key + " " + ReadProperty(element, *key);
    return ReadWholeNumber(element, name, name + " (" + keys + ")", value);
}

bool TCreateParcelModel::KatastrNumber(TElement& element, std::int32_t& number)
{
    number = 0;
    // A fixed positive number overrides the areas' own values, and since nothing is read, the two
    // names are not exchanged either.
    if (m_katastrID > 0)
    {
        number = m_katastrID;
        return true;
    }
    if (!m_katastrRead)
    {
        // Set before the reading, so the exchange is tried once per run whatever the result. It
        // alters the published properties themselves, and as each run clears the flag, a later run
        // can exchange them back.
        m_katastrRead = true;
        // A name holding no number at the first area (blank, 0 or a word) gives way to the other for good.
        if (!kernel::TryStrToLongInt(ReadProperty(element, m_katastrName), number) || number <= 0)
            std::swap(m_katastrName, m_katastrName1);
    }
    if (!ReadNumber(element, m_katastrName, number))
        return false;
    // Negative numbers are filed under 0, so -5 and a blank end in the same cadastral area.
    number = std::max<std::int32_t>(number, 0);
    return true;
}

TElement* TCreateParcelModel::ParcelPart(TElement& element, TElement*& parcelOut)
{
    // Needs a model to be present, which TransferData checks before the walk. On every null return
    // `parcelOut` is left as the caller set it.
    Tgis_ParcelModel& model = *GetParcelModel();
    std::int32_t parcis = 0;
    std::int32_t parpod = 0;
    if (m_parcisPodInOne)
    {
        const std::string text = ReadProperty(element, m_parcisName);
        const mapmodels::ParcelNumber number = mapmodels::SplitParcelNumber(text);
        if (!number.whole)
        {
            // "12x/4" was parcel 0/4 without a word.
            RefuseValue(element, m_parcisName, text);
            return nullptr;
        }
        parcis = number.parcis;
        parpod = number.parpod;
    }
    else if (!ReadNumber(element, m_parcisName, parcis) || !ReadNumber(element, m_parpodName, parpod))
        return nullptr;
    bool pk = false;
    bool gp = false;
    // Remains -1 when no property is named, which keeps that case apart from a blank value, read
    // as 0.
    std::int32_t katuze = -1;
    if (!m_katuzeName.empty() && !ReadNumber(element, m_katuzeName, katuze))
        return nullptr;
    if (!m_parskuknName.empty())
    {
        if (m_parskuknAsText)
        {
            // Only the value read is upper-cased, so m_pkText and m_gpText must be held in upper
            // case to match.
            const std::string kind = kernel::UpperCase(ReadProperty(element, m_parskuknName));
            pk = kind == m_pkText;
            gp = kind == m_gpText;
            // A GP match also counts as PK, as in the numeric branch, where a kind above 5 is
            // above 2 too.
            pk = pk || gp;
        }
        else
        {
            std::int32_t kind = 0;
            if (!ReadNumber(element, m_parskuknName, kind))
                return nullptr;
            // The sign is part of the parcel number and has to be settled before the parcel is
            // looked up. Kind 4 turns 15 into -15, and a number that is already negative stays so.
            if (kind == 1 || kind == 4 || kind == 6)
                parcis = parcis < 0 ? parcis : -parcis;
            // Kind 2 sets neither flag, kind 4 sets only pk, and kind 6 sets both.
            pk = kind > 2;
            gp = kind > 5;
        }
    }
    Tgis_Parcela* parcel = model.FindOrCreateParcela(parcis, parpod, katuze);
    if (!parcel)
        return nullptr;
    // The parcel may already exist from an earlier part, so the flag of the last part handled is
    // the one it keeps.
    parcel->SetPK(pk);
    Tgis_ParcelaCast* part = model.NewParCast();
    if (!part)
        return nullptr;
    // The group comes from the model's current state, so TransferArea must have looked up this
    // area's group just before.
    part->SetSkupinaParcel(model.GetActualSkupinaParcel());
    if (pk)
    {
        part->SetPKCIS(parcis);
        part->SetPKPOD(parpod);
    }
    part->SetGP(gp);
    part->SetParZar(true);
    if (!m_vlastnikName.empty())
    {
        const std::string owner = ReadProperty(element, m_vlastnikName);
        auto* owners = dynamic_cast<Tgis_Majitele*>(m_majitele.Get());
        // Both a blank and "0" mean no owner, and without an owner list the part is left without
        // one.
        if (!owner.empty() && owner != "0" && owners)
            part->SetMajitel(owners->FindOrCreateMajitel(owner));
    }
    parcelOut = parcel;
    return part;
}

void TCreateParcelModel::TransferArea(TElement& child, Tgis_ParcelModel& tree)
{
    if (!child.Is<TGeometryElement>())
        return;
    auto& element = static_cast<TGeometryElement&>(child);
    const std::int32_t group = element.GetGroup();
    // The tests exclude each other in this order: when the group numbers coincide, as with the
    // defaults of 0, an area of that group becomes a cadastral area.
    const bool katastrArea = group == m_katastrGroup;
    const bool partArea = !katastrArea && group == m_parcelaGroup;
    if (!katastrArea && !partArea && group != m_skupinaParcelGroup)
        return;
    std::int32_t katastr = 0;
    if (!KatastrNumber(element, katastr))
        return;
    // Called for parcel groups and parts as well, where the returned unit is replaced below; the
    // lookup comes first so that they are sought within this cadastral area.
    TElement* unit = tree.FindOrCreateKatastr(katastr);
    TElement* parcel = nullptr;
    if (!katastrArea)
    {
        std::int32_t skupina = 0;
        if (m_skpByComment)
            unit = tree.FindOrCreateSkupinaParcelByComment(ReadProperty(element, m_skupinaParcelName));
        else if (ReadNumber(element, m_skupinaParcelName, skupina))
            unit = tree.FindOrCreateSkupinaParcel(skupina);
        else
            return;
        // The parcel group found above is dropped as a result, but its lookup has to come first
        // because ParcelPart takes the model's current group.
        if (partArea)
            unit = ParcelPart(element, parcel);
    }
    // Null when ParcelPart made nothing, which ends the work on this area.
    auto* target = dynamic_cast<TGeometryElement*>(unit);
    if (!target)
        return;
    target->AddGeometry(element.GetGeometry());
    // Without a transfer model the unit keeps just its geometry and numbers: no areas are summed
    // and nothing is added to the areas layer.
    if (GetNoTransferModel())
        return;
    TStringListElement& items = *GetTransferModel();
    for (int k = 0; k < items.Count(); ++k)
    {
        const TStringElement* item = items.GetSElems(k);
        if (!item || WritesALink(*target, *item))
            continue;
        try
        {
            if (item->GetName() == "DYNAMIC")
            {
                // The returned set is not used; the call is made for its effect on the target
                // before the write by name that follows.
                if (target->Is<TPropertyGeometryElement>())
                    DynamicSet(static_cast<TPropertyGeometryElement&>(*target));
                target->SetPropertyStringByName(item->GetValue(), ReadProperty(element, item->GetValue()));
            }
            else
                target->SetPropertyStringByName(item->GetValue(), ReadProperty(element, item->GetName()));
        }
        catch (const std::exception&)
        {
            // A value the property does not take leaves it as it was.
        }
    }
    // Has to follow the items, since they can write the part's area. From 0, parts of 300 and 200
    // bring the parcel to 500, and a further part carrying 500 leaves it there. Both casts hold
    // because partArea means the target came from ParcelPart.
    if (!m_dontSumVym && parcel && partArea)
    {
        auto* whole = static_cast<Tgis_Parcela*>(parcel);
        auto* part = static_cast<Tgis_ParcelaCast*>(target);
        // A part that carries the parcel's whole area repeats it; only true part areas add up.
        if (part->GetVymera() != whole->GetVymera())
            whole->SetVymera(whole->GetVymera() + part->GetVymera());
    }
    // Several areas can lead to the same unit, which must be in the layer only once.
    if (TEntity* layer = GetAreasLayer(); layer && layer->IndexOf(target) < 0)
        AddTo(*layer, target);
}

void TCreateParcelModel::TransferData()
{
    // Set to 1 up front so that every early return below reports failure; only the end of the run
    // sets 0.
    SetError(1);
    m_katastrRead = false;
    if (m_stavebniParcelaValue == 0)
        m_stavebniParcelaValue = 1;
    // An owner list of the wrong class is removed from the property itself, not just ignored for
    // this run.
    if (m_majitele.Get() && !m_majitele.Get()->Is<Tgis_Majitele>())
        m_majitele = nullptr;
    if (!m_findLinesInAreas && !TransferLines())
        return;
    SetProgress(0);
    // Handling messages can run other code, so the work entity and the model are fetched only
    // afterwards.
    kernel::PumpMessages();
    TRectEntity* work = GetWorkEntity();
    Tgis_ParcelModel* model = GetParcelModel();
    if (!work || work->ElementsCount() == 0 || !model)
        return;
    TEntity* areas = CollectionOf(work, "ARE", TAreaCollection::StaticClass());
    if (!areas)
        return;
    // The model may go away during the walk; the Ref lets the walk stop then and guards the final
    // update.
    kernel::Ref<Tgis_ParcelModel> parcels(model);
    WalkWithProgress(
        *areas, [&] { return parcels.Get() != nullptr; },
        [&](TElement& child) { TransferArea(child, *parcels.Get()); });
    if (Tgis_ParcelModel* filled = parcels.Get())
        filled->SetUpdateAll(true);
    SetError(0);
}
