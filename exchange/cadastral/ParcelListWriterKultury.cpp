// The land-use change sheets of the parcel list: parcels whose recorded land use disagrees with the stand groups
// the forest map puts on them.
#include "exchange/cadastral/ParcelForestOverlay.h"
#include "exchange/cadastral/ParcelListWriter.h"
#include "exchange/cadastral/ReportFiles.h"
#include "kernel/CzechCollation.h"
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

namespace {

using cadastral_reports::ReportSheet;
using GroupsOnParcel = cadastral_reports::ParcelForestOverlay::GroupsOnParcel;

// The three sheets ask for adjoining ranges of group numbers: 0 to 499 here, 500 to 899 and 900 to
// 1000 in `WriteGroupRows`.
constexpr std::int64_t kForestMax = 499;
constexpr const char* kFromForest = "Převod z kultury 10";
constexpr const char* kToForest = "Převod do kultury 10";
constexpr const char* kOtherLand = "Ostatní pozemky";

// Keeps the order of the parcel's elements, which matters because `ListKultury` settles on the
// first part that qualifies. Elements of other types are passed over.
std::vector<Tgis_ParcelaCast*> PartsOf(Tgis_Parcela& parcel)
{
    std::vector<Tgis_ParcelaCast*> parts;
    for (int i = 0; i < parcel.ElementsCount(); ++i)
        if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(parcel.Get(i)))
            parts.push_back(part);
    return parts;
}

// Counts UTF-8 characters rather than bytes by skipping continuation bytes (binary 10xxxxxx), so
// "č." counts as 2 although it takes 3 bytes. The row limit would otherwise cut Czech text short.
std::size_t CharacterCount(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

/// A sheet placed before the active one, which it then is, as a spreadsheet adds a worksheet.
ReportSheet AddSheetBeforeActive(persistence::Workbook& book, const char* name)
{
    // The clamp keeps the insert position valid if the active index lies past the end. The insert
    // shifts the sheets behind it, so a `ReportSheet` made earlier must not be used afterwards.
    const std::size_t at = std::min(book.activeSheet, book.sheets.size());
    book.sheets.insert(book.sheets.begin() + static_cast<std::ptrdiff_t>(at), persistence::Sheet{});
    book.sheets[at].name = name;
    book.activeSheet = at;
    return ReportSheet(book.sheets[at]);
}

} // namespace

