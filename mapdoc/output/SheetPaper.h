#pragma once

#include <QPageLayout>

#include <string>

class TDesktop;
class TElement;
class TPrinter;

namespace mapdoc {

/// The paper of a sheet `width` × `height` metres: the sheet's own size without margins, in landscape when the
/// sheet is wider than high (so that a standard size keeps its name). Invalid for a sheet without area.
QPageLayout SheetPageLayout(double width, double height);

/// The sheet a print of `content` lays out on paper: a desktop among its children, else the first page of a
/// multi-page desktop among them; null when it has neither.
TDesktop* PrintedSheet(TElement* content);

/// The name a print of `content` goes by (the PDF's title, the file the system's print dialog offers): the printed
/// sheet's name, else the program's.
std::string PrintTitle(TElement* content);

/**
 * For one print: the printer's paper is the sheet's, so that the sheet fills one page exactly instead of being
 * laid out over the printer's pages; the paper the printer had comes back when the scope ends. A sheet without
 * area leaves the paper as it is.
 */
class SheetPaper
{
public:
    SheetPaper(TPrinter& printer, double width, double height);
    ~SheetPaper();
    SheetPaper(const SheetPaper&) = delete;
    SheetPaper& operator=(const SheetPaper&) = delete;

private:
    TPrinter& m_printer;
    QPageLayout m_saved;
    bool m_changed = false;
};

} // namespace mapdoc
