/*
 * Measures how much area of one layer falls under each SLT and LT code and writes both lists to a
 * workbook. DoIt runs three steps whose order matters: the lines are joined and two search trees
 * built, the faces cut by those lines are looked up in the trees and summed, and the sums are
 * written. The steps share m_typologyLines, the two trees and the maps m_slt and m_lt. The maps
 * hold square metres; hectares appear only when a list is written.
 */
#include "exchange/cadastral/TSoupisTyp.h"

#include "exchange/cadastral/ReportFiles.h"
#include "exchange/cadastral/ReportOverlay.h"
#include "kernel/CzechCollation.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TQTreeTools.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using T = TSoupisTyp;
using cadastral_reports::ReportSheet;

constexpr kernel::PropInfo kSoupisTypProperties[] = {
    kernel::Property<&T::GetARE_, &T::SetARE_>("ARE_"),
    kernel::Property<&T::GetLIN_, &T::SetLIN_>("LIN_"),
    kernel::Property<&T::GetAreTYP, &T::SetAreTYP>("AreTYP"),
    kernel::Property<&T::GetLinTYP, &T::SetLinTYP>("LinTYP"),
    kernel::Property<&T::GetCaption, &T::SetCaption>("Caption"),
    kernel::Property<&T::GetFileName, &T::SetFileName>("FileName"),
};

// Codes that differ only in case share one sum, shown in the spelling met first: "3K" with 1200
// and then "3k" with 800 give one entry "3K" with 2000.
void AddTo(std::map<std::string, TSoupisTyp::Sum>& sums, const std::string& code, double area)
{
    TSoupisTyp::Sum& sum = sums[kernel::LowerCase(code)];
    if (sum.code.empty())
        sum.code = code;
    sum.area += area;
}

/// The sums in name order, converted to hectares rounded to 0.0001; the total of the converted values.
std::vector<TSoupisTyp::Sum> InHectares(const std::map<std::string, TSoupisTyp::Sum>& sums, double& total)
{
    std::vector<TSoupisTyp::Sum> rows;
    total = 0.0;
    for (const auto& [key, sum] : sums)
    {
        // Rounding comes before adding, so the total matches the values in the rows. Two areas of
        // 10000.4 give 1.0 each and a total of 2.0, where rounding their plain sum would give
        // 2.0001.
        rows.push_back({sum.code, cadastral_reports::RoundTo(sum.area / 10000, -4)});
        total += rows.back().area;
    }
    // The map is ordered by the bytes of its lower-case keys, so the rows are sorted again by the
    // collation's text order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return kernel::CompareText(a.code, b.code) < 0; });
    return rows;
}

/// One list from `row`: its header, a row per code and the "SUMA" row; answers the row after it.
std::int32_t WriteList(ReportSheet& sheet, std::int32_t row, const char* heading,
                       const std::map<std::string, TSoupisTyp::Sum>& sums)
{
    sheet.PutText("A", row, heading);
    sheet.PutText("B", row, "PLOCHA");
    sheet.PutText("C", row, "%");
    sheet.Centre("A", "C", row);
    ++row;
    double total = 0.0;
    // InHectares runs once, before the first row, so total is already complete when the shares are
    // taken. A share is a fraction: 1.5 of 6 ha is stored as 0.25.
    for (const TSoupisTyp::Sum& sum : InHectares(sums, total))
    {
        sheet.PutText("A", row, sum.code);
        sheet.PutNumber("B", row, sum.area, cadastral_reports::kTwoDecimals);
        // A share of nothing is left empty rather than divided by zero.
        if (total != 0.0)
            sheet.PutNumber("C", row, sum.area / total, cadastral_reports::kOneDecimalPercent);
        ++row;
    }
    // With no codes this row follows the header directly and shows 0.
    sheet.PutText("A", row, "SUMA");
    sheet.PutNumber("B", row, total, cadastral_reports::kTwoDecimals);
    sheet.PutText("C", row, "ha");
    sheet.Bold("A", "C", row);
    return row + 1;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSoupisTyp, TTool, kSoupisTypProperties);

// Leaves 0 in the error for a written workbook, 1 for a missing input and 2 for a workbook that
// was not saved. Only unset layers are refused; empty ones run through and give empty lists.
void TSoupisTyp::DoIt()
{
    SetError(0);
    if (!m_areTyp.Get() || !m_linTyp.Get() || !m_are.Get() || !m_lin.Get())
    {
        platform::Notify().ShowError("Chybí vstupní parametry !");
        SetError(1);
        return;
    }
    StartProgress("Soupis typologie", 0, 0);
    SetProgressText("příprava ...");
    JoinTypologyLines();
    OverlayTypology();
    const bool written = WriteTypologySheet();
    // Progress ends on success and failure alike, before the closing box appears.
    EndProgress();
    if (written)
        platform::Notify().ShowInformation("Hotovo");
    else
        SetError(2); // the workbook's box has said why
}

