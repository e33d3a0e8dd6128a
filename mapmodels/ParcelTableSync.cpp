/*
 * Walks a table row by row and compares the parcel model with it or writes its values into the
 * model, for parcels, cadastral areas or parcel groups. SynchronizeParcels first looks for missing
 * columns; then a ParcelRun resolves a row to a model element, remembers that it was met, and
 * passes a found parcel and its parts on to the attribute and free-pair steps. When the rows are
 * done, the remembered sets are used the other way round, to report what the model holds and the
 * table did not name. The methods share the current row's fields, so a row must be resolved before
 * its attributes are handled.
 */
#include "mapmodels/ParcelTableSync.h"

#include "kernel/NumberText.h"
#include "kernel/PropertyRefusals.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_SkupinaParcel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace mapmodels::sync {

namespace {

/// How a row addresses the parts of its parcel.
enum class Key
{
    // No part columns are chosen: a row speaks of the whole parcel.
    none,
    // Both PK number and PK subdivision are chosen, without the Dil column.
    pk,
    pkDil,
    // The Dil column alone; the PK number then plays no role in finding or skipping parts.
    dil,
};

std::string S(std::int64_t value)
{
    return std::to_string(value);
}

const char* Truth(bool value)
{
    return value ? "True" : "False";
}

// Visits, in list order, the elements whose dynamic type is T and passes over the others. A null
// list counts as empty. The count is read again on each step, so a visitor that adds or removes
// elements changes the walk.
template <class T, class Visit> void ForEachIn(const TEntity* list, Visit visit)
{
    if (!list)
        return;
    for (int i = 0; i < list->ElementsCount(); ++i)
        if (auto* element = dynamic_cast<T*>(list->Get(i)))
            visit(*element);
}

// Collects the parts from the parcel's own child elements as a copy of pointers, so setters may
// run over it while the parcel stays the holder of the parts.
std::vector<Tgis_ParcelaCast*> PartsOf(Tgis_Parcela& parcel)
{
    std::vector<Tgis_ParcelaCast*> parts;
    ForEachIn<Tgis_ParcelaCast>(&parcel, [&](Tgis_ParcelaCast& part) { parts.push_back(&part); });
    return parts;
}

/// One run over the table; the sets live as long as the run.
class ParcelRun
{
public:
    // Model, rows, options and sink are kept by reference and must outlive the run. The owners may
    // be null, in which case owner columns are not written.
    ParcelRun(Tgis_ParcelModel& model, Tgis_Majitele* owners, RowSource& rows, const ParcelSyncOptions& options,
              Sink& sink)
        : m_model(model), m_owners(owners), m_rows(rows), m_o(options), m_sink(sink)
    {
        const bool pk = !m_o.pkcis.empty() && !m_o.pkpod.empty();
        const bool dil = !m_o.pkDil.empty();
        // With PK number, PK subdivision and Dil chosen the key is pkDil; with Dil alone it is
        // dil. In area mode the same columns carry other attributes, but the key is read in parcel
        // mode only.
        m_key = pk && dil ? Key::pkDil : pk ? Key::pk : dil ? Key::dil : Key::none;
        // The 0 does not act as a filter, because Run tests onlyArea before it compares the
        // number.
        m_filter = m_o.onlyArea ? m_o.onlyArea->GetCislo() : 0;
    }

    void Run();

private:
    // Drops the line when the protocol is off. Status and progress go to the sink directly and so
    // appear either way.
    void Post(const std::string& line)
    {
        if (m_o.protocol)
            m_sink.Line(line);
    }
    void PostMissing(const std::string& line);
    void GroupRow(std::int32_t areaNumber);
    void AreaRow(std::int32_t areaNumber);
    void ParcelRow(std::int32_t areaNumber);
    void Attributes(Tgis_Parcela& parcel, Tgis_ParcelaCast* part);
    void FreePairs(Tgis_Parcela& parcel, Tgis_ParcelaCast* part);
    /// Reports one difference of the row, after the row's head line.
    void Difference(const std::string& caption, const char* level, const std::string& table, const std::string& model);
    std::string PartKeyText() const;
    void EndReport();
    void EndReportParcels(Tgis_Katastr& area);
    bool InFilter(const Tgis_Katastr& area) const { return !m_o.onlyArea || &area == m_o.onlyArea; }

