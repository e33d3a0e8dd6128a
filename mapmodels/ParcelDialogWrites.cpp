/*
 * Carries values between the parcel dialogs' texts and the parcel model. The FieldsOf functions
 * read an element into texts, and the Write functions parse those texts, find or create the
 * element they number, move geometry to it and then write its values. A Write function can return
 * another element than the one passed in, so callers must go on with the result. The cadastral
 * area is made the model's actual one before groups or parcels are looked up, because those
 * lookups are not told the area.
 */
#include "mapmodels/ParcelDialogWrites.h"

#include "kernel/NumberText.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_Person.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "platform/Text.h"
#include "space/TAreaElement.h"
#include "space/TDynamicProperties.h"

namespace mapmodels::dialogs {

namespace {

// A number outside 32 bits also gives 0: "3000000000" is not wrapped around. The result cannot
// tell a typed "0" from an unreadable text.
std::int32_t Number(const std::string& text)
{
    std::int64_t value = 0;
    return kernel::TryReadWholeNumber(text, INT32_MIN, INT32_MAX, value) ? static_cast<std::int32_t>(value) : 0;
}

/// Gives `to` the geometry (each part of a multi-part one) as one more area of its own.
void AddAreas(TGeometryElement& to, TGeometry* geometry)
{
    if (!geometry)
        return;
    if (auto* multi = dynamic_cast<TMultiAreaElement*>(geometry))
    {
        // The parts are added one by one, so that a multi-part geometry is not nested inside
        // another.
        for (int i = 0; i < multi->ElementsCount(); ++i)
            if (auto* part = dynamic_cast<TGeometry*>(multi->Get(i)))
                to.AddGeometry(part);
    }
    else
        to.AddGeometry(geometry);
    to.ResetAndUpdate();
}

/// `to` takes the whole geometry of `from`, which is left without one.
void TakeAllAreas(TGeometryElement& to, TGeometryElement& from)
{
    // Without this check an element would be given its own areas again and then lose its geometry
    // below.
    if (&to == &from)
        return;
    AddAreas(to, from.GetGeometry());
    from.SetGeometry(nullptr);
}

/// The edited area leaves the multi-part geometry of `from`; an emptied geometry is dropped.
void DropArea(TGeometryElement& from, TGeometry* area)
{
    auto* multi = dynamic_cast<TMultiAreaElement*>(from.GetGeometry());
    // A geometry that is not multi-part stays as it is, and so does a multi-part one that is
    // itself the edited area.
    if (!multi || !area || multi == area)
        return;
    multi->RemoveElement(area);
    if (multi->NoElements())
        from.SetGeometry(nullptr);
    else
        from.ResetAndUpdate();
}

/// A parcel that its last part left is taken out of its group and area, and so freed.
void FreeIfEmpty(Tgis_Parcela* parcel)
{
    // NoElements answers true for an empty parcel, so a parcel that still has parts stays where it
    // is.
    if (!parcel || !parcel->NoElements())
        return;
    // The caller must not use the parcel after this call, since leaving both holders may free it.
    parcel->SetSkupinaParcel(nullptr);
    parcel->SetKatastr(nullptr);
}

// Empty and "0" both mean no owner, so neither creates one. The comparison is on the text: "00"
// does reach FindOrCreateMajitel.
Tgis_Majitel* OwnerOf(Tgis_Majitele* owners, const std::string& number)
{
    if (!owners || number.empty() || number == "0")
        return nullptr;
    return owners->FindOrCreateMajitel(number);
}

void AppendBlock(std::string& hint, const std::string& block)
{
    if (!hint.empty())
        hint += "\r\n";
    hint += block;
}

} // namespace

// NEP wins over everything, and GP wins over a PK number. A negative number starts at 1, others at
// 2, so "-5" alone gives 1, "12" with PK number "7" gives 2 + 3 = 5, and "12" with GP gives 2 + 5
// = 7. An unreadable number counts as 0 and so starts at 2.
int ParSkuKn(const std::string& cislo, const std::string& pkcis, bool gp, bool nep)
{
    if (nep)
        return 3;
    int kind = Number(cislo) < 0 ? 1 : 2;
    if (gp)
        kind += 5;
    else if (Number(pkcis) > 0)
        kind += 3;
    return kind;
}

// Searches without creating, unlike OwnerOf, so the look can be asked for while a number is still
// being typed. The placeholder text is set first and stays for the looks none and unknown. Without
// an owner list, a number other than "0" is unknown.
OwnerLook LookOfOwner(Tgis_Majitele* owners, const std::string& number, std::string& nameAndAddress)
{
    nameAndAddress = ".....";
    if (number.empty() || number == "0")
        return OwnerLook::none;
    Tgis_Majitel* owner = nullptr;
    if (owners)
        for (int i = 0; i < owners->ElementsCount() && !owner; ++i)
            if (auto* candidate = dynamic_cast<Tgis_Majitel*>(owners->Get(i));
                candidate && candidate->GetCislo() == number)
                owner = candidate;
    if (!owner)
        return OwnerLook::unknown;
    nameAndAddress = owner->GetFullName() + " " + owner->GetAdresa();
    return OwnerLook::known;
}

std::string OwnerHint(Tgis_Majitel* owner)
{
    if (!owner)
        return "Bez majitele!";
    tgis_Tel* deed = owner->GetTel();
    if (!deed)
        return owner->GetFullName() + "\r\n" + owner->GetAdresa();
    std::string hint;
    // Holders that are not shares, or shares without a person, are skipped. A deed with no person
    // behind it therefore gives an empty hint, not the owner's name.
    for (TEntity* holder : kernel::OwnersOf(*deed))
    {
        auto* share = dynamic_cast<Tgis_Vlastnictvi*>(holder);
        auto* person = share ? mapmodels::OwnerOfClass<Tgis_Person>(*share) : nullptr;
        if (!person)
            continue;
        const std::string& type = person->GetText<Tgis_Person::OPSUB_TYPE>();
        std::string block = std::to_string(share->GetTYPRAV_KOD()) + " " + type + " " +
                            std::to_string(share->GetPODIL_CITATEL()) + "/" +
                            std::to_string(share->GetPODIL_JMENOVATEL()) + "  " + person->GetJmeno_Full();
        // For the type "BSM" the partners are listed, each with name and address, in place of the
        // person's own address. A partner that is not set adds no line.
        if (type != "BSM")
            block += "\r\n  ....." + person->GetAdresa_Full();
        else
            for (Tgis_Person* partner : {person->GetPartner1(), person->GetPartner2()})
                if (partner)
                    block += "\r\n  ....." + partner->GetJmeno_Full() + " " + partner->GetAdresa_Full();
        AppendBlock(hint, block);
    }
    return hint;
}

ParcelFields FieldsOfPart(Tgis_ParcelaCast& part)
{
    auto text = [&part](const char* name) { return part.GetPropertyStringByName(name); };
    ParcelFields fields;
    fields.ku = text("KU_KOD");
    fields.skParc = text("SKUPAR_CIS");
    fields.kategorie = text("KATPAR_KOD");
    fields.cislo = text("PARCIS");
    fields.podlomeni = text("PARPOD");
    fields.katuzeKodPuv = text("KATUZE_KOD_PUV");
    fields.atrPuv = text("ATR_PUV");
    fields.lv = text("LV");
    fields.lvc = text("LVC");
    fields.kultura = text("Kultura");
    fields.pkcis = text("PKCIS");
    fields.pkpod = text("PKPOD");
    fields.pkDil = text("PK_Dil");
    fields.superId = text("SuperID");
    fields.vlastnik = text("Vlastnik");
    fields.poznamka = part.GetPoznamka();
    fields.gp = part.GetGP();
    fields.nep = part.GetNEP();
    fields.pupfl = part.GetPUPFL();
    fields.pupflc = part.GetPUPFLc();
    fields.parZar = part.GetParZar();
    fields.isKuMajitel = part.GetIsKUMajitel();
    // Two areas share the property name "Vymera": pcVymera is the part's and vymera the parcel's.
    // Without a parcel, vymera stays empty. WriteParcelPart writes them back the same way.
    fields.pcVymera = text("Vymera");
    if (Tgis_Parcela* parcel = part.GetParcela())
        fields.vymera = parcel->GetPropertyStringByName("Vymera");
    return fields;
}

// Settles the area, the group and the parcel first, then attaches the part, and writes the values
// last, so that they land on the parcel the part now belongs to.
Tgis_ParcelaCast* WriteParcelPart(Tgis_ParcelModel& model, Tgis_Majitele* owners, const ParcelFields& fields,
                                  Tgis_ParcelaCast* part, TGeometry* geometry, std::int32_t color)
{
    model.SetActualKatastr(model.FindOrCreateKatastr(Number(fields.ku)));
    // With an empty group text the model's actual group is used as it stands.
    if (!fields.skParc.empty())
        model.SetActualSkupinaParcel(model.FindOrCreateSkupinaParcel(Number(fields.skParc)));
    Tgis_SkupinaParcel* group = model.GetActualSkupinaParcel();
    Tgis_Parcela* parcel =
        model.FindOrCreateParcela(Number(fields.cislo), Number(fields.podlomeni), Number(fields.katuzeKodPuv));
    // Without a parcel nothing is written to the part, and the caller gets back what it passed in,
    // possibly null.
    if (!parcel)
        return part;
    if (!part)
    {
        part = model.NewParCast();
        if (geometry)
            part->AddGeometry(geometry);
        parcel->ResetAndUpdate();
    }
    else if (Tgis_Parcela* old = part->GetParcela(); old != parcel)
    {
        // The part must move before the old parcel is checked, because until then the old parcel
        // still holds it and would not count as empty.
        part->SetParcela(parcel);
        FreeIfEmpty(old);
        parcel->ResetAndUpdate();
    }
    if (group)
        part->SetSkupinaParcel(group);

    // From here on, values set on the parcel are shared by its parts, so editing one part changes
    // them for its siblings too. Values set on the part stay with it.
    parcel->SetPropertyStringByName("Vymera", fields.vymera);
    part->SetPropertyStringByName("Vymera", fields.pcVymera);
    parcel->SetPARCIS(Number(fields.cislo));
    parcel->SetPARPOD(Number(fields.podlomeni));
    parcel->SetKATUZE_KOD_PUV(Number(fields.katuzeKodPuv));
    parcel->SetLV(Number(fields.lv));
    parcel->SetKultura(Number(fields.kultura));
    parcel->SetPUPFL(fields.pupfl);
    part->SetATR_PUV(Number(fields.atrPuv));
    part->SetPKCIS(Number(fields.pkcis));
    part->SetPKPOD(Number(fields.pkpod));
    part->SetPK_Dil(Number(fields.pkDil));
    part->SetGP(fields.gp);
    part->SetNEP(fields.nep);
    part->SetPoznamka(fields.poznamka);
    part->SetKATPAR_KOD(Number(fields.kategorie));
    part->SetLVC(Number(fields.lvc));
    part->SetPUPFLc(fields.pupflc);
    part->SetParZar(fields.parZar);
    part->SetSuperID(Number(fields.superId));
    part->SetZnacka(1);
    part->SetBarva(color);

    Tgis_Majitel* owner = OwnerOf(owners, fields.vlastnik);
    Tgis_Katastr* area = part->GetKatastr();
    // The owner belongs either to the cadastral area or to the part. Ticked, it is set on the area
    // and the part's own owner is left alone. Unticked, the area's owner is cleared and the part
    // takes the owner, or null for an empty or "0" text.
    if (fields.isKuMajitel)
    {
        if (area)
            area->SetMajitel(owner);
    }
    else
    {
        if (area)
            area->SetMajitel(nullptr);
        part->SetMajitel(owner);
    }
    return part;
}

// Picks one of several routes: merging whole groups, leaving the group unfiled, filing a new area,
// moving one area, or refiling the group. Whichever group results receives the values at the end.
Tgis_SkupinaParcel* WriteParcelGroup(Tgis_ParcelModel& model, const ParcelFields& fields, Tgis_SkupinaParcel* group,
                                     TGeometry* geometry, bool areaOnly, bool onlyMove, std::int32_t color)
{
    if (onlyMove && group)
    {
        // The merge stays within the group's own cadastral area.
        if (Tgis_Katastr* own = group->GetKatastr())
            model.SetActualKatastr(own);
        // This lookup does not create: if no group has the number, nothing is merged and the
        // values go to the original group.
        Tgis_SkupinaParcel* target = model.FindSkupinaParcel(Number(fields.skParc));
        if (target && target != group)
        {
            TakeAllAreas(*target, *group);
            if (TEntity* parcels = group->GetParcely())
            {
                // The loop counts on SetSkupinaParcel taking the parcel out of this list. Elements
                // of another type are removed by index, as they would otherwise stay at position 0
                // and keep the loop from ending.
                while (!parcels->NoElements())
                    if (auto* parcel = dynamic_cast<Tgis_Parcela*>(parcels->Get(0)))
                        parcel->SetSkupinaParcel(target);
                    else
                        parcels->RemoveElementIndex(0);
                group->SetParcely(nullptr);
            }
            if (TEntity* parts = group->GetParCasti())
            {
                while (!parts->NoElements())
                    if (auto* single = dynamic_cast<Tgis_ParcelaCast*>(parts->Get(0)))
                    {
                        // The part leaves its old group before the target takes it, which also
                        // shortens the list the loop is waiting on.
                        group->RemoveParCast(single);
                        target->SetNextParCast(single);
                    }
                    else
                        parts->RemoveElementIndex(0);
                group->SetParCasti(nullptr);
            }
            group = target;
        }
    }
    else if (fields.ku.empty() || fields.skParc.empty())
    {
        // Without an area or group number, a new drawing gets a group that is attached to no
        // cadastral area here. An existing group stays where it is and only its values change.
        if (!group)
        {
            group = kernel::NewElement<Tgis_SkupinaParcel>();
            AddAreas(*group, geometry);
        }
    }
    else
    {
        Tgis_Katastr* area = model.FindOrCreateKatastr(Number(fields.ku));
        model.SetActualKatastr(area);
        const std::int32_t number = Number(fields.skParc);
        if (!group)
        {
            group = model.FindOrCreateSkupinaParcel(number);
            AddAreas(*group, geometry);
        }
        else if (areaOnly)
        {
            // Typing the group's own number finds the same group, so no area moves.
            Tgis_SkupinaParcel* other = model.FindOrCreateSkupinaParcel(number);
            if (other && other != group)
            {
                AddAreas(*other, geometry);
                DropArea(*group, geometry);
                group = other;
            }
        }
        else if (Tgis_SkupinaParcel* other = model.FindSkupinaParcel(number); other && other != group)
        {
            // Only the geometry moves on this route; the lists of parcels and parts are handed
            // over in the onlyMove merge above.
            TakeAllAreas(*other, *group);
            group = other;
        }
        else if (area && group->GetKatastr() != area)
        {
            // No other group has the number in the chosen area, so the group itself changes areas,
            // leaving the old list before it joins the new one.
            if (Tgis_Katastr* old = group->GetKatastr(); old && old->GetSkupinyParcel())
                old->GetSkupinyParcel()->RemoveElement(group);
            area->SetNextSkupinaParcel(group);
        }
    }
    if (!group)
        return nullptr;
    group->SetPropertyStringByName("Vymera", fields.vymera);
    group->SetKATPAR_KOD(Number(fields.kategorie));
    group->SetZnacka(1);
    group->SetBarva(color);
    return group;
}

// The values are matched by position, so their order must follow the declaration of AreaFields.
// GetCislo fills ku and GetKU_KOD_ fills cislo_, the same pairing WriteCadastralArea uses.
AreaFields FieldsOfArea(Tgis_Katastr& area)
{
    return {std::to_string(area.GetCislo()),
            std::to_string(area.GetKU_KOD_()),
            area.GetNazev(),
            std::to_string(area.GetORP()),
            area.GetORP_Nazev(),
            area.GetKraj(),
            area.GetKraj_Nazev(),
            area.GetVlastnik()};
}

Tgis_Katastr* WriteCadastralArea(Tgis_ParcelModel& model, Tgis_Majitele* owners, const AreaFields& fields,
                                 Tgis_Katastr* area, TGeometry* geometry, bool areaOnly, std::int32_t color)
{
    const std::int32_t number = Number(fields.ku);
    Tgis_Katastr* target = nullptr;
    if (!area)
    {
        target = model.FindOrCreateKatastr(number);
        AddAreas(*target, geometry);
    }
    else if (areaOnly)
    {
        target = model.FindOrCreateKatastr(number);
        if (target != area)
        {
            AddAreas(*target, geometry);
            DropArea(*area, geometry);
        }
    }
    else
    {
        // An unused number renumbers the area itself: changing 5 to 7 makes it 7. If an area 7
        // exists, that one takes the geometry and the values instead. With the number unchanged,
        // TakeAllAreas sees the same element twice and does nothing.
        target = model.FindKatastr(number);
        if (!target)
            target = area;
        else
            TakeAllAreas(*target, *area);
    }
    target->SetCislo(number);
    target->SetKU_KOD_(Number(fields.cislo_));
    target->SetNazev(fields.nazev);
    target->SetORP(Number(fields.orp));
    target->SetORP_Nazev(fields.orpNazev);
    target->SetKraj(fields.kraj);
    target->SetKraj_Nazev(fields.krajNazev);
    // An empty or "0" owner text keeps the area's present owner, whereas WriteParcelPart clears
    // it.
    if (Tgis_Majitel* owner = OwnerOf(owners, fields.vlastnik))
        target->SetMajitel(owner);
    target->SetBarva(color);
    target->SetZnacka(1);
    return target;
}

void WriteNamedProperties(TElement& element, const std::vector<std::string>& names,
                          const std::vector<std::string>& values)
{
    if (names.empty())
        return;
    // Comes after the check for empty names, so an element with nothing to write is not given an
    // empty set.
    if (auto* object = dynamic_cast<TPropertyGeometryElement*>(&element); object && object->GetNoProperties())
        object->SetProperties(kernel::NewElement<TDynamicProperties>());
    for (std::size_t i = 0; i < names.size(); ++i)
        element.SetPropertyStringByName(names[i], i < values.size() ? values[i] : std::string());
}

std::vector<std::string> SplitNames(const std::string& commaSeparated)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    // The comparison includes the end, so an empty text or one ending in a comma makes one more
    // pass, whose empty name is dropped. For "a, b" the passes read "a" from 0 and " b" from 2,
    // and start becomes 5, past the size 4.
    while (start <= commaSeparated.size())
    {
        // Without a further comma, find answers the largest possible value, which min cuts down to
        // the end of the text.
        const std::size_t comma = std::min(commaSeparated.find(',', start), commaSeparated.size());
        const std::string_view name =
            platform::Trim(std::string_view(commaSeparated).substr(start, comma - start), " \t");
        if (!name.empty())
            names.emplace_back(name);
        start = comma + 1;
    }
    return names;
}

} // namespace mapmodels::dialogs
