/*
 * Writes cadastral parcel lists into an Excel workbook or an HTML page; the option flags choose
 * between a list by stands, by parcel, by parcel group or by Kultury. `Write` starts the progress
 * display and has the overlay join the lines before any listing runs, because the overlay answers
 * nothing until then. The parcel and group listings write from the shared row `m_row` and move it
 * past their output, so the cadastral areas stack on one sheet in model order. The overlay tells
 * which stands or stand groups lie on a parcel; the helpers here sort them and turn them into
 * text. Group totals are handed up through `GroupSums` and printed under each area.
 */
#include "exchange/cadastral/ParcelListWriter.h"

#include "exchange/cadastral/ParcelForestOverlay.h"
#include "exchange/cadastral/ReportFiles.h"
#include "kernel/CzechCollation.h"
#include "kernel/MessagePump.h"
#include "kernel/TOwnerEntity.h"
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
#include "platform/Text.h"
#include "platform/TextCodec.h"
#include "space/TAreaElement.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace {

/// The comma-separated names of a property list, trimmed, empty ones dropped.
std::vector<std::string> Names(const std::string& list)
{
    // Because empty names vanish, callers may join two lists with a comma even when one of them is
    // empty: "" and "X" joined give ",X", which yields just X.
    std::vector<std::string> names;
    std::stringstream in(list);
    std::string name;
    while (std::getline(in, name, ','))
        if (std::string trimmed(platform::Trim(name, " \t")); !trimmed.empty())
            names.push_back(trimmed);
    return names;
}

bool SameName(const std::string& a, const char* b)
{
    return kernel::SameText(a, b);
}

// Children of other types are passed over. An empty result matters to the callers: the parcel
// lists leave such a parcel out, and `ListGroup` gives it no row.
std::vector<Tgis_ParcelaCast*> PartsOf(Tgis_Parcela& parcel)
{
    std::vector<Tgis_ParcelaCast*> parts;
    for (int i = 0; i < parcel.ElementsCount(); ++i)
        if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(parcel.Get(i)))
            parts.push_back(part);
    return parts;
}

// Orders by number, then by subdivision, both compared as numbers, so 12/2 comes before 12/10.
// Parcels with equal keys keep the order of the list they came from.
void SortParcels(std::vector<Tgis_Parcela*>& parcels)
{
    std::stable_sort(parcels.begin(), parcels.end(), [](Tgis_Parcela* a, Tgis_Parcela* b) {
        return std::pair(a->GetPARCIS(), a->GetPARPOD()) < std::pair(b->GetPARCIS(), b->GetPARPOD());
    });
}

// An area without a group list gives an empty vector, the same as one with an empty list; the
// listings take either as a sign to leave the area out.
std::vector<Tgis_SkupinaParcel*> GroupsOf(Tgis_Katastr& area)
{
    std::vector<Tgis_SkupinaParcel*> groups;
    if (TEntity* list = area.GetSkupinyParcel())
        for (int i = 0; i < list->ElementsCount(); ++i)
            if (auto* group = dynamic_cast<Tgis_SkupinaParcel*>(list->Get(i)))
                groups.push_back(group);
    return groups;
}

/// The parcels of a group: its own list, then the parcel of each of its parts not yet taken.
std::vector<Tgis_Parcela*> ParcelsOf(Tgis_SkupinaParcel& group)
{
    std::vector<Tgis_Parcela*> parcels;
    // Holds what is already in `parcels`, which itself keeps the order of first meeting. A parcel
    // with three parts in the group is entered once.
    std::set<Tgis_Parcela*> taken;
    if (TEntity* list = group.GetParcely())
        for (int i = 0; i < list->ElementsCount(); ++i)
            if (auto* parcel = dynamic_cast<Tgis_Parcela*>(list->Get(i)); parcel && taken.insert(parcel).second)
                parcels.push_back(parcel);
    // A parcel can belong to the group through some of its parts alone, so the parts are searched
    // as well. That is also why `ListGroup` adds up just the parts that name the group.
    if (TEntity* list = group.GetParCasti())
        for (int i = 0; i < list->ElementsCount(); ++i)
            if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(list->Get(i)))
                if (Tgis_Parcela* parcel = part->GetParcela(); parcel && taken.insert(parcel).second)
                    parcels.push_back(parcel);
    return parcels;
}

using cadastral_reports::LeadingNumber;

