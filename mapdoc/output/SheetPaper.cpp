/*
 * Finds the sheet that a print lays out, names the print after it, and gives the printer paper of
 * the sheet's size for as long as a SheetPaper object lives.
 */
#include "mapdoc/output/SheetPaper.h"

#include "device/TPrinter.h"
#include "kernel/TEntity.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/interprets/TMultiPageDesktop.h"
#include "platform/Application.h"
#include "platform/Services.h"

#include <QMarginsF>
#include <QPageSize>
#include <QSizeF>

#include <algorithm>

namespace mapdoc {

QPageLayout SheetPageLayout(double width, double height)
{
    // The negated comparisons refuse NaN along with zero and negative sizes.
    if (!(width > 0) || !(height > 0))
        return {};
    const double shortSide = std::min(width, height) * 1000.0;
    const double longSide = std::max(width, height) * 1000.0;
    // The size is given upright and the orientation turns it: a sheet 0.42 metres wide and 0.297
    // high becomes 297 × 420 millimetres in landscape. A square sheet stays portrait.
    const QPageSize size(QSizeF(shortSide, longSide), QPageSize::Millimeter);
    return QPageLayout(size, width > height ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

TDesktop* PrintedSheet(TElement* content)
{
    auto* entity = dynamic_cast<TEntity*>(content);
    if (!entity)
        return nullptr;
    if (auto* desktop = dynamic_cast<TDesktop*>(entity->FindElementClass(TDesktop::StaticClass())))
        return desktop;
    if (auto* pages = dynamic_cast<TMultiPageDesktop*>(entity->FindElementClass(TMultiPageDesktop::StaticClass())))
        return pages->Page(1);
    return nullptr;
}

std::string PrintTitle(TElement* content)
{
    if (const TDesktop* sheet = PrintedSheet(content); sheet && !sheet->GetName().empty())
        return sheet->GetName();
    return platform::App().GetTitle();
}

SheetPaper::SheetPaper(TPrinter& printer, double width, double height) : m_printer(printer)
{
    const QPageLayout layout = SheetPageLayout(width, height);
    if (!layout.isValid())
        return;
    QPrinter& qt = m_printer.GetQPrinter();
    // The old paper is saved before the change. When Qt refuses the new layout, m_changed stays
    // false and the destructor has nothing to undo.
    m_saved = qt.pageLayout();
    m_changed = qt.setPageLayout(layout);
}

SheetPaper::~SheetPaper()
{
    // The layout is not touched while the printer still has a job running.
    if (m_changed && !m_printer.GetPrinting())
        m_printer.GetQPrinter().setPageLayout(m_saved);
}

} // namespace mapdoc
