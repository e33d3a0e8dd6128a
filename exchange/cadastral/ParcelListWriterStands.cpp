// The parcel list by stands: each stand of the listed compartments split into its pieces on parcels.
#include "exchange/cadastral/ParcelListWriter.h"

#include "exchange/cadastral/ParcelForestOverlay.h"
#include "exchange/cadastral/ReportFiles.h"
#include "kernel/MessagePump.h"
#include "kernel/TTool.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "space/TAreaElement.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

namespace {

using cadastral_reports::ReportSheet;

/// The elements of class T below `entity` in tree order, not looking inside them.
template <class T> void Collect(TElement* element, std::vector<T*>& found)
{
    // A null element fails both casts and is skipped, so callers need not check what `Get`
    // returns.
    if (auto* match = dynamic_cast<T*>(element))
    {
        found.push_back(match);
        return;
    }
    if (auto* entity = dynamic_cast<TEntity*>(element))
        for (int i = 0; i < entity->ElementsCount(); ++i)
            Collect(entity->Get(i), found);
}

// Splits at commas, trims blanks and tabs around each name and drops empty entries: "A, ,B c"
// gives "A" and "B c". Header and rows both use it, which keeps their column counts equal.
std::vector<std::string> Names(const std::string& list)
{
    std::vector<std::string> names;
    std::stringstream in(list);
    std::string name;
    while (std::getline(in, name, ','))
    {
        const std::size_t first = name.find_first_not_of(" \t");
        if (first != std::string::npos)
            names.push_back(name.substr(first, name.find_last_not_of(" \t") - first + 1));
    }
    return names;
}

} // namespace

namespace cadastral_reports {

// Walks the whole model and orders what it finds by number. A missing or empty model gives an
// empty list.
std::vector<Tgis_Oddeleni*> ParcelListWriter::CollectCompartments()
{
    std::vector<Tgis_Oddeleni*> compartments;
    Tgis_ForestModel* model = m_options.forestModel.Get();
    if (!model || model->ElementsCount() == 0)
        return compartments;
    model->SetSort(true);
    Collect(static_cast<TElement*>(model), compartments);
    // The stable sort leaves compartments with equal numbers in tree order.
    std::stable_sort(compartments.begin(), compartments.end(),
                     [](Tgis_Oddeleni* a, Tgis_Oddeleni* b) { return a->GetCislo() < b->GetCislo(); });
    return compartments;
}

// Appends to `stands` without clearing it, so one vector can gather the stands of several
// compartments.
void ParcelListWriter::CollectStands(Tgis_Oddeleni& compartment, std::vector<Tgis_Porost*>& stands)
{
    for (int i = 0; i < compartment.ElementsCount(); ++i)
        Collect(compartment.Get(i), stands);
}

// Writes the headings and sets `m_row` to 2, where `ListStand` continues; it must therefore run
// before the first stand.
void ParcelListWriter::WriteForestHeader(ReportSheet& sheet)
{
    const char* columns[] = {"ODDĚLENÍ", "DÍLEC",  "POROST", "SKUPINA", "KATASTR", "NAZEV KU",
                             "PARCIS",   "PARPOD", "PARVYM", "PLOCHA",  "Cela"};
    // Without `byPSK` column D stays empty instead of closing up, so the other columns keep their
    // letters in both forms of the list.
    for (std::int32_t i = 0; i < 11; ++i)
        if (i != 3 || m_options.byPSK)
            sheet.PutText(cadastral_reports::ColumnAfter("A", i), 1, columns[i]);
    std::int32_t offset = 0;
    // Joining the lists with a comma works even if one is empty, because `Names` drops empty
    // entries. The order must match `ListStand`: with "X,Y" and "Z", the headings land in L, M and
    // N.
    for (const std::string& name : Names(m_options.dynamicProps + "," + m_options.parDynamicProps))
        sheet.PutText(cadastral_reports::ColumnAfter("L", offset++), 1, name);
    m_row = 2;
}

// Adds one row per piece and carries `m_row` on from stand to stand. Pieces that are skipped leave
// no gap.
void ParcelListWriter::ListStand(ReportSheet& sheet, Tgis_Porost& stand)
{
    for (const ParcelForestOverlay::StandPiece& piece : m_overlay.StandPieces(stand, m_options.byPSK))
    {
        const double hectares = piece.area / 10000;
        // A tolerance of 0 switches this filter off, so even the smallest pieces are listed.
        if (m_options.tolerance > 0 && hectares < m_options.tolerance)
            continue;
        Tgis_Parcela& parcel = *piece.parcel;
        sheet.PutNumber("A", m_row, stand.GetPropertyLongIntByName("Oddeleni"));
        sheet.PutText("B", m_row, cadastral_reports::ForestUnitText(stand.GetPropertyStringByName("Dilec")));
        sheet.PutText("C", m_row, cadastral_reports::ForestUnitText(stand.GetName()));
        // The apostrophe of a typed entry: the designation stays text.
        if (m_options.byPSK)
            sheet.PutText("D", m_row, cadastral_reports::ForestUnitText(piece.group->GetName()));
        sheet.PutNumber("E", m_row, parcel.GetKU_KOD());
        if (Tgis_Katastr* area = parcel.GetKatastr())
            sheet.PutText("F", m_row, cadastral_reports::ForestUnitText(area->GetNazev()));
        sheet.PutNumber("G", m_row, parcel.GetPARCISAbs());
        sheet.PutNumber("H", m_row, parcel.GetPARPOD());
        sheet.PutNumber("I", m_row, parcel.GetVymera());
        sheet.PutNumber("J", m_row, hectares);
        // Column K is 1 when the piece covers the whole parcel within the tolerance. At 0.01, a
        // piece of 1.495 ha on a parcel of 1.5 ha gives 1, and one of 1.2 ha gives 0.
        sheet.PutNumber("K", m_row, std::abs(parcel.GetPlocha_ha() - hectares) <= m_options.tolerance ? 1 : 0);
        std::int32_t offset = 0;
        for (const std::string& name : Names(m_options.dynamicProps))
        {
            // The offset advances even when the value is empty and no cell is written; otherwise
            // later values would slide under the wrong heading.
            const std::string column = cadastral_reports::ColumnAfter("L", offset++);
            if (std::string value = piece.group->GetPropertyStringByName(name); !value.empty())
                sheet.PutText(column, m_row, cadastral_reports::ForestUnitText(value));
        }
        // Continues with the offset of the first loop, as the header does. A piece without a
        // parcel part leaves these cells empty but still uses up their columns.
        for (const std::string& name : Names(m_options.parDynamicProps))
        {
            const std::string column = cadastral_reports::ColumnAfter("L", offset++);
            if (piece.part)
                sheet.PutText(column, m_row, piece.part->GetPropertyStringByName(name));
        }
        ++m_row;
    }
}

} // namespace cadastral_reports
