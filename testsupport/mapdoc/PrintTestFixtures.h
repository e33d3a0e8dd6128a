#pragma once

#include "device/Bitmap.h"
#include "device/TBitmapDevice.h"
#include "device/TPrinter.h"
#include "device/T_Page.h"
#include "graphics/TDrawRectangle.h"
#include "kernel/TElement.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/output/PrintServices.h"
#include "testsupport/TempFolder.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace fixtures {

/// A bitmap device of A4 paper: 210 × 297 pixels at 1000 pixels per metre (0.21 × 0.297 m).
struct A4Paper
{
    A4Paper() : bitmap(210, 297)
    {
        device->SetBitmap(&bitmap);
        device->GetPage()->SetResolution(1000.0, 1000.0);
    }
    device::Bitmap bitmap; ///< declared first: the device lets go of it before it goes
    kernel::ElementPtr<TBitmapDevice> device = kernel::MakeElement<TBitmapDevice>();
};

/// A desktop from (0, 0) to (width, height) sheet units.
inline TDesktop* NewDesktop(double width, double height)
{
    auto* desktop = kernel::NewElement<TDesktop>();
    desktop->SetByDoubleRect({0, 0, width, height});
    return desktop;
}

/**
 * For one scope: the Qt application, a printer object of the test's own as the package's Printer() printing A4
 * without margins, and a temporary folder for the files printed to. The previous printer comes back at the end.
 */
class ScopedA4Printer
{
public:
    ScopedA4Printer()
    {
        testsupport::SharedGuiApplication();
        auto printer = std::make_unique<TPrinter>();
        QPrinter& qt = printer->GetQPrinter();
        qt.setPageSize(QPageSize(QPageSize::A4));
        qt.setPageOrientation(QPageLayout::Portrait);
        qt.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        m_printer = printer.get();
        m_previous = SetPrinter(std::move(printer));
    }
    ~ScopedA4Printer() { SetPrinter(std::move(m_previous)); }
    ScopedA4Printer(const ScopedA4Printer&) = delete;
    ScopedA4Printer& operator=(const ScopedA4Printer&) = delete;

    TPrinter* operator->() { return m_printer; }
    std::string File(const std::string& name) const
    {
        return m_folder.filePath(QString::fromStdString(name)).toStdString();
    }

private:
    QTemporaryDir m_folder;
    TPrinter* m_printer;
    std::unique_ptr<TPrinter> m_previous;
};

/// For one scope: the options file in a temporary folder and a help jump that records its topics.
class ScopedPrintServices
{
public:
    ScopedPrintServices()
    {
        const std::string file = m_folder / "quorda.INI";
        m_previous = mapdoc::InstallPrintServices({[file] { return file; }, [file] { return file; },
                                                   [this](const std::string& topic) {
                                                       topics.push_back(topic);
                                                       return true;
                                                   }});
        optionsFile = file;
    }
    ~ScopedPrintServices() { mapdoc::InstallPrintServices(std::move(m_previous)); }
    ScopedPrintServices(const ScopedPrintServices&) = delete;
    ScopedPrintServices& operator=(const ScopedPrintServices&) = delete;

    std::string optionsFile;
    std::vector<std::string> topics;

private:
    testsupport::TempFolder m_folder;
    mapdoc::PrintServices m_previous;
};

} // namespace fixtures