std::size_t CharacterCount(const std::string& text)
{
    // In UTF-8 each byte of the form 10xxxxxx continues a character, so counting the other bytes
    // counts characters: "Výměra" takes 8 bytes but counts as 6. Line lengths measured in bytes
    // would break Czech text too early.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

/// A number as the HTML page shows it: up to 15 significant digits.
std::string GeneralNumber(double value)
{
    char text[64];
    // Fifteen digits hide the binary tail of a double: 0.30000000000000004 is shown as 0.3.
    // Trailing zeros are dropped as well, and the longest result fits the buffer easily.
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::string EscapeHtml(const std::string& text)
{
    // One pass over the input, so the ampersands that the replacements bring in are not escaped a
    // second time. Testing single bytes works for UTF-8, where the bytes of a multi-byte character
    // are all 0x80 or higher.
    std::string escaped;
    for (const char c : text)
        switch (c)
        {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    return escaped;
}

/**
 * The stand text of parcels: compartment > sub-compartment (or stand) > stand groups, each level in the order the
 * lists are written in (compartments and stand groups by number, the middle level by name).
 */
struct StandTree
{
    struct Child
    {
        std::string name;
        // Keyed by the number `LeadingNumber` reads from the name, which sorts 101 before 1000.
        // Two names that give the same number share one entry, and the later one replaces the
        // text.
        std::map<std::int64_t, std::string> groups;
    };
    struct Compartment
    {
        std::string name;
        std::map<std::string, Child> children; // by name without regard to case
    };
    // The key is numeric, so compartment 9 comes before 12, which a text key would reverse. Names
    // with the same number fall into one node that shows the name added last.
    std::map<std::int64_t, Compartment> compartments;

    // Files one stand group under its compartment and child, creating the nodes as needed. Adding
    // the same stand group again changes nothing, since the maps absorb repeats; this lets
    // `ListGroup` feed one tree from several parcels. `byStand` picks the property that names the
    // middle level.
    void Add(Tgis_PorostniSkupina& group, bool byStand, bool withGroup)
    {
        const std::string compartment = cadastral_reports::ForestUnitText(group.GetPropertyStringByName("Oddeleni"));
        const std::string child =
            cadastral_reports::ForestUnitText(group.GetPropertyStringByName(byStand ? "Porost" : "Dilec"));
        Compartment& node = compartments[LeadingNumber(compartment)];
        node.name = compartment;
        // The lower-case key makes "A" and "a" one child, while `name` keeps the spelling added
        // last for display.
        Child& leaf = node.children[kernel::LowerCase(child)];
        leaf.name = child;
        // Without the stand group the compartment and child are still recorded, so the text shows
        // the child's name with no parentheses.
        if (withGroup)
        {
            const std::string name = cadastral_reports::ForestUnitText(group.GetName());
            leaf.groups[LeadingNumber(name)] = std::string(platform::Trim(name, " "));
        }
    }

    /// A child's text: its name, with "(" + its stand groups + ")" when it has some.
    static std::string ChildText(const Child& child)
    {
        // A child A with stand groups 101 and 102 becomes "A(101 102)"; with none it is just "A".
        std::string text = child.name;
        if (child.groups.empty())
            return text;
        text += "(";
        bool first = true;
        for (const auto& [number, name] : child.groups)
        {
            text += (first ? "" : " ") + name;
            first = false;
        }
        return text + ")";
    }

    /// Per parcel: the compartments joined by ",", five to a line.
    std::vector<std::string> ParcelLines() const
    {
        // Children follow one another with no separator, so a line reads like "12 A(101)B,13 C". A
        // tree with at least one compartment gives at least one line, which `ListGroup` relies on
        // to move to the next row.
        std::vector<std::string> lines;
        std::string text;
        int count = 0;
        for (const auto& [number, compartment] : compartments)
        {
            // The check comes before the sixth, eleventh and so on is added, so a finished line
            // has no comma at its end. Seven compartments give a line of five and a line of two.
            if (count > 0 && count % 5 == 0)
            {
                lines.push_back(text);
                text.clear();
            }
            else if (count > 0)
                text += ",";
            text += compartment.name + " ";
            for (const auto& [key, child] : compartment.children)
                text += ChildText(child);
            ++count;
        }
        if (count > 0)
            lines.push_back(text);
        return lines;
    }

    /// Per group: pieces joined by ", " into lines of at most `maxChars` characters.
    std::vector<std::string> GroupLines(std::size_t maxChars) const
    {
        // The compartment name goes in front of its first child only; later children are appended
        // straight to the line. A piece is never split, so one that is longer than `maxChars` by
        // itself still fills a line of its own.
        std::vector<std::string> lines;
        for (const auto& [number, compartment] : compartments)
        {
            bool firstChild = true;
            for (const auto& [key, child] : compartment.children)
            {
                const std::string piece = firstChild ? compartment.name + " " + ChildText(child) : ChildText(child);
                const std::size_t added = CharacterCount(piece);
                // The 2 reserves room for ", " and is counted for later children too, which add no
                // separator. With a limit of 40, a line of 30 characters takes a piece of 8, while
                // a piece of 9 opens a new line.
                if (!lines.empty() && CharacterCount(lines.back()) + added + 2 <= maxChars)
                    lines.back() += (firstChild ? ", " : "") + piece;
                else
                    lines.push_back(piece);
                firstChild = false;
            }
        }
        return lines;
    }
};

} // namespace

namespace cadastral_reports {

// Running totals of one cadastral area, in hectares, filled by `ListGroup` and printed by
// `ListGroups`. `e` adds unrounded parcel areas, `f` the same areas rounded per group, `g` the
// rounded stand group areas, and `used` whichever of the last two counts for the group.
struct ParcelListWriter::GroupSums
{
    double e = 0.0;
    double f = 0.0;
    double g = 0.0;
    double used = 0.0;
};

bool ParcelListOptions::IsValidGroup(Tgis_SkupinaParcel* group) const
{
    // Membership is decided by identity, not by number or name. Without a list, or for a null
    // group, the answer is false, so a filter switched on with no list lets no group through.
    TOwnerEntity* list = validSKP.Get();
    if (!list || !group)
        return false;
    for (int i = 0; i < list->ElementsCount(); ++i)
        if (list->Get(i) == group)
            return true;
    return false;
}

// The overlay cannot be copied, so the writer works on the caller's object, which has to outlive
// it.
ParcelListWriter::ParcelListWriter(ParcelListOptions& options, ParcelForestOverlay& overlay, TTool& progress)
    : m_options(options), m_overlay(overlay), m_progress(progress)
{
}

void ParcelListWriter::PrepareLines()
{
    // The overlay rebuilds its lines on each call, so a run works with the layers as they are now.
    // Its callback writes to the progress display, which both kinds of run start beforehand.
    m_overlay.PrepareLines(m_options.parLines.Get(), m_options.detLines.Get(),
                           [this](const std::string& text) { m_progress.SetProgressText(text); });
}

// --- The run ---

bool ParcelListWriter::Write()
{
    // The list by stands starts its own progress and prepares the lines itself, so it branches off
    // before either is done here; otherwise the joining would run twice.
    if (!m_options.byPAR && !m_options.kultury)
    {
        return ListByStands();
    }
    // The parcel model has to be set for every list except the one by stands, as it is used at
    // once for the progress range.
    Tgis_ParcelModel* model = m_options.parcelModel.Get();
    m_progress.StartProgress("Soupis Parcel do Excelu podle Parcel", 0, model->GetLastIndex());
    kernel::PumpMessages();
    PrepareLines();
    model->SetSort(true);
    // Rows count from 1. The reset makes a second run start at the top of its new sheet instead of
    // below the rows of the previous one.
    m_row = 1;
    // HTML exists for the plain parcel list alone. With `bySKP` or `kultury` set the result is a
    // workbook even when `html` is on.
    const bool html = m_options.html && !m_options.bySKP && !m_options.kultury;
    if (html)
    {
        // The page is built in UTF-8 and converted when saved. The charset named in the head has
        // to match the code page given to `FromUtf8` below, or the accented letters would be shown
        // wrongly.
        std::string page = "<html>\r\n \r\n<head>\r\n"
                           "<meta http-equiv=\"Content-Language\" content=\"en-us\">\r\n"
                           "<meta name=\"GENERATOR\" content=\"Mevra Ryx 4.0\">\r\n"
                           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">\r\n"
                           "<title>Soupis parcel</title>\r\n</head>\r\n<body>\r\n \r\n"
                           "<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" style=\"border-collapse: "
                           "collapse\" bordercolor=\"#111111\" >\r\n  <tbody>\r\n";
        for (int i = 0; i < model->ElementsCount(); ++i)
        {
            m_progress.SetProgress(i);
            if (auto* area = dynamic_cast<Tgis_Katastr*>(model->Get(i)))
                ListParcelsHtml(page, *area);
        }
        page += "  </tbody>\r\n</table>\r\n</body>\r\n</html>\r\n";
        m_progress.EndProgress();
        return cadastral_reports::SaveAndOpenFile(platform::FromUtf8(page, platform::CodePage::Windows1250),
                                                  cadastral_reports::ReportPath(m_options.fileName, "Soupis.htm"));
    }
    m_progress.SetProgressText("Inicializace Excelu ...");
    persistence::Workbook book;
    book.sheets.resize(1);
    book.sheets[0].name = m_options.kultury ? "Kultury" : "Soupis parcel";
    if (m_options.kultury)
    {
        ListKultury(book);
        m_progress.EndProgress();
        return cadastral_reports::SaveAndOpenWorkbook(book,
                                                      cadastral_reports::ReportPath(m_options.fileName, "Kultury.xlsx"));
    }
    // One sheet serves all areas: each listing begins where `m_row` was left by the one before, so
    // the model's order is the order on the sheet.
    ReportSheet sheet(book.sheets[0]);
    for (int i = 0; i < model->ElementsCount(); ++i)
    {
        m_progress.SetProgress(i);
        if (auto* area = dynamic_cast<Tgis_Katastr*>(model->Get(i)))
        {
            if (m_options.bySKP)
                ListGroups(sheet, *area);
            else
                ListParcels(sheet, *area);
        }
    }
    m_progress.EndProgress();
    return cadastral_reports::SaveAndOpenWorkbook(
        book, cadastral_reports::ReportPath(m_options.fileName, book.sheets[0].name + ".xlsx"));
}

bool ParcelListWriter::ListByStands()
{
    // Collected before the progress starts because their number sets its range. The size is cast
    // to a signed type before 1 is taken off, so an empty list gives -1 and not a huge unsigned
    // value.
    const std::vector<Tgis_Oddeleni*> compartments = CollectCompartments();
    m_progress.StartProgress("Soupis Parcel do Excelu podle Oddeleni", 0,
                             static_cast<std::int32_t>(compartments.size()) - 1);
    kernel::PumpMessages();
    PrepareLines();
    m_progress.SetProgressText("Inicializace Excelu ...");
    persistence::Workbook book;
    book.sheets.resize(1);
    book.sheets[0].name = "Soupis parcel";
    ReportSheet sheet(book.sheets[0]);
    WriteForestHeader(sheet);
    for (std::size_t i = 0; i < compartments.size(); ++i)
    {
        m_progress.SetProgress(static_cast<std::int32_t>(i));
        Tgis_Oddeleni& compartment = *compartments[i];
        // Both limits are inclusive, and a `maxOdd` of 0 means no upper limit: 5 and 8 list
        // compartments 5 to 8, while 5 and 0 list 5 and everything above. The progress has already
        // moved on for a compartment that is passed over.
        if (compartment.GetCislo() < m_options.minOdd ||
            (m_options.maxOdd != 0 && m_options.maxOdd < compartment.GetCislo()))
            continue;
        m_progress.SetProgressText("Oddělení: " + compartment.GetName() + "  ");
        kernel::PumpMessages();
        std::vector<Tgis_Porost*> stands;
        CollectStands(compartment, stands);
        for (Tgis_Porost* stand : stands)
            ListStand(sheet, *stand);
    }
    m_progress.EndProgress();
    return cadastral_reports::SaveAndOpenWorkbook(
        book, cadastral_reports::ReportPath(m_options.fileName, book.sheets[0].name + ".xlsx"));
}

// --- By parcel ---

std::string ParcelListWriter::StandsText(Tgis_Parcela& parcel, Tgis_PorostniSkupina*& lastGroup)
{
    // No parcel group is given, so the units of the whole parcel are asked for. `lastGroup` goes
    // back to the caller for the extra columns and may be null.
    const ParcelForestOverlay::UnitsOnParcel units = m_overlay.CollectUnitsOnParcel(parcel, nullptr, m_options.bySKP);
    lastGroup = units.lastGroup;
    struct Stand
    {
        std::int64_t compartment;
        std::string letter;
        std::string text;
    };
    std::vector<Stand> stands;
    for (TElement* unit : units.units)
    {
        const std::string compartment = cadastral_reports::ForestUnitText(unit->GetPropertyStringByName("Oddeleni"));
        const std::string letter = cadastral_reports::ForestUnitText(unit->GetPropertyStringByName("Dilec"));
        // For the property values 12, A and 3 the text is "12 A", or "12 A 3" with `lho`. The
        // number is kept apart for sorting, since as text "12" would come before "9".
        std::string text = compartment + " " + letter;
        if (m_options.lho)
            text += " " + cadastral_reports::ForestUnitText(unit->GetPropertyStringByName("Porost"));
        stands.push_back({LeadingNumber(compartment), letter, text});
    }
    // By compartment; the letters within one keep the list from depending on the order the faces were met in.
    std::stable_sort(stands.begin(), stands.end(), [](const Stand& a, const Stand& b) {
        return std::tie(a.compartment, a.letter) < std::tie(b.compartment, b.letter);
    });
    std::string joined;
    for (const Stand& stand : stands)
        joined += (joined.empty() ? "" : ",") + stand.text;
    return joined;
}

void ParcelListWriter::WriteExtraColumns(ReportSheet& sheet, const std::string& first, Tgis_Parcela& parcel,
                                         Tgis_PorostniSkupina* group)
{
    Tgis_SkupinaParcel* parcelGroup = parcel.GetSkupinaParcel();
    // Runs on through both loops, so the second list starts right after the first. The captions
    // are numbered the same way from the joined lists; changing the order in one place would put
    // values under the wrong names.
    std::int32_t offset = 0;
    // Each name keeps its column; a value that cannot be read leaves its cell empty under the caption.
    for (const std::string& name : Names(m_options.dynamicProps))
    {
        const std::string column = cadastral_reports::ColumnAfter(first, offset++);
        // KVAL_P belongs to the parcel group and is written as a number. When the parcel has no
        // group, the name is looked up on the stand group like any other property.
        if (SameName(name, "KVAL_P") && parcelGroup)
            sheet.PutNumber(column, m_row, parcelGroup->GetKVAL_P());
        else if (group)
            sheet.PutText(column, m_row, cadastral_reports::ForestUnitText(group->GetPropertyStringByName(name)));
    }
    const std::vector<Tgis_ParcelaCast*> parts = PartsOf(parcel);
    for (const std::string& name : Names(m_options.parDynamicProps))
    {
        const std::string column = cadastral_reports::ColumnAfter(first, offset++);
        // The first part speaks for the whole parcel here; values of the other parts are not
        // compared or joined.
        if (SameName(name, "KVAL_P") && parcelGroup)
            sheet.PutNumber(column, m_row, parcelGroup->GetKVAL_P());
        else if (!parts.empty())
            sheet.PutText(column, m_row, parts.front()->GetPropertyStringByName(name));
    }
}

void ParcelListWriter::ListParcels(ReportSheet& sheet, Tgis_Katastr& area)
{
    // The rows come from the area's own parcel list, yet an area without parcel groups is left out
    // entirely, heading included.
    if (GroupsOf(area).empty())
        return;
    const std::string areaText =
        "Katastr: " + area.GetName() + " " + cadastral_reports::ForestUnitText(area.GetNazev());
    m_progress.SetProgressText(areaText + "  ");
    sheet.PutText("A", m_row, areaText);
    sheet.Format("A", "A", m_row, [](persistence::CellFormat& format) {
        format.fontSize = 10;
        format.bold = true;
    });
    // The title stands in `m_row`, the captions one row below, then a blank row, then the data.
    // Starting at row 1, that means captions in row 2 and the first parcel in row 4.
    const std::int32_t h = m_row + 1;
    sheet.PutText("A", h, "Parcela č.");
    sheet.PutText("B", h, "Podlomení");
    sheet.PutText("C", h, "Výměra");
    sheet.PutText("D", h, "Plocha");
    // The two layouts use the same columns E to H for different data, so the caption branch and
    // the value branch further down have to be changed together.
    if (m_options.lho)
    {
        sheet.PutText("E", h, "Jméno vlastníka");
        sheet.Width("E", 16);
        sheet.PutText("F", h, "Číslo vlast.");
        sheet.Width("F", 10);
        sheet.PutText("G", h, "List vlast.");
        sheet.PutText("H", h, "Operát");
    }
    else
    {
        sheet.PutText("E", h, "Kvalita");
        sheet.PutText("F", h, "Kategorie parcel");
        sheet.Width("F", 16);
        sheet.PutText("G", h, "Skupina parcel");
        sheet.Width("H", 1);
    }
    sheet.PutText("I", h, "Označení");
    sheet.Width("I", 15);
    sheet.PutText("J", h, "Poznámka");
    std::int32_t offset = 0;
    // The comma keeps the last name of the first list apart from the first name of the second.
    // Names start at K, the column also handed to `WriteExtraColumns`.
    for (const std::string& name : Names(m_options.dynamicProps + "," + m_options.parDynamicProps))
        sheet.PutText(cadastral_reports::ColumnAfter("K", offset++), h, name);
    sheet.Bold("A", "J", h);
    sheet.Centre("A", "J", h);
    m_row = h + 2;
    // Remembered for the sum formulas, which cover the rows from here to the last parcel.
    const std::int32_t first = m_row;

    std::vector<Tgis_Parcela*> parcels;
    if (TEntity* list = area.GetParcely())
        for (int i = 0; i < list->ElementsCount(); ++i)
            if (auto* parcel = dynamic_cast<Tgis_Parcela*>(list->Get(i)))
                parcels.push_back(parcel);
    m_progress.SetProgressText(areaText + "  sorting...");
    SortParcels(parcels);
    for (Tgis_Parcela* parcel : parcels)
    {
        const std::vector<Tgis_ParcelaCast*> parts = PartsOf(*parcel);
        // Skipped before anything is written, so no gap is left on the sheet. It also guarantees
        // the first part that is read below.
        if (parts.empty())
            continue;
        m_progress.SetProgressText(areaText + "  Parcela:" + parcel->GetName());
        kernel::PumpMessages();
        Tgis_PorostniSkupina* lastGroup = nullptr;
        const std::string stands = StandsText(*parcel, lastGroup);
        sheet.PutNumber("A", m_row, parcel->GetPARCIS());
        sheet.PutNumber("B", m_row, parcel->GetPARPOD());
        sheet.PutNumber("C", m_row, parcel->GetVymera());
        sheet.PutNumber("D", m_row, parcel->GetPlocha_ha());
        // Owner, category and group number are read from the first part and stand for the whole
        // parcel, even when it has several.
        Tgis_ParcelaCast* firstPart = parts.front();
        if (m_options.lho)
        {
            // The property names come from the options; an empty name means the column is not
            // wanted, and its cells stay empty under the caption.
            if (!m_options.vlastnikName.empty())
                sheet.PutText("E", m_row, firstPart->GetPropertyStringByName(m_options.vlastnikName));
            if (!m_options.vlastnikCisloName.empty())
                sheet.PutNumber("F", m_row, firstPart->GetPropertyLongIntByName(m_options.vlastnikCisloName));
            sheet.PutNumber("G", m_row, parcel->GetLV());
        }
        else
        {
            if (Tgis_SkupinaParcel* group = parcel->GetSkupinaParcel())
                sheet.PutNumber("E", m_row, group->GetKVAL_P());
            sheet.PutNumber("F", m_row, firstPart->GetKATPAR_KOD());
            sheet.PutNumber("G", m_row, firstPart->GetSKUPAR_CIS());
        }
        sheet.PutText("H", m_row, " ");
        sheet.PutQuoted("I", m_row, stands);
        WriteExtraColumns(sheet, "K", *parcel, lastGroup);
        sheet.Centre("A", "H", m_row);
        ++m_row;
    }
    // With data from row 4 and three parcels, `s` is 7 and `last` is 6, so column C gets
    // =SUM(C4:C6).
    const std::int32_t s = m_row;
    const std::int32_t last = s - 1;
    sheet.PutText("B", s, "SUMA: ");
    for (const char* column : {"C", "D"})
    {
        // The sum computed here is stored beside the formula and has to span the same rows, so
        // that the stored value agrees with a recalculation.
        sheet.PutFormula(column, s,
                         "=SUM(" + std::string(column) + std::to_string(first) + ":" + column + std::to_string(last) +
                             ")",
                         cadastral_reports::ColumnSum(sheet.Sheet(), column, first, last));
        sheet.Bold(column, column, s);
    }
    // Leaves one blank row between the sum and the title of the next area.
    m_row = s + 2;
}

void ParcelListWriter::ListParcelsHtml(std::string& page, Tgis_Katastr& area)
{
    if (GroupsOf(area).empty())
        return;
    // The text goes in as it is, because some callers pass markup. Names and captions must
    // therefore go through `EscapeHtml` before they get here.
    auto cell = [&](const std::string& text) { page += "      <td>" + text + "</td>\r\n"; };
    const std::string nazev = cadastral_reports::ForestUnitText(area.GetNazev());
    m_progress.SetProgressText("Katastr: " + area.GetName() + " " + nazev + "  ");
    page += "    <tr>\r\n";
    cell(" ");
    page += "    </tr>\r\n    <tr>\r\n";
    page += "      <td colspan=\"10\"><font size=\"4\"><b> Katastr: " + EscapeHtml(area.GetName()) + " " +
            EscapeHtml(nazev) + "</b></font></td>\r\n";
    page += "    </tr>\r\n    <tr>\r\n";
    std::vector<std::string> captions = {"Parcela č.", "Podlomení", "Výměra", "Plocha"};
    if (m_options.lho)
        captions.insert(captions.end(), {"Jméno vlastníka", "Číslo vlast.", "List vlast."});
    else
        captions.insert(captions.end(), {"Kvalita", "Kategorie parcel", "Skupina parcel"});
    captions.insert(captions.end(), {"Operát", "Označení", "Poznámka"});
    for (const std::string& name : Names(m_options.dynamicProps + "," + m_options.parDynamicProps))
        captions.push_back(name);
    for (const std::string& caption : captions)
        cell("<b>" + EscapeHtml(caption) + "</b>");
    page += "    </tr>\r\n";
    std::vector<Tgis_Parcela*> parcels;
    if (TEntity* list = area.GetParcely())
        for (int i = 0; i < list->ElementsCount(); ++i)
            if (auto* parcel = dynamic_cast<Tgis_Parcela*>(list->Get(i)))
                parcels.push_back(parcel);
    SortParcels(parcels);
    for (Tgis_Parcela* parcel : parcels)
    {
        if (PartsOf(*parcel).empty())
            continue;
        // A row of four cells, ended by the next row's opening line or by the end of the table.
        page += "    <tr>\r\n";
        cell(std::to_string(parcel->GetPARCIS()));
        cell(std::to_string(parcel->GetPARPOD()));
        cell(GeneralNumber(parcel->GetVymera()));
        // Rounded to four decimals first, since `GeneralNumber` would print all the digits it can:
        // 1.23456 becomes 1.2346. The workbook list stores the unrounded value.
        cell(GeneralNumber(cadastral_reports::RoundTo(parcel->GetPlocha_ha(), -4)));
    }
}

// --- By parcel group ---

void ParcelListWriter::ListGroups(ReportSheet& sheet, Tgis_Katastr& area)
{
    std::vector<Tgis_SkupinaParcel*> groups = GroupsOf(area);
    if (groups.empty())
        return;
    // Checked before the heading is written; otherwise an area with none of the wanted groups
    // would still get a title, captions and a line of zero totals.
    if (m_options.filterSKP &&
        std::none_of(groups.begin(), groups.end(), [&](auto* group) { return m_options.IsValidGroup(group); }))
        return;
    const std::string nazev = cadastral_reports::ForestUnitText(area.GetNazev());
    const std::string progress = "Katastr: " + area.GetName() + "  ";
    m_progress.SetProgressText(progress);
    if (m_options.skpComment)
    {
        // The comment read as a parcel number orders the groups.
        auto key = [](Tgis_SkupinaParcel* group) {
            // "123/4" gives the key (123, 4) and "123" gives (123, 0), so a number without a
            // subdivision precedes its subdivisions. Without a slash, `substr` up to `npos` takes
            // the whole comment.
            const std::string& comment = group->GetComment();
            const std::size_t slash = comment.find('/');
            return std::pair(LeadingNumber(comment.substr(0, slash)),
                             slash == std::string::npos ? 0 : LeadingNumber(comment.substr(slash + 1)));
        };
        std::stable_sort(groups.begin(), groups.end(), [&](auto* a, auto* b) { return key(a) < key(b); });
    }
    // A limit of 0 would put each piece of stand text on its own line, so 40 is used instead. It
    // is stored in the options and holds for the areas that follow.
    if (m_options.prlBySKP && m_options.maxPRLRowChars == 0)
        m_options.maxPRLRowChars = 40;

    sheet.PutText("A", m_row, "Katastr: " + area.GetName() + " " + nazev);
    sheet.Format("A", "A", m_row, [](persistence::CellFormat& format) {
        format.fontSize = 10;
        format.bold = true;
    });
    const std::int32_t h = m_row + 1;
    sheet.PutText("A", h, "SK.PARC.");
    sheet.PutText("B", h, m_options.obce ? "KN/PK" : "ČÁST");
    sheet.PutText("C", h, "PARCELA");
    sheet.PutText("D", h, "PODL.");
    sheet.PutText("E", h, "VÝMĚRA");
    sheet.PutText("F", h, "ZAOK.VÝM.");
    sheet.Width("F", 10);
    if (m_options.obce)
    {
        sheet.PutText("G", h, "JED.ROZ.LESA");
        sheet.Width("G", 16);
    }
    else
    {
        sheet.PutText("G", h, "PLOCHA");
        sheet.Width("H", 1);
        sheet.PutText("I", h, "KÓD LHP");
        sheet.PutText("J", h, "JED.ROZ.LESA");
        sheet.Width("J", 16);
    }
    std::int32_t offset = 0;
    for (const std::string& name : Names(m_options.dynamicProps + "," + m_options.parDynamicProps))
        sheet.PutText(cadastral_reports::ColumnAfter("K", offset++), h, name);
    sheet.Centre("A", "J", h);
    m_row = h + 2;

    // Starts at zero for each area, so the totals do not run on from one cadastral area to the
    // next.
    GroupSums sums;
    Tgis_SkupinaParcel* small = nullptr;
    for (Tgis_SkupinaParcel* group : groups)
    {
        m_progress.SetProgressText(progress + "skp:" + (m_options.skpComment ? group->GetComment() : group->GetName()));
        kernel::PumpMessages();
        // The group numbered 0 is kept for the list of small parcels under the totals. `ListGroup`
        // returns at once for it, so it adds nothing to the sums, and it is remembered before the
        // filter is asked.
        if (group->GetCislo() == 0)
            small = group;
        if (!m_options.filterSKP || m_options.IsValidGroup(group))
            ListGroup(sheet, *group, sums);
    }
    // With `s` at 20, the `obce` layout leaves `m_row` at 22. The other layout puts the total of
    // used areas in row 22 and leaves it at 24.
    const std::int32_t s = m_row;
    sheet.PutText("A", s, "SOUČET:");
    sheet.PutNumber("E", s, sums.e, cadastral_reports::kFourDecimals);
    sheet.PutNumber("F", s, sums.f, cadastral_reports::kTwoDecimals);
    if (m_options.obce)
        sheet.Bold("E", "F", s);
    else
    {
        sheet.PutNumber("G", s, sums.g, cadastral_reports::kTwoDecimals);
        sheet.PutText("A", s + 2, "SOUČET UŽITÝCH PLOCH A VÝMĚR:");
        sheet.PutNumber("F", s + 2, sums.used, cadastral_reports::kTwoDecimals);
        sheet.Bold("F", "F", s + 2);
        m_row = s + 2;
    }
    m_row += 2;
    if (small)
        ListSmallParcels(sheet, *small);
}

void ParcelListWriter::ListGroup(ReportSheet& sheet, Tgis_SkupinaParcel& group, GroupSums& sums)
{
    std::vector<Tgis_Parcela*> parcels = ParcelsOf(group);
    // Group 0 has its own list in `ListSmallParcels`. Returning here leaves `m_row` and the sums
    // untouched, as for a group without parcels.
    if (group.GetCislo() == 0 || parcels.empty())
        return;
    // With this option, parcels whose `GetPUPFL` is zero or false are dropped. A group that loses
    // all its parcels this way is passed over without an error line.
    if (m_options.pupflNe)
        parcels.erase(std::remove_if(parcels.begin(), parcels.end(), [](Tgis_Parcela* p) { return !p->GetPUPFL(); }),
                      parcels.end());
    if (parcels.empty())
        return;
    SortParcels(parcels);
    // The first row of the group. In the `obce` layout the label is written there once and shares
    // the row with the first parcel; otherwise the group number is repeated on each parcel row.
    const std::int32_t labelRow = m_row;
    if (m_options.obce)
    {
        if (m_options.skpComment)
        {
            sheet.PutText("A", m_row, group.GetComment());
            sheet.At("A", m_row).format.numberFormat = cadastral_reports::kTextFormat;
        }
        else
            sheet.PutText("A", m_row, group.GetName());
    }
    const char* standColumn = "J";
    double groupArea = 0.0;
    // A set, because one stand group may lie on several parcels of the group and its area must
    // enter the total once.
    std::set<Tgis_PorostniSkupina*> standGroups;
    int written = 0;
    // Starts at the group's first row, so the total has a place even when the one parcel counted
    // got no row.
    std::int32_t lastWrittenRow = m_row;
    // Lives outside the loop so that with `prlBySKP` it gathers the stands of the whole group,
    // printed after the last parcel. Otherwise it is emptied for each parcel.
    StandTree tree;
    for (Tgis_Parcela* parcel : parcels)
    {
        const std::vector<Tgis_ParcelaCast*> parts = PartsOf(*parcel);
        double w = 0.0;
        // A parcel may have parts in other groups too; counting those would list the same area
        // under both.
        for (Tgis_ParcelaCast* part : parts)
            if (part->GetSkupinaParcel() == &group)
                w += part->GetVymera();
        // A parcel without parts gets no row but is counted, which keeps the group from being
        // reported as an error.
        if (parts.empty())
        {
            ++written;
            continue;
        }
        // A group lists the stand groups on its parcels, whatever the list is by.
        const ParcelForestOverlay::UnitsOnParcel units = m_overlay.CollectUnitsOnParcel(*parcel, &group, true);
        // No stand group was found, so the parcel gets no row and its area stays out of the
        // group's total. If this happens to every parcel, the error line below is written.
        if (units.units.empty())
            continue;
        if (units.partial)
        {
            const double plocha = parcel->GetPlocha();
            // A partly covered parcel counts with the covered share of its recorded area: with
            // 10000 square metres, 2500 of them uncovered, and a recorded 0.98 ha, `w` is 7500 *
            // 0.98 / 10000 = 0.735. A drawn area of zero gives 0 instead of a division by zero.
            w = plocha > 0
                    ? cadastral_reports::RoundTo((plocha - units.difference) * parcel->GetMultiVymera() / plocha, -4)
                    : 0.0;
        }
        groupArea += w;
        ++written;
        lastWrittenRow = m_row;
        if (!m_options.obce)
            sheet.PutNumber("A", m_row, group.GetCislo());
        // The mark for a partly covered parcel is tested first and so wins over the one for a
        // multiple parcel. The `obce` layout uses the column for PK or KN and shows neither mark.
        if (m_options.obce)
            sheet.PutText("B", m_row, parcel->GetPK() ? "PK" : "KN");
        else if (units.partial)
            sheet.PutText("B", m_row, "čp.");
        else if (parcel->GetMultiparcela())
            sheet.PutText("B", m_row, "č.");
        sheet.PutNumber("C", m_row, parcel->GetPARCISAbs());
        if (parcel->GetPARPOD() > 0)
            sheet.PutNumber("D", m_row, parcel->GetPARPOD());
        sheet.PutNumber("E", m_row, w, cadastral_reports::kFourDecimals);
        if (!m_options.obce && m_options.test && units.partial)
            sheet.PutNumber("G", m_row, cadastral_reports::RoundTo(units.difference, -2),
                            cadastral_reports::kFourDecimals);
        if (!m_options.obce)
            sheet.PutNumber("I", m_row, group.GetKATPAR_KOD());
        if (!m_options.prlBySKP)
            tree = {};
        for (TElement* unit : units.units)
        {
            // The cast holds because the overlay was asked for stand groups, the `true` in the
            // call above. Asking it for stands would make this cast invalid.
            auto* stand = static_cast<Tgis_PorostniSkupina*>(unit);
            standGroups.insert(stand);
            const std::int64_t number = LeadingNumber(stand->GetName());
            // Stand groups numbered 100 to 1000, both ends included, are named in the parentheses;
            // 101 appears there, while 17 adds just its compartment and child.
            tree.Add(*stand, m_options.prlPorost, number >= 100 && number <= 1000);
        }
        // With `prlBySKP` each parcel takes one row. Otherwise it takes as many rows as its stand
        // text has lines, so six compartments take two rows and the next parcel starts under them.
        if (m_options.prlBySKP)
            ++m_row;
        else
            for (const std::string& line : tree.ParcelLines())
                sheet.PutQuoted(standColumn, m_row++, line);
    }
    // The row of the group's total: below the parcels when there are several, on the parcel's own
    // row when there is one, and under the error line when there is none.
    std::int32_t t = m_row;
    if (written == 0)
    {
        // No parcel of the group had a stand group on it. The message goes into the label row and
        // replaces the label there.
        sheet.PutText("A", labelRow, group.GetName() + " ERROR: buď malá plocha nebo lin kresba!");
        sheet.Format("A", "A", labelRow, [](persistence::CellFormat& format) {
            format.fontColour = 0xFF0000;
            format.bold = true;
        });
        t = labelRow + 1;
    }
    else if (written == 1)
        t = lastWrittenRow;
    double g = 0.0;
    // Square metres to hectares. The whole area of each stand group counts, not just the piece
    // that lies on the parcels listed.
    for (Tgis_PorostniSkupina* stand : standGroups)
        g += stand->GetPlocha() / 10000;
    const double e = groupArea;
    // The rounded values are also the ones summed, so the area totals match the printed lines: two
    // groups of 0.124 show 0.12 each and add up to 0.24, not 0.25.
    const double f = cadastral_reports::RoundTo(e, -2);
    g = cadastral_reports::RoundTo(g, -2);
    sheet.PutNumber("E", t, e, cadastral_reports::kFourDecimals);
    sheet.PutNumber("F", t, f, cadastral_reports::kTwoDecimals);
    // For a KVAL_P of 1 the recorded area counts as used, otherwise the stand area does, and the
    // one that counts is set in bold. With `f` 1.20 and `g` 1.15, KVAL_P 1 adds 1.20 to `used` and
    // any other value adds 1.15.
    const bool recordedUsed = group.GetKVAL_P() == 1;
    if (!m_options.obce)
    {
        sheet.PutNumber("G", t, g, cadastral_reports::kTwoDecimals);
        sheet.Bold(recordedUsed ? "F" : "G", recordedUsed ? "F" : "G", t);
    }
    sums.e += e;
    sums.f += f;
    sums.g += g;
    sums.used += recordedUsed ? f : g;
    // With `prlBySKP` the gathered stand text begins on the total row, beside the totals, and runs
    // down from there.
    m_row = t;
    if (m_options.prlBySKP)
    {
        // A negative limit is raised to 0 before the cast; as an unsigned number it would become
        // huge and put all the text on one line.
        for (const std::string& line : tree.GroupLines(static_cast<std::size_t>(std::max(0, m_options.maxPRLRowChars))))
            sheet.PutQuoted(m_options.obce ? "G" : "J", m_row++, line);
        ++m_row;
    }
    else
        m_row += 2;
}

void ParcelListWriter::ListSmallParcels(ReportSheet& sheet, Tgis_SkupinaParcel& group)
{
    // Without a filter element, or with one that is not a geometry, `filter` is null and every
    // parcel of the group is listed.
    auto* filter = dynamic_cast<TGeometryElement*>(m_options.filterElement.Get());
    struct Small
    {
        Tgis_Parcela* parcel;
        double area;
        std::int32_t code;
    };
    std::vector<Small> smalls;
    for (Tgis_Parcela* parcel : ParcelsOf(group))
    {
        double area = 0.0;
        // This code stays when the parcel has no parts; otherwise the last part counted sets it.
        std::int32_t code = 11;
        // Without a filter even a parcel with no parts is listed, with an area of 0. With one, at
        // least one part has to be hit.
        bool counts = !filter;
        for (Tgis_ParcelaCast* part : PartsOf(*parcel))
        {
            // Just the part's reference point is tested, so a part that crosses the filter's edge
            // is counted whole or not at all.
            if (filter && !filter->IsHitByXY(part->GetRefX(), part->GetRefY(), 0.0))
                continue;
            counts = true;
            area += part->GetVymera();
            code = part->GetKATPAR_KOD();
        }
        if (counts)
            smalls.push_back({parcel, area, code});
    }
    if (smalls.empty())
        return;
    // The limit in the heading is not checked here: belonging to the group numbered 0 is what puts
    // a parcel on this list. The parcels keep the order of `ParcelsOf`, without sorting.
    sheet.PutText("A", m_row++, "Parcely s výměrou pod 0,0050 ha:");
    for (const Small& small : smalls)
    {
        sheet.PutNumber("C", m_row, small.parcel->GetPARCISAbs());
        if (small.parcel->GetPARPOD() > 0)
            sheet.PutNumber("D", m_row, small.parcel->GetPARPOD());
        sheet.PutNumber("E", m_row, small.area, cadastral_reports::kFourDecimals);
        if (!m_options.obce)
            sheet.PutNumber("I", m_row, small.code);
        ++m_row;
    }
    // `m_row` already stands below the last parcel, so two blank rows separate the list from the
    // next area.
    m_row += 2;
}

} // namespace cadastral_reports