void TSoupisTyp::JoinTypologyLines()
{
    SetProgressText("Kopírování linií");
    // Each run starts afresh, so a second run does not overlay stale lines nor add to the sums of the first.
    for (TElement* old : {static_cast<TElement*>(m_typologyLines.Get()), static_cast<TElement*>(m_levelTree.Get()),
                          static_cast<TElement*>(m_areaTree.Get())})
        if (old)
            FreeElement(old);
    m_slt.clear();
    m_lt.clear();
    // The collection joins the tool's elements before it is filled, so the tool already owns it
    // during the join.
    auto* lines = kernel::NewElement<TPolyLineCollection>();
    lines->SetName("TypologyLines");
    AddElement(lines);
    m_typologyLines = lines;
    SetProgressText("... a spojení linií");
    cadastral_reports::JoinLayers(m_linTyp.Get(), m_lin.Get(), *lines);
    SetProgressText("QTree linií...");
    // Built after the join, because it indexes the joined lines.
    kernel::ElementPtr<TRectEntityQTree> levels = cadastral_reports::TreeOf(lines, "LEVEL QT");
    // The pointer is noted before release() gives the tree to the tool; afterwards levels would
    // hold null.
    m_levelTree = levels.get();
    AddElement(levels.release());
    SetProgressText("QTree ploch...");
    kernel::ElementPtr<TRectEntityQTree> areas = cadastral_reports::TreeOf(m_areTyp.Get(), "ARETYP QT");
    m_areaTree = areas.get();
    AddElement(areas.release());
}

// Builds the faces around each element, keeps those whose reference point lies in the element, and
// credits their area to the typology area found under the same point.
void TSoupisTyp::OverlayTypology()
{
    TEntity* elements = m_are.Get();
    if (!elements || !m_levelTree.Get() || !m_areaTree.Get())
        return;
    SetMaxProgress(elements->GetLastIndex());
    SetProgressText("Hledání překryvů ...");
    // One search object serves all faces; only its point and output change between runs.
    kernel::ElementPtr<TFindRectEntityInQTreeByXY> search = kernel::MakeElement<TFindRectEntityInQTreeByXY>();
    search->SetNoProgress(true);
    search->SetInput(m_areaTree.Get());
    search->SetTolerance(0.0);
    for (int i = 0; i < elements->ElementsCount(); ++i)
    {
        SetProgress(i);
        kernel::PumpMessages();
        auto* element = dynamic_cast<TGeometryElement*>(elements->Get(i));
        double x1, y1, x2, y2;
        if (!element || !element->GetGeometry() || !cadastral_reports::ExtentOf(element, x1, y1, x2, y2))
            continue;
        // The faces are gathered for the element's bounding rectangle, so some may lie outside the
        // element itself; the hit test below drops them.
        cadastral_reports::Faces faces = cadastral_reports::FacesAround(*m_levelTree.Get(), x1, y1, x2, y2);
        for (TAreaElement* face : faces.faces)
        {
            const double x = face->GetRefX();
            const double y = face->GetRefY();
            if (!element->IsHitByXY(x, y, 0.0))
                continue;
            // Clearing the output keeps the hit of the previous face from being taken for this one
            // when nothing is found.
            search->SetOutput(nullptr);
            search->SetX(x);
            search->SetY(y);
            search->DoIt();
            // The sign is dropped so that a face with a negative area adds to the sum instead of
            // reducing it.
            const double area = std::abs(face->GetArea());
            if (TElement* typology = search->GetOutput())
            {
                // The same area goes into both maps, here and under "?" where no typology was
                // found, so both lists cover the same ground.
                AddTo(m_lt, typology->GetPropertyStringByName("LT"), area);
                AddTo(m_slt, typology->GetPropertyStringByName("SLT"), area);
            }
            else
            {
                AddTo(m_lt, "?", area);
                AddTo(m_slt, "?", area);
            }
        }
    }
}

bool TSoupisTyp::WriteTypologySheet()
{
    SetProgressText("Inicializace Excelu ...");
    persistence::Workbook book;
    // The sheet must exist before ReportSheet is bound to it; resizing the vector later could move
    // it away.
    book.sheets.resize(1);
    book.sheets[0].name = "Typologie";
    ReportSheet sheet(book.sheets[0]);
    // The substitute title is stored in the Caption property itself, so it stays there after the
    // run.
    if (m_caption.empty())
        m_caption = "Bez názvu...";
    sheet.PutText("A", 1, m_caption);
    sheet.Format("A", "A", 1, [](persistence::CellFormat& format) {
        format.fontSize = 12;
        format.bold = true;
    });
    // With three SLT codes the header is in row 2, the codes in 3 to 5 and "SUMA" in 6; the answer
    // is 7, so the LT header goes to row 8.
    std::int32_t row = WriteList(sheet, 2, "SLT", m_slt);
    WriteList(sheet, row + 1, "LT", m_lt); // two rows below the "SUMA" row
    return cadastral_reports::SaveAndOpenWorkbook(book, cadastral_reports::ReportPath(m_fileName, "Typologie.xlsx"));
}