    Tgis_ParcelModel& m_model;
    Tgis_Majitele* m_owners;
    RowSource& m_rows;
    const ParcelSyncOptions& m_o;
    Sink& m_sink;
    Key m_key = Key::none;
    std::int32_t m_filter = 0;

    // Groups, areas or parcels, depending on the mode. Filled while the rows are read and asked by
    // the end report; the pointers serve as identities.
    std::set<const TElement*> m_met;
    // Every part that a row matched, the first match as well as the further ones.
    std::set<const Tgis_ParcelaCast*> m_partsMet;
    // Just the first part of a row that matched several, so that the end report names such a set
    // by one line.
    std::set<const Tgis_ParcelaCast*> m_repeated;
    // The further matches of the current row after its first part; emptied for each parcel row.
    std::vector<Tgis_ParcelaCast*> m_extras;
    // Area and group number joined as text, so a missing group named by many rows is counted once.
    std::set<std::string> m_missingGroups;
    int m_missing = 0;
    int m_missingParts = 0;
    int m_missingReports = 0;

    // The current row.
    std::string m_head;
    // Whether the head line of the current row is already out; Difference sets it and ParcelRow
    // resets it.
    bool m_headPosted = false;
    std::int32_t m_pkcis = 0, m_pkpod = 0, m_pkDil = 0;
};

void ParcelRun::Run()
{
    const int count = m_rows.RecordCount();
    m_rows.First();
    m_sink.Progress(0, count);
    if (m_o.protocol)
    {
        const char* head = m_o.mode == ParcelSyncMode::groups  ? "Synchronizace SKP s tabulkou: "
                           : m_o.mode == ParcelSyncMode::areas ? "Synchronizace katastrů s tabulkou: "
                                                               : "Synchronizace parcel s tabulkou: ";
        Post(head + m_o.tableName);
        if (m_o.onlyArea)
            Post("Jen pro katastr: " + m_o.onlyAreaText);
        Post("START****");
    }
    for (; !m_rows.Eof(); m_rows.Next())
    {
        m_sink.Progress(m_rows.RecNo(), count);
        const std::int32_t areaNumber = m_rows.Integer(m_o.katastr);
        // Rows of other areas are skipped before any lookup, so they are neither counted nor
        // reported as missing.
        if (m_o.onlyArea && areaNumber != m_filter)
            continue;
        if (m_o.mode == ParcelSyncMode::groups)
            GroupRow(areaNumber);
        else if (m_o.mode == ParcelSyncMode::areas)
            AreaRow(areaNumber);
        else
            ParcelRow(areaNumber);
    }
    // Needs the complete sets of met elements, so it can run only after the last row.
    EndReport();
}

// The counter moves only for lines really posted. The sink is pumped at the 50th, 100th and so on,
// which spreads the pumping over a long list of missing items.
void ParcelRun::PostMissing(const std::string& line)
{
    if (m_o.noMissingLines || !m_o.protocol)
        return;
    Post(line);
    if (++m_missingReports % 50 == 0)
        m_sink.Pump();
}

void ParcelRun::GroupRow(std::int32_t areaNumber)
{
    const std::int32_t number = m_rows.Integer(m_o.parcis);
    Tgis_SkupinaParcel* group = m_model.FindKatastr(areaNumber) ? m_model.FindSkupinaParcel(number) : nullptr;
    if (!group)
    {
        // Area 5 and group 12 give the key "5-12". A second row with that key fails to insert and
        // returns before the count, the status and the line.
        if (!m_missingGroups.insert(S(areaNumber) + "-" + S(number)).second)
            return;
        ++m_missing;
        m_sink.Status("Nenalezeno " + S(m_missing) + " Skupin parcel");
        PostMissing(" Chybí v RYXu: " + S(areaNumber) + ", " + S(number));
        return;
    }
    // The first row of a group decides: later rows of the same group stop here. Without an owner
    // column it is enough that the group was met.
    if (!m_met.insert(group).second || m_o.kind.empty())
        return;
    // In group mode the kind column holds the owner. An empty text or "0" is not written, so the
    // group keeps the owner it has, while a comparison still reports it as a difference.
    const std::string owner = m_rows.Text(m_o.kind);
    if (m_o.compare)
    {
        if (group->GetVlastnik() != owner)
            Post(" KU " + S(areaNumber) + " SKP " + S(number) + " Vlastnik RYX " + group->GetVlastnik() + " DB " +
                 owner);
    }
    else if (m_owners && !owner.empty() && owner != "0")
        group->SetMajitel(m_owners->FindOrCreateMajitel(owner));
}

// Reads the columns in their area-mode roles: parcis is the name, parpod the KU_KOD_, pkcis and
// pkpod the ORP and its name, katuzePuv the note. An unchosen column leaves its attribute
// untouched.
void ParcelRun::AreaRow(std::int32_t areaNumber)
{
    Tgis_Katastr* area = m_model.FindKatastr(areaNumber);
    if (!area)
    {
        // Missing areas show in the status only; no protocol line is posted, and repeated rows
        // count again.
        ++m_missing;
        m_sink.Status("Nenalezeno " + S(m_missing) + " Katastrů");
        return;
    }
    m_met.insert(area);
    // Areas are always written: the table is the register the areas' names and codes come from.
    if (!m_o.parcis.empty())
        area->SetNazev(m_rows.Text(m_o.parcis));
    if (!m_o.parpod.empty())
        area->SetKU_KOD_(m_rows.Integer(m_o.parpod));
    if (!m_o.pkcis.empty())
        area->SetORP(m_rows.Integer(m_o.pkcis));
    if (!m_o.pkpod.empty())
        area->SetORP_Nazev(m_rows.Text(m_o.pkpod));
    if (!m_o.katuzePuv.empty())
        area->SetPoznamka(m_rows.Text(m_o.katuzePuv));
}

// Relies on the key numbers that ParcelRow has just read. For PK 120/3 and Dil 2 under pkDil it
// gives " PK: 120/3 Dil:2"; the leading space lets it follow the address directly.
std::string ParcelRun::PartKeyText() const
{
    std::string text;
    if (m_key != Key::dil)
        text += " PK: " + S(m_pkcis) + "/" + S(m_pkpod);
    if (m_key == Key::pkDil)
        text += " Dil:" + S(m_pkDil);
    return text;
}

// Resolves the row in two steps, first the parcel, then the parts the key names, and returns early
// when either is missing. Only a fully resolved row reaches Attributes and FreePairs.
void ParcelRun::ParcelRow(std::int32_t areaNumber)
{
    std::int32_t parcis = m_rows.Integer(m_o.parcis);
    const std::int32_t parpod = m_rows.Integer(m_o.parpod);
    const bool formerChosen = !m_o.katuzePuv.empty();
    // Without the column, -1 stands for no former area code; Tgis_KParcely::FindParcela ignores a
    // negative code.
    const std::int32_t former = formerChosen ? m_rows.Integer(m_o.katuzePuv) : -1;
    const bool kindChosen = !m_o.kind.empty();
    bool gp = false;
    if (kindChosen)
    {
        const std::int32_t kind = m_rows.Integer(m_o.kind);
        // These kinds are looked up under a negative number: kind 4 with number 85 searches for
        // -85. Taking the absolute value first keeps a number that is already negative from
        // turning positive.
        if (kind == 1 || kind == 4 || kind == 6)
            parcis = -std::abs(parcis);
        // Kind 6 falls under both rules: its number is negated and gp is set. The flag is handed
        // to the part searches together with kindChosen.
        gp = kind > 5;
    }
    m_pkcis = m_o.pkcis.empty() ? 0 : m_rows.Integer(m_o.pkcis);
    m_pkpod = m_o.pkpod.empty() ? 0 : m_rows.Integer(m_o.pkpod);
    m_pkDil = m_o.pkDil.empty() ? 0 : m_rows.Integer(m_o.pkDil);

    // Built after the sign is settled, so reports show the number searched for. Area 12, parcel
    // 85/2 and former code 7 give "12,85/2\7".
    std::string address = S(areaNumber) + "," + S(parcis) + "/" + S(parpod);
    if (formerChosen)
        address += "\\" + S(former);
    Tgis_Parcela* parcel = m_model.FindKatastr(areaNumber) ? m_model.FindParcela(parcis, parpod, former) : nullptr;
    // Cleared before the early returns below, so that nothing of the previous row is left for this
    // one.
    m_extras.clear();
    m_headPosted = false;
    if (!parcel)
    {
        ++m_missing;
        m_sink.Status("Nenalezeno " + S(m_missing) + " parcel");
        PostMissing(" chybí v RYXu: " + address);
        return;
    }
    // Marked before the parts are searched: a parcel whose part is missing still counts as met in
    // the end report.
    m_met.insert(parcel);

    // With a PK key, a PK number below 1 means the whole parcel unless fillPkcisZero is set. A row
    // with PK number 0 then leaves part null, and its values go to the parcel or to all its parts.
    const bool lookForPart = m_key == Key::dil || (m_key != Key::none && (m_o.fillPkcisZero || m_pkcis >= 1));
    Tgis_ParcelaCast* part = nullptr;
    if (lookForPart)
    {
        // One search step: null starts at the first matching part, and a found part continues
        // behind it. The loop below depends on getting null after the last match.
        auto next = [&](Tgis_ParcelaCast* previous) {
            switch (m_key)
            {
            case Key::pk:
                return parcel->FindNextParCastByPK(previous, m_pkcis, m_pkpod, gp, kindChosen);
            case Key::pkDil:
                return parcel->FindNextParCastByPKDil(previous, m_pkcis, m_pkpod, m_pkDil, gp, kindChosen);
            default:
                return parcel->FindNextParCastByDil(previous, m_pkDil, gp, kindChosen);
            }
        };
        part = next(nullptr);
        if (!part)
        {
            ++m_missingParts;
            m_sink.Status("Nenalezeno " + S(m_missing) + " parcel a " + S(m_missingParts) + " částí");
            std::string line = " chybí v RYXu: " + address + PartKeyText();
            if (kindChosen)
                line += gp ? " GP:Ano" : " GP:Ne";
            PostMissing(line);
            return;
        }
        // First and further matches are all marked as met, otherwise the end report would list the
        // further ones as missing from the table.
        m_partsMet.insert(part);
        for (Tgis_ParcelaCast* extra = next(part); extra; extra = next(extra))
        {
            m_extras.push_back(extra);
            m_partsMet.insert(extra);
        }
        if (!m_extras.empty())
            m_repeated.insert(part);
    }
    // Only prepared here; Difference posts it when the row really has something to report.
    m_head = " Vlastnosti: " + address;
    if (part)
    {
        m_head += PartKeyText();
        // The count includes the first part, so two extras give " n:3".
        if (!m_extras.empty())
            m_head += " n:" + S(static_cast<std::int64_t>(m_extras.size()) + 1);
    }
    Attributes(*parcel, part);
    FreePairs(*parcel, part);
}

// Posts the head line with the first difference of a row, so a row that agrees with the model
// leaves no trace in the protocol. The level is "P" for a value of the parcel and "PC" for one of
// a part.
void ParcelRun::Difference(const std::string& caption, const char* level, const std::string& table,
                           const std::string& model)
{
    if (!m_o.protocol)
        return;
    if (!m_headPosted)
    {
        Post(m_head);
        m_headPosted = true;
    }
    Post("   " + caption + ": " + level + " DB " + table + " RYX " + model);
}

// Handles the chosen columns one after another, comparing or writing by the compare option. A row
// that names a part acts on that part and its extras where the attribute belongs to parts; other
// rows act on the parcel, on all its parts, or on both, depending on the attribute.
void ParcelRun::Attributes(Tgis_Parcela& parcel, Tgis_ParcelaCast* part)
{
    std::vector<Tgis_ParcelaCast*> rowParts;
    if (part)
    {
        rowParts.push_back(part);
        rowParts.insert(rowParts.end(), m_extras.begin(), m_extras.end());
    }
    // The matched parts when the row names one, otherwise all parts of the parcel, which may be
    // none.
    const std::vector<Tgis_ParcelaCast*> everyPart = part ? rowParts : PartsOf(parcel);

    if (!m_o.vymera.empty())
    {
        const double value = m_rows.Real(m_o.vymera);
        // Areas within 0.0001 are equal; the margin keeps a value read as 2.0001 from differing from 2.
        auto differs = [value](double model) { return std::fabs(model - value) > 0.0001 + 1e-9; };
        if (m_o.compare)
        {
            if (part)
            {
                for (Tgis_ParcelaCast* each : rowParts)
                    if (differs(each->GetVymera()))
                        Difference("Vymera", "PC", kernel::FloatToStr(value), kernel::FloatToStr(each->GetVymera()));
            }
            else if (differs(parcel.GetVymera()))
                Difference("Vymera", "P", kernel::FloatToStr(value), kernel::FloatToStr(parcel.GetVymera()));
        }
        else if (part)
        {
            part->SetVymera(value);
            // The extras take the value read back from the first part, so they follow whatever its
            // setter made of the table's value.
            for (Tgis_ParcelaCast* extra : m_extras)
                extra->SetVymera(part->GetVymera());
            // Summed only after the first part and the extras have the new area. Each further row
            // for the same parcel sums again, so the last one leaves the total of all rows.
            if (m_o.sumPartAreas)
                parcel.SetVymera(parcel.GetMultiVymera());
        }
        else
            parcel.SetVymera(value);
    }
    if (!m_o.katparKod.empty())
    {
        const std::int32_t value = m_rows.Integer(m_o.katparKod);
        if (m_o.compare)
        {
            // The parcel's own code is compared only for a row without a part; a row for one part
            // says nothing about the whole parcel.
            if (!part && parcel.GetKATPAR_KOD() != value)
                Difference("KATPAR_KOD", "P", S(value), S(parcel.GetKATPAR_KOD()));
            for (Tgis_ParcelaCast* each : everyPart)
                if (each->GetKATPAR_KOD() != value)
                    Difference("KATPAR_KOD", "PC", S(value), S(each->GetKATPAR_KOD()));
        }
        else if (part)
        {
            part->SetKATPAR_KOD(value);
            for (Tgis_ParcelaCast* extra : m_extras)
                extra->SetKATPAR_KOD(part->GetKATPAR_KOD());
        }
        else
        {
            // A row for the whole parcel sets the code on the parcel and on all its parts,
            // matching what the comparison above checks.
            parcel.SetKATPAR_KOD(value);
            for (Tgis_ParcelaCast* each : everyPart)
                each->SetPropertyStringByName("KATPAR_KOD", S(value));
        }
    }
    if (!m_o.lv.empty())
    {
        // LV belongs to the parcel even when the row names a part. If several rows lead to one
        // parcel, the last one written stays.
        const std::int32_t value = m_rows.Integer(m_o.lv);
        if (!m_o.compare)
            parcel.SetLV(value);
        else if (parcel.GetLV() != value)
            Difference("LV", "P", S(value), S(parcel.GetLV()));
    }
    if (!m_o.lvc.empty())
    {
        // LVc exists on parts only, so a row for a parcel without parts neither writes nor reports
        // anything here.
        const std::int32_t value = m_rows.Integer(m_o.lvc);
        if (m_o.compare)
        {
            for (Tgis_ParcelaCast* each : everyPart)
                if (each->GetLVC() != value)
                    Difference("LVc", "PC", S(value), S(each->GetLVC()));
        }
        else if (part)
        {
            part->SetLVC(value);
            for (Tgis_ParcelaCast* extra : m_extras)
                extra->SetLVC(part->GetLVC());
        }
        else
            for (Tgis_ParcelaCast* each : everyPart)
                each->SetPropertyStringByName("LVc", S(value));
    }
    if (!m_o.kultura.empty())
    {
        const std::int32_t value = m_rows.Integer(m_o.kultura);
        if (!m_o.compare)
            parcel.SetKultura(value);
        else if (parcel.GetKultura() != value)
            Difference("Kultura", "P", S(value), S(parcel.GetKultura()));
    }
    if (!m_o.pupfl.empty())
    {
        // The column is read both ways; logicalAsText picks the text or the logical value, and
        // pupflToParts picks the parts or the parcel as the target.
        const bool value = m_rows.Logical(m_o.pupfl);
        const std::string text = m_rows.Text(m_o.pupfl);
        if (m_o.pupflToParts)
        {
            if (m_o.compare)
            {
                for (Tgis_ParcelaCast* each : everyPart)
                    if (m_o.logicalAsText && each->GetPUPFLc_Text() != text)
                        Difference("PUPFLc", "PC", text, each->GetPUPFLc_Text());
                    else if (!m_o.logicalAsText && each->GetPUPFLc() != value)
                        Difference("PUPFLc", "PC", Truth(value), Truth(each->GetPUPFLc()));
            }
            else if (part)
            {
                if (m_o.logicalAsText)
                    part->SetPUPFLc_Text(text);
                else
                    part->SetPUPFLc(value);
                for (Tgis_ParcelaCast* extra : m_extras)
                    extra->SetPUPFLc(part->GetPUPFLc());
            }
            else
                for (Tgis_ParcelaCast* each : everyPart)
                    if (m_o.logicalAsText)
                        each->SetPropertyStringByName("PUPFLc_Text", text);
                    else
                        each->SetPropertyStringByName("PUPFLc", value ? "true" : "false");
        }
        else if (m_o.compare)
        {
            if (m_o.logicalAsText && parcel.GetPUPFL_Text() != text)
                Difference("PUPFL", "P", text, parcel.GetPUPFL_Text());
            else if (!m_o.logicalAsText && parcel.GetPUPFL() != value)
                Difference("PUPFL", "P", Truth(value), Truth(parcel.GetPUPFL()));
        }
        else if (m_o.logicalAsText)
            parcel.SetPUPFL_Text(text);
        else
            parcel.SetPUPFL(value);
    }
    if (!m_o.vlastnik.empty())
    {
        const std::string owner = m_rows.Text(m_o.vlastnik);
        if (m_o.compare)
        {
            // Owners are compared part by part as exact text, so a parcel without parts yields no
            // difference.
            for (Tgis_ParcelaCast* each : everyPart)
                if (each->GetVlastnik() != owner)
                    Difference("VLASTNIK", "PC", owner, each->GetVlastnik());
        }
        else if (m_owners && !owner.empty() && owner != "0")
        {
            // Reached only when writing, with an owner list and a text other than empty or "0", so
            // a comparison does not add owners. One lookup serves all parts of the row.
            Tgis_Majitel* found = m_owners->FindOrCreateMajitel(owner);
            if (part)
                for (Tgis_ParcelaCast* each : rowParts)
                    each->SetMajitel(found);
            else
                parcel.SetMajitel(found);
        }
    }
}

// Moves the freely chosen column and property pairs by property name and as text. Without a named
// part the values go to all parts of the parcel.
void ParcelRun::FreePairs(Tgis_Parcela& parcel, Tgis_ParcelaCast* part)
{
    const std::vector<Tgis_ParcelaCast*> targets = part ? std::vector<Tgis_ParcelaCast*>{part} : PartsOf(parcel);
    for (const FreePair& pair : m_o.pairs)
    {
        // An inactive pair is passed over before its column is read; ChosenColumns leaves it out
        // in the same way.
        if (!pair.Active())
            continue;
        const std::string value = m_rows.Text(pair.column);
        // The comparison is by exact text: "2.0" in the table differs from a property that reads
        // "2".
        for (Tgis_ParcelaCast* each : targets)
            if (!m_o.compare)
                each->SetPropertyStringByName(pair.property, value);
            else if (const std::string current = each->GetPropertyStringByName(pair.property); current != value)
                Difference(pair.property, "PC", value, current);
    }
}

// Works from the sets filled by ParcelRow and is the parcel mode's reverse check: what does the
// model hold that no row met, and which rows matched several parts.
void ParcelRun::EndReportParcels(Tgis_Katastr& area)
{
    const bool former = !m_o.katuzePuv.empty();
    ForEachIn<Tgis_Parcela>(area.GetParcely(), [&](Tgis_Parcela& parcel) {
        const std::string where = " " + S(parcel.GetKU_KOD()) + " " + parcel.GetKU_Nazev() + "," + parcel.GetName();
        const std::string formerText = former ? "\\" + S(parcel.GetKATUZE_KOD_PUV()) : std::string();
        // A parcel that was not met gets one line, and its parts are not listed separately.
        if (!m_met.count(&parcel))
        {
            Post(" chybí v DB:" + where + formerText);
            return;
        }
        if (m_key == Key::none)
            return;
        for (Tgis_ParcelaCast* part : PartsOf(parcel))
        {
            // Mirrors the condition in ParcelRow: parts with a PK number below 1 are not searched
            // for there, so reporting them as missing would be false. Both conditions must change
            // together.
            if (part->GetPKCIS() < 1 && m_key != Key::dil && !m_o.fillPkcisZero)
                continue;
            std::string suffix = formerText;
            if (m_key == Key::dil)
                suffix += " Dil: " + S(part->GetPK_Dil());
            else
                suffix += " PK: " + part->GetPKName() + " Dil: " + S(part->GetPK_Dil());
            // A part that was met only as an extra gets no line; the first part of its row stands
            // for it.
            if (!m_partsMet.count(part))
                Post(" chybí v DB:" + where + suffix);
            else if (m_repeated.count(part))
                Post(" Násobné části:" + where + suffix);
        }
    });
}

void ParcelRun::EndReport()
{
    if (!m_o.protocol)
        return;
    ForEachIn<Tgis_Katastr>(&m_model, [&](Tgis_Katastr& area) {
        // The same limit as for the rows; without it, all areas outside the filter would appear as
        // missing from the table.
        if (!InFilter(area))
            return;
        if (m_o.mode == ParcelSyncMode::groups)
            ForEachIn<Tgis_SkupinaParcel>(area.GetSkupinyParcel(), [&](Tgis_SkupinaParcel& group) {
                if (!m_met.count(&group))
                    Post(" chybí v DB: " + S(group.GetKU_KOD()) + " " + group.GetKU_Nazev() + ", " + group.GetName());
            });
        else if (m_o.mode == ParcelSyncMode::areas)
        {
            if (!m_met.count(&area))
                Post(" chybí v DB: " + area.GetName() + " " + area.GetNazev());
        }
        else
            EndReportParcels(area);
    });
    Post("    ****");
    Post("END ****");
    Post("konec Synchronizace parcel");
}

// Lists the columns that the mode reads, so a column left over from another mode cannot stop the
// run. Unchosen columns stay in the list as empty names.
std::vector<std::string> ChosenColumns(const ParcelSyncOptions& o)
{
    switch (o.mode)
    {
    case ParcelSyncMode::groups:
        return {o.katastr, o.parcis, o.kind};
    case ParcelSyncMode::areas:
        return {o.katastr, o.parcis, o.parpod, o.katuzePuv, o.pkcis, o.pkpod};
    default:
        break;
    }
    std::vector<std::string> columns = {o.katastr, o.parcis, o.parpod,  o.kind,   o.katuzePuv,
                                        o.pkcis,   o.pkpod,  o.pkDil,   o.vymera, o.katparKod,
                                        o.lv,      o.lvc,    o.kultura, o.pupfl,  o.vlastnik};
    for (const FreePair& pair : o.pairs)
        if (pair.Active())
            columns.push_back(pair.column);
    return columns;
}

} // namespace

