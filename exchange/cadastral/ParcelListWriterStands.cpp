// The parcel list by stands: each stand of the listed compartments split into its pieces on parcels.
#include "exchange/cadastral/ReportFiles.h"
#include "exchange/cadastral/ReportOverlay.h"
#include "exchange/cadastral/TSoupisParcel.h"
#include "kernel/MessagePump.h"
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
    if (auto* match = dynamic_cast<T*>(element))
    {
        found.push_back(match);
        return;
    }
    if (auto* entity = dynamic_cast<TEntity*>(element))
        for (int i = 0; i < entity->ElementsCount(); ++i)
            Collect(entity->Get(i), found);
}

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

/** One piece of a stand on one parcel (under one stand group with `ByPSK`). */
struct Piece
{
    Tgis_Parcela* parcel = nullptr;
    Tgis_ParcelaCast* part = nullptr;
    Tgis_PorostniSkupina* group = nullptr;
    double area = 0.0; ///< square metres
};

} // namespace

std::vector<Tgis_Oddeleni*> TSoupisParcel::CollectCompartments()
{
    std::vector<Tgis_Oddeleni*> compartments;
    Tgis_ForestModel* model = m_forestModel.Get();
    if (!model || model->ElementsCount() == 0)
        return compartments;
    model->SetSort(true);
    Collect(static_cast<TElement*>(model), compartments);
    std::stable_sort(compartments.begin(), compartments.end(),
                     [](Tgis_Oddeleni* a, Tgis_Oddeleni* b) { return a->GetCislo() < b->GetCislo(); });
    return compartments;
}

void TSoupisParcel::CollectStands(Tgis_Oddeleni& compartment, std::vector<Tgis_Porost*>& stands)
{
    for (int i = 0; i < compartment.ElementsCount(); ++i)
        Collect(compartment.Get(i), stands);
}

void TSoupisParcel::WriteForestHeader(ReportSheet& sheet)
{
    const char* columns[] = {"ODDĚLENÍ", "DÍLEC",  "POROST", "SKUPINA", "KATASTR", "NAZEV KU",
                             "PARCIS",   "PARPOD", "PARVYM", "PLOCHA",  "Cela"};
    for (std::int32_t i = 0; i < 11; ++i)
        if (i != 3 || m_byPSK)
            sheet.PutText(cadastral_reports::ColumnAfter("A", i), 1, columns[i]);
    std::int32_t offset = 0;
    for (const std::string& name : Names(m_dynamicProps + "," + m_parDynamicProps))
        sheet.PutText(cadastral_reports::ColumnAfter("L", offset++), 1, name);
    m_row = 2;
}