namespace cadastral_reports {

// Merges the stand groups into a tree of compartments and their children, then packs one piece per
// child into lines. Duplicates fold together because the tree is keyed by number and by
// lower-cased name; the spelling met last is the one printed. The entries must not be null, and an
// empty list gives no lines.
std::vector<std::string> ParcelListWriter::PRLRows(const std::vector<Tgis_PorostniSkupina*>& standGroups) const
{
    struct Child
    {
        std::string name;
        std::map<std::string, std::string> stands; // with `LHO`, by name without regard to case
    };
    struct Compartment
    {
        std::string name;
        std::map<std::string, Child> children;
    };
    // Keyed by number so that compartment 2 comes before 10, which a text key would reverse.
    std::map<std::int64_t, Compartment> compartments;
    // Picks the second half of a piece: the stand name with `prlPorost`, else the sub-compartment.
    // With `lho` it stays the sub-compartment, and the stand names are appended to it without a
    // separator: "12 A" with stands a and b becomes "12 Aab".
    const bool standOnly = m_options.prlPorost && !m_options.lho;
    for (Tgis_PorostniSkupina* group : standGroups)
    {
        const std::string compartment = cadastral_reports::ForestUnitText(group->GetPropertyStringByName("Oddeleni"));
        const std::string child =
            cadastral_reports::ForestUnitText(group->GetPropertyStringByName(standOnly ? "Porost" : "Dilec"));
        Compartment& node = compartments[cadastral_reports::LeadingNumber(compartment)];
        node.name = compartment;
        Child& leaf = node.children[kernel::LowerCase(child)];
        leaf.name = child;
        if (m_options.lho)
        {
            const std::string stand = cadastral_reports::ForestUnitText(group->GetPropertyStringByName("Porost"));
            leaf.stands[kernel::LowerCase(stand)] = stand;
        }
    }
    std::vector<std::string> lines;
    // A negative limit would turn into a huge unsigned number and put everything on one line; as 0
    // it gives each piece its own line.
    const std::size_t maxChars = static_cast<std::size_t>(std::max(0, m_options.maxPRLRowChars));
    for (const auto& [number, compartment] : compartments)
        for (const auto& [key, child] : compartment.children)
        {
            std::string piece = compartment.name + " " + child.name;
            for (const auto& [standKey, stand] : child.stands)
                piece += stand;
            // The 1 is for the comma. With a limit of 12, "12 A" and "12 B" share a line (4 + 4 +
            // 1 = 9), while "13 C" would make 14 and starts a new one. A piece longer than the
            // limit is still written whole.
            if (!lines.empty() && CharacterCount(lines.back()) + CharacterCount(piece) + 1 <= maxChars)
                lines.back() += "," + piece;
            else
                lines.push_back(piece);
        }
    return lines;
}

// Sorts the parcels into three lists in one pass over the model, then writes one sheet from each.
// The workbook must already hold a sheet, as the first list goes into sheet 0.
void ParcelListWriter::ListKultury(persistence::Workbook& book)
{
    std::vector<Tgis_Parcela*> k10, k11, pupfl;
    Tgis_ParcelModel* model = m_options.parcelModel.Get();
    for (int a = 0; model && a < model->ElementsCount(); ++a)
    {
        auto* area = dynamic_cast<Tgis_Katastr*>(model->Get(a));
        TEntity* parcels = area ? area->GetParcely() : nullptr;
        for (int p = 0; parcels && p < parcels->ElementsCount(); ++p)
        {
            auto* parcel = dynamic_cast<Tgis_Parcela*>(parcels->Get(p));
            if (!parcel)
                continue;
            for (Tgis_ParcelaCast* part : PartsOf(*parcel))
            {
                Tgis_SkupinaParcel* group = part->GetSkupinaParcel();
                if (!group)
                    continue;
                // With `filterSKP` the chosen groups alone decide; the part's own flag and the
                // group's number and forest link count only without it.
                const bool qualifies = m_options.filterSKP
                                           ? m_options.IsValidGroup(group)
                                           : part->GetParZar() && group->GetCislo() != 0 && group->GetForestConnected();
                if (!qualifies)
                    continue;
                (part->GetKultura() == 10 ? k10 : k11).push_back(parcel);
                if (part->GetPUPFL())
                    pupfl.push_back(parcel);
                // The first qualifying part speaks for the whole parcel. Without the break, a
                // parcel with several such parts would be listed repeatedly, possibly as both land
                // use 10 and another.
                break;
            }
        }
    }
    // The defaults are stored in the caller's options and must be set before the sheets are
    // written, since the row writers pass both names to the overlay.
    if (m_options.poznamkaName.empty())
        m_options.poznamkaName = "Poznamka";
    if (m_options.druhBzlName.empty())
        m_options.druhBzlName = "DRUH_BZL";

    book.sheets[0].name = kFromForest;
    {
        ReportSheet sheet(book.sheets[0]);
        WriteKulturyHeader(sheet, kFromForest, "JINÝ POZEMEK");
        WriteGroupRows(sheet, k10, 500);
    }
    {
        // Each sheet has its own scope, so no `ReportSheet` outlives the next insert. Starting
        // from active sheet 0, the tabs end up in reverse order of writing, the other-land sheet
        // first.
        ReportSheet sheet = AddSheetBeforeActive(book, kToForest);
        WriteKulturyHeader(sheet, kToForest, nullptr);
        WriteToKultura10Rows(sheet, k11);
    }
    {
        ReportSheet sheet = AddSheetBeforeActive(book, kOtherLand);
        WriteKulturyHeader(sheet, "Nesoulad PUPFL - ostatní pozemky", "OSTATNÍ POZEMEK");
        WriteGroupRows(sheet, pupfl, 900);
    }
}

// Restarts the shared `m_row` for a new sheet and leaves it at 3, the first data row, so it has to
// run before any row writer. A null `groupHeading` leaves columns J and K without headings.
void ParcelListWriter::WriteKulturyHeader(ReportSheet& sheet, const char* caption, const char* groupHeading)
{
    m_row = 1;
    sheet.PutText("B", 1, caption);
    sheet.Format("B", "B", 1, [](persistence::CellFormat& format) {
        format.fontSize = 10;
        format.bold = true;
    });
    const char* headings[] = {"KÓD KATASTRU",    "KATASTRÁLNÍ ÚZEMÍ", "PARCELA",       "PODLOMENÍ",   "ČÁST",
                              "VÝMĚRA / PLOCHA", "KULTURA DLE KN",    "NÁVRH KULTURY", "JED.ROZ.LESA"};
    for (std::int32_t i = 0; i < 9; ++i)
        sheet.PutText(cadastral_reports::ColumnAfter("A", i), 2, headings[i]);
    persistence::Cell& area = sheet.At("F", 2);
    // The bold half of the heading is the key to column F: bold values are recorded areas, plain
    // ones are measured.
    area.runs = {{"VÝMĚRA", true}, {" / PLOCHA", false}};
    sheet.Width("I", 16);
    if (groupHeading)
    {
        sheet.PutText("J", 2, groupHeading);
        sheet.PutText("K", 2, "POZNÁMKA");
    }
    sheet.Format("A", "K", 2, [](persistence::CellFormat& format) {
        format.rotation = 90;
        format.centred = true;
    });
    m_row = 3;
}

// Fills the current row without moving `m_row`; the callers add the proposal in H and advance the
// row with the stand texts. `mare` is the area covered on this parcel, in the same unit as
// `GetPlocha`.
void ParcelListWriter::WriteKulturyParcel(ReportSheet& sheet, Tgis_Parcela& parcel, double mare)
{
    const double plocha = parcel.GetPlocha();
    // Dividing by 10000 brings the difference to hectares, the unit of the tolerance. With 12000
    // against 9000 and a tolerance of 0.01, the difference is 0.3, so the row is marked as a part
    // and shows 0.9.
    const bool partFlag = std::abs(plocha - mare) / 10000 > m_options.tolerance;
    // The recorded area describes the whole parcel, so it is used only when the whole parcel is
    // covered and the record is above zero.
    const bool recorded = !partFlag && parcel.GetVymera() > 0;
    sheet.PutNumber("A", m_row, parcel.GetKU_KOD());
    sheet.PutText("B", m_row, cadastral_reports::ForestUnitText(parcel.GetKU_Nazev()));
    sheet.PutNumber("C", m_row, parcel.GetPARCIS());
    if (parcel.GetPARPOD() > 0)
        sheet.PutNumber("D", m_row, parcel.GetPARPOD());
    if (partFlag)
        sheet.PutText("E", m_row, "č.");
    sheet.Centre("E", "E", m_row);
    sheet.PutNumber("F", m_row, recorded ? parcel.GetVymera() : cadastral_reports::RoundTo(mare / 10000, -4),
                    cadastral_reports::kFourDecimals);
    if (recorded)
        sheet.Bold("F", "F", m_row);
    sheet.PutNumber("G", m_row, parcel.GetKultura());
    sheet.Centre("G", "H", m_row);
}

// Writes one block per parcel from the first node alone, always proposing 10. Parcels without a
// node in the range get no row.
void ParcelListWriter::WriteToKultura10Rows(ReportSheet& sheet, const std::vector<Tgis_Parcela*>& parcels)
{
    m_progress.SetProgress(0);
    m_progress.SetMaxProgress(static_cast<std::int32_t>(parcels.size()) - 1);
    for (std::size_t i = 0; i < parcels.size(); ++i)
    {
        Tgis_Parcela& parcel = *parcels[i];
        m_progress.SetProgressText("Les do kultury 10 - parcela " + parcel.GetName());
        m_progress.SetProgress(static_cast<std::int32_t>(i));
        kernel::PumpMessages();
        const GroupsOnParcel found = m_overlay.CollectGroupsOnParcel(parcel, 0, kForestMax, false,
                                                                     m_options.poznamkaName, m_options.druhBzlName);
        if (found.nodes.empty())
            continue;
        WriteKulturyParcel(sheet, parcel, found.nodes.front().area);
        sheet.PutNumber("H", m_row, 10);
        for (const std::string& line : PRLRows(found.nodes.front().standGroups))
        {
            sheet.PutQuoted("I", m_row, line);
            sheet.Centre("I", "I", m_row++);
        }
    }
    sheet.Sheet().FitColumns(0, 8, 1, m_row - 1);
}

// Writes a block for each node on a parcel, so a parcel can appear several times. `min` also
// selects the upper limit: 500 goes with 899, any other value with 1000.
void ParcelListWriter::WriteGroupRows(ReportSheet& sheet, const std::vector<Tgis_Parcela*>& parcels, std::int64_t min)
{
    const std::int64_t max = min == 500 ? 899 : 1000;
    m_progress.SetProgress(0);
    m_progress.SetMaxProgress(static_cast<std::int32_t>(parcels.size()) - 1);
    for (std::size_t i = 0; i < parcels.size(); ++i)
    {
        Tgis_Parcela& parcel = *parcels[i];
        m_progress.SetProgressText(std::to_string(min) + " z kultury 10 - parcela " + parcel.GetName());
        m_progress.SetProgress(static_cast<std::int32_t>(i));
        kernel::PumpMessages();
        const GroupsOnParcel found =
            m_overlay.CollectGroupsOnParcel(parcel, min, max, true, m_options.poznamkaName, m_options.druhBzlName);
        for (const GroupsOnParcel::Node& node : found.nodes)
        {
            // Each node is compared with the whole parcel. Nodes of 6000 and 4000 on a parcel of
            // 10000 both count as parts at a tolerance of 0.01, with 0.6 and 0.4 in column F.
            WriteKulturyParcel(sheet, parcel, node.area);
            // The proposed land use follows from the node's `druhBzl`; an empty or unknown value
            // falls to 14.
            const std::int32_t proposal = kernel::SameText(node.druhBzl, "VP")   ? 11
                                          : kernel::SameText(node.druhBzl, "ST") ? 13
                                                                                 : 14;
            sheet.PutNumber("H", m_row, proposal);
            sheet.PutText("J", m_row, node.name);
            if (!node.poznamka.empty())
                sheet.PutText("K", m_row, node.poznamka);
            for (const std::string& line : PRLRows(node.standGroups))
            {
                sheet.PutQuoted("I", m_row, line);
                sheet.Centre("I", "I", m_row++);
            }
        }
    }
    sheet.Sheet().FitColumns(0, 10, 1, m_row - 1);
}

} // namespace cadastral_reports