// Tests from the general to the special and answers the first failure only, so the order decides
// which control gets the focus.
std::optional<Refusal> ValidateParcelSync(bool tableOpen, bool onlyAreaTicked, const ParcelSyncOptions& o)
{
    if (!tableOpen)
        return Refusal{kTableNotOpen, "ed_Table"};
    if (onlyAreaTicked && !o.onlyArea)
        return Refusal{"Musíte vybrat aspoň jeden katastr !(nebo nezaškrtávat jeden KU)", "ed_Katastry"};
    if (o.katastr.empty())
        return Refusal{std::string("Položka pro č.Katastru") + kRequiredSuffix, "ed_Katastr"};
    // Area mode can run without this column, because there it is merely the area's name.
    if (o.mode != ParcelSyncMode::areas && o.parcis.empty())
        return Refusal{
            std::string(o.mode == ParcelSyncMode::groups ? "Položka pro číslo SKP" : "Položka pro číslo parcely") +
                kRequiredSuffix,
            "ed_PARCIS"};
    // The remaining rules concern parcels. In area mode pkcis and pkpod are independent attributes
    // and may be chosen one without the other.
    if (o.mode != ParcelSyncMode::parcels)
        return std::nullopt;
    if (o.parpod.empty())
        return Refusal{std::string("Položka pro podlomení") + kRequiredSuffix, "ed_PARPOD"};
    // The run uses the PK key only when both columns are chosen, so a single one would be ignored
    // when parts are searched.
    if (o.pkcis.empty() != o.pkpod.empty())
        return Refusal{"Položky pro PK číslo a PK podlomení musí být vyplněny obě nebo žádná!", "ed_PKCIS"};
    // The pairs are checked against the part's class because FreePairs reads and writes them on
    // parts.
    if (auto refusal = ElementPropertyPair(Tgis_ParcelaCast::StaticClass(), {o.pairs.begin(), o.pairs.end()}))
        return Refusal{*refusal, "Edit1"};
    return std::nullopt;
}

std::optional<std::string> SynchronizeParcels(Tgis_ParcelModel& model, Tgis_Majitele* owners, RowSource& rows,
                                              const ParcelSyncOptions& options, Sink& sink)
{
    // Comes before the first call to the sink's status and before any change to the model, so a
    // missing column leaves both as they were.
    if (auto missing = MissingColumn(rows, ChosenColumns(options)))
        return missing;
    sink.Status("");
    model.SetFullTest(true);
    // Values the parcels' properties refuse are said once, as the run's problem, as the forest's run does.
    kernel::PropertyRefusals refusals;
    // The run is a temporary: its sets of met elements are gone after this statement, while the
    // collected refusals remain for the closing message.
    ParcelRun(model, owners, rows, options, sink).Run();
    model.SetFullTest(false);
    return IncompleteRun(options.tableName, rows, ChosenColumns(options), refusals.Summary());
}

} // namespace mapmodels::sync