void TSoupisParcel::ListStand(ReportSheet& sheet, Tgis_Porost& stand)
{
    // A stand drawn only through its stand groups spans their extents.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool extent = cadastral_reports::ExtentOf(&stand, x1, y1, x2, y2) && stand.GetGeometry();
    if (!extent)
    {
        std::vector<Tgis_PorostniSkupina*> groups;
        for (int i = 0; i < stand.ElementsCount(); ++i)
            Collect(stand.Get(i), groups);
        for (Tgis_PorostniSkupina* group : groups)
        {
            double a1, b1, a2, b2;
            if (!group->GetGeometry() || !cadastral_reports::ExtentOf(group, a1, b1, a2, b2))
                continue;
            x1 = extent ? std::min(x1, a1) : a1;
            y1 = extent ? std::min(y1, b1) : b1;
            x2 = extent ? std::max(x2, a2) : a2;
            y2 = extent ? std::max(y2, b2) : b2;
            extent = true;
        }
    }
    if (!m_levelTree.Get() || !extent)
        return;
    if (!m_parcelSelector.Get())
    {
        auto* selector = kernel::NewElement<TParcelModelSelector>();
        selector->SetName("ParcelSelector");
        selector->SetSelectByParcely(true);
        AddElement(selector);
        m_parcelSelector = selector;
    }
    TParcelModelSelector& parcels = *m_parcelSelector.Get();
    parcels.SetParcelModel(ListedParcelModel());
    // Pieces by stand group name (with `ByPSK`) and parcel, in the order first met.
    std::map<std::pair<std::string, Tgis_Parcela*>, Piece> pieces;
    cadastral_reports::Faces faces = cadastral_reports::FacesAround(*m_levelTree.Get(), x1, y1, x2, y2);
    for (TAreaElement* face : faces.faces)
    {
        const double x = face->GetRefX();
        const double y = face->GetRefY();
        Tgis_PorostniSkupina* group = StandGroupAt(x, y);
        if (!group || group->Get_Porost() != &stand)
            continue;
        parcels.SetX(x);
        parcels.SetY(y);
        parcels.DoIt();
        // An area without parcel groups answers the part alone.
        Tgis_ParcelaCast* part = parcels.GetActualParCast();
        Tgis_Parcela* parcel = parcels.GetActualParcela();
        if (!parcel && part)
            parcel = part->GetParcela();
        if (!parcel)
            continue;
        Piece& piece = pieces[{m_byPSK ? group->GetName() : std::string(), parcel}];
        piece.parcel = parcel;
        piece.group = group;
        if (!piece.part)
            piece.part = part;
        piece.area += std::abs(face->GetArea());
    }
    std::vector<Piece> ordered;
    for (auto& [key, piece] : pieces)
        ordered.push_back(piece);
    std::stable_sort(ordered.begin(), ordered.end(), [&](const Piece& a, const Piece& b) {
        const std::string ga = m_byPSK ? a.group->GetName() : std::string();
        const std::string gb = m_byPSK ? b.group->GetName() : std::string();
        return std::tuple(ga, a.parcel->GetPARCIS(), a.parcel->GetPARPOD()) <
               std::tuple(gb, b.parcel->GetPARCIS(), b.parcel->GetPARPOD());
    });
    for (const Piece& piece : ordered)
    {
        const double hectares = piece.area / 10000;
        if (m_tolerance > 0 && hectares < m_tolerance)
            continue;
        Tgis_Parcela& parcel = *piece.parcel;
        sheet.PutNumber("A", m_row, stand.GetPropertyLongIntByName("Oddeleni"));
        sheet.PutText("B", m_row, cadastral_reports::ForestUnitText(stand.GetPropertyStringByName("Dilec")));
        sheet.PutText("C", m_row, cadastral_reports::ForestUnitText(stand.GetName()));
        // The apostrophe of a typed entry: the designation stays text.
        if (m_byPSK)
            sheet.PutText("D", m_row, cadastral_reports::ForestUnitText(piece.group->GetName()));
        sheet.PutNumber("E", m_row, parcel.GetKU_KOD());
        if (Tgis_Katastr* area = parcel.GetKatastr())
            sheet.PutText("F", m_row, cadastral_reports::ForestUnitText(area->GetNazev()));
        sheet.PutNumber("G", m_row, parcel.GetPARCISAbs());
        sheet.PutNumber("H", m_row, parcel.GetPARPOD());
        sheet.PutNumber("I", m_row, parcel.GetVymera());
        sheet.PutNumber("J", m_row, hectares);
        sheet.PutNumber("K", m_row, std::abs(parcel.GetPlocha_ha() - hectares) <= m_tolerance ? 1 : 0);
        std::int32_t offset = 0;
        for (const std::string& name : Names(m_dynamicProps))
        {
            const std::string column = cadastral_reports::ColumnAfter("L", offset++);
            if (std::string value = piece.group->GetPropertyStringByName(name); !value.empty())
                sheet.PutText(column, m_row, cadastral_reports::ForestUnitText(value));
        }
        for (const std::string& name : Names(m_parDynamicProps))
        {
            const std::string column = cadastral_reports::ColumnAfter("L", offset++);
            if (piece.part)
                sheet.PutText(column, m_row, piece.part->GetPropertyStringByName(name));
        }
        ++m_row;
    }
}
