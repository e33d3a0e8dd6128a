/*
 * Swaps in a fresh printer object for one scope: the constructor keeps the one SetPrinter hands
 * back, and the destructor reinstalls it.
 */
#include "PrintFixtures.h"

#include "CanvasFixtures.h"

namespace fixtures {

ScopedPrinter::ScopedPrinter()
{
    EnsureGuiApplication();
    auto printer = std::make_unique<TPrinter>();
    // The plain pointer is taken before ownership moves to SetPrinter.
    m_printer = printer.get();
    m_previous = SetPrinter(std::move(printer));
}

ScopedPrinter::~ScopedPrinter()
{
    SetPrinter(std::move(m_previous));
}

std::string ScopedPrinter::File(const std::string& name) const
{
    return m_folder.filePath(QString::fromStdString(name)).toStdString();
}

} // namespace fixtures
