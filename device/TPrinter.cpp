#include "device/TPrinter.h"

#include "device/Canvas.h"
#include "kernel/TextFileLines.h"
#include "platform/AtomicFile.h"
#include "platform/ErrorKind.h"
#include "platform/Exceptions.h"
#include "platform/WriteFailure.h"

#include <QCoreApplication>
#include <QFile>
#include <QPaintDevice>
#include <QPrinterInfo>

#include <algorithm>
#include <filesystem>
#include <sys/statvfs.h>

namespace {

// The printer's error texts, as the user reads them.
const char* const kPrinting = "Tisk již probíhá.";
const char* const kNotPrinting = "Tiskárna právě netiskne.";
const char* const kNoDefaultPrinter = "Není vybrána žádná výchozí tiskárna.";
const char* const kInvalidPrinter = "Vybraná tiskárna není platná.";
const char* const kPrinterIndexError = "Tiskárna tohoto čísla není.";

std::vector<std::string> InstalledPrinters()
{
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(name.toStdString());
    return names;
}

// The canvas opens its painter at the first drawing call; a ring of a single point is such a call that paints
// nothing. So the job, and its first page, start here, as the platform's StartDoc and StartPage do, and a job
// that cannot start (a file that cannot be written) shows here instead of silently at the first line drawn.
bool OpenPainting(device::Canvas& canvas)
{
    const TPoint point{0, 0};
    const std::int32_t count = 1;
    return canvas.PolyPolygon(&point, &count, 1);
}

/// Whether the file ends with a PDF end-of-file mark (followed by a line end at most).
bool EndsWithPdfEnd(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() < 5)
        return false;
    file.seek(std::max<qint64>(0, file.size() - 16));
    return file.readAll().trimmed().endsWith("%%EOF");
}

bool DiskFull(const std::string& path)
{
    struct statvfs disk = {};
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return ::statvfs(folder.empty() ? "." : folder.c_str(), &disk) == 0 && disk.f_bavail == 0;
}

} // namespace

namespace device {

/**
 * The printer's page as a surface that cannot be painted: the canvas of the printer object measures through it
 * outside a job (page size, logical pixels per inch), while drawing there goes nowhere, as on the platform's
 * printer outside a job. It reads the printer's figures each time, so a change of paper shows at once.
 */
class PrinterMetrics : public QPaintDevice
{
public:
    explicit PrinterMetrics(const QPrinter& printer) : m_printer(printer) {}
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric)
        {
        case PdmWidth:
            return m_printer.width();
        case PdmHeight:
            return m_printer.height();
        case PdmWidthMM:
            return m_printer.widthMM();
        case PdmHeightMM:
            return m_printer.heightMM();
        case PdmNumColors:
            return m_printer.colorCount();
        case PdmDepth:
            return m_printer.depth();
        case PdmDpiX:
            return m_printer.logicalDpiX();
        case PdmDpiY:
            return m_printer.logicalDpiY();
        case PdmPhysicalDpiX:
            return m_printer.physicalDpiX();
        case PdmPhysicalDpiY:
            return m_printer.physicalDpiY();
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    const QPrinter& m_printer;
};

} // namespace device

// --- TPrinter ---

TPrinter::TPrinter() : m_canvas(std::make_unique<device::Canvas>())
{
}

TPrinter::~TPrinter()
{
    if (m_printing)
        EndDoc();
    else
        EndJob();
}

QPrinter& TPrinter::GetQPrinter()
{
    if (!m_printer)
    {
        // Qt's printer without the application object is unusable (it cannot reach the print support).
        if (!QCoreApplication::instance())
            throw EPrinter(kInvalidPrinter);
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_metrics = std::make_unique<device::PrinterMetrics>(*m_printer);
        m_canvas->SetSurface(m_metrics.get());
    }
    return *m_printer;
}

device::Canvas* TPrinter::GetCanvas()
{
    GetQPrinter();
    return m_canvas.get();
}

QPaintDevice* TPrinter::GetHandle()
{
    return &GetQPrinter();
}

void TPrinter::RequireNotPrinting() const
{
    if (m_printing)
        throw EPrinter(kPrinting);
}

void TPrinter::RequirePrinting() const
{
    if (!m_printing)
        throw EPrinter(kNotPrinting);
}

// --- Orientation and selection ---

TPrinterOrientation TPrinter::GetOrientation()
{
    return GetQPrinter().pageLayout().orientation() == QPageLayout::Landscape ? TPrinterOrientation::poLandscape
                                                                              : TPrinterOrientation::poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation orientation)
{
    RequireNotPrinting();
    GetQPrinter().setPageOrientation(orientation == TPrinterOrientation::poLandscape ? QPageLayout::Landscape
                                                                                     : QPageLayout::Portrait);
}

std::vector<std::string> TPrinter::GetPrinters() const
{
    return InstalledPrinters();
}

std::int32_t TPrinter::GetPrinterIndex()
{
    QPrinter& printer = GetQPrinter();
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return -1;
    const std::vector<std::string> names = InstalledPrinters();
    const auto found = std::find(names.begin(), names.end(), printer.printerName().toStdString());
    return found == names.end() ? -1 : static_cast<std::int32_t>(found - names.begin());
}

void TPrinter::SetPrinterIndex(std::int32_t index)
{
    RequireNotPrinting();
    QPrinter& printer = GetQPrinter();
    if (index == -1)
    {
        const QString name = QPrinterInfo::defaultPrinterName();
        if (name.isEmpty())
            throw EPrinter(kNoDefaultPrinter);
        printer.setPrinterName(name);
        return;
    }
    const std::vector<std::string> names = InstalledPrinters();
    if (index < 0 || index >= static_cast<std::int32_t>(names.size()))
        throw EPrinter(kPrinterIndexError);
    printer.setPrinterName(QString::fromStdString(names[static_cast<std::size_t>(index)]));
}

void TPrinter::GetPrinter(std::string& device, std::string& driver, std::string& port, device::DeviceMode& mode)
{
    QPrinter& printer = GetQPrinter();
    device = printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName().toStdString() : std::string();
    driver.clear();
    port.clear();
    mode.pageLayout = printer.pageLayout();
    mode.resolution = printer.resolution();
    mode.copyCount = printer.copyCount();
    mode.colorMode = printer.colorMode();
    mode.duplex = printer.duplex();
}

void TPrinter::SetPrinter(const std::string& device, const std::string&, const std::string&,
                          const device::DeviceMode& mode)
{
    RequireNotPrinting();
    QPrinter& printer = GetQPrinter();
    if (!device.empty())
    {
        const std::vector<std::string> names = InstalledPrinters();
        if (std::find(names.begin(), names.end(), device) == names.end())
            throw EPrinter(kInvalidPrinter);
    }
    printer.setPrinterName(QString::fromStdString(device));
    if (mode.pageLayout.isValid())
        printer.setPageLayout(mode.pageLayout);
    if (mode.resolution > 0)
        printer.setResolution(mode.resolution);
    printer.setCopyCount(std::max(mode.copyCount, 1));
    printer.setColorMode(mode.colorMode);
    printer.setDuplex(mode.duplex);
}

// --- Jobs ---

bool TPrinter::IsJobRunning() const
{
    return m_printer && m_canvas->GetSurface() == m_printer.get();
}

bool TPrinter::StartJob(const std::string& documentName, const std::string& outputFile)
{
    QPrinter& printer = GetQPrinter();
    if (IsJobRunning())
        return false;
    printer.setDocName(QString::fromStdString(documentName));
    // A file the user chose in the print dialog (printing to a PDF file) takes the job when the program names
    // none: printing to a file needs no printer.
    const bool fileFromDialog = outputFile.empty() && printer.outputFormat() == QPrinter::PdfFormat &&
                                !printer.outputFileName().isEmpty();
    // A name ending in ".pdf" switches Qt's printer to PDF and an empty one back to the printer; any other name
    // keeps the printer, whose engine then writes its PDF data to the file.
    if (!fileFromDialog)
        printer.setOutputFileName(QString::fromStdString(outputFile));
    if (outputFile.empty() && !fileFromDialog && printer.outputFormat() != QPrinter::NativeFormat)
        return false; // no printer to print on
    const std::string target = fileFromDialog ? printer.outputFileName().toStdString() : outputFile;
    // The job writes a temporary file beside the target, which replaces it whole only when the job has ended
    // well: a kill, a full disk or an aborted job leaves the previous file as it was, never a short one. The
    // temporary's name does not end in ".pdf", which keeps the format the target's name chose.
    if (!target.empty())
    {
        const std::filesystem::path path(target);
        // What jobs killed before left in this folder goes now, whatever file they printed: the folder is the
        // user's, and a print may be the only writer that ever comes there again.
        platform::RemoveStaleTemporaries(path.has_parent_path() ? path.parent_path().string() : std::string("."));
    }
    const std::string staged = target.empty() ? std::string() : platform::TemporaryNameFor(target);
    if (!staged.empty())
        printer.setOutputFileName(QString::fromStdString(staged));
    m_canvas->SetSurface(&printer);
    if (!OpenPainting(*m_canvas))
    {
        m_canvas->SetSurface(m_metrics.get());
        if (!staged.empty())
        {
            printer.setOutputFileName(QString::fromStdString(target));
            QFile::remove(QString::fromStdString(staged));
        }
        return false;
    }
    m_jobFile = target;
    m_jobTemporary = staged;
    return true;
}

std::error_code TPrinter::EndJob()
{
    if (!IsJobRunning())
        return {};
    m_canvas->SetSurface(m_metrics.get()); // ending the painting ends the job
    const std::string target = std::move(m_jobFile);
    const std::string staged = std::move(m_jobTemporary);
    m_jobFile.clear();
    m_jobTemporary.clear();
    if (staged.empty())
        return {};
    // The next job to a file the print dialog chose writes that file again.
    GetQPrinter().setOutputFileName(QString::fromStdString(target));
    // Qt's PDF writer does not say when its file fell short; a whole one ends with its end-of-file mark.
    if (!EndsWithPdfEnd(staged))
    {
        // Asked before the short file goes: its removal gives back the room it filled.
        const bool full = DiskFull(staged);
        QFile::remove(QString::fromStdString(staged));
        return full ? std::make_error_code(std::errc::no_space_on_device) : std::make_error_code(std::errc::io_error);
    }
    return platform::CommitTemporary(staged, target);
}

void TPrinter::BeginDoc()
{
    RequireNotPrinting();
    QPrinter& printer = GetQPrinter();
    if (IsJobRunning())
        throw EPrinter(kPrinting);
    if (!StartJob(m_title, m_outputFile))
    {
        if (!m_outputFile.empty())
            throw EFCreateError("Nelze vytvořit soubor " + m_outputFile);
        throw EPrinter(printer.outputFormat() == QPrinter::NativeFormat ? kInvalidPrinter : kNoDefaultPrinter);
    }
    m_printing = true;
    m_aborted = false;
    m_pageNumber = 1;
}

void TPrinter::NewPage()
{
    RequirePrinting();
    GetQPrinter().newPage();
    ++m_pageNumber;
}

void TPrinter::EndDoc()
{
    RequirePrinting();
    const std::string file = m_jobFile;
    const std::error_code error = EndJob();
    m_printing = false;
    m_aborted = false;
    if (error)
        throw platform::Named<EFCreateError>(
            platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed), file,
            "Soubor " + file + " nelze zapsat: " + platform::WriteFailureText(error) + ".");
}

void TPrinter::Abort()
{
    RequirePrinting();
    const std::string file = m_jobFile;
    const std::string staged = m_jobTemporary;
    // Qt's PDF engines cannot abort: the job ends and what it wrote is removed; a file it was to replace stays.
    GetQPrinter().abort();
    m_jobTemporary.clear(); // written by the job, never to replace the file
    EndJob();
    if (!file.empty())
        GetQPrinter().setOutputFileName(QString::fromStdString(file));
    if (!staged.empty())
        QFile::remove(QString::fromStdString(staged));
    m_printing = false;
    m_aborted = true;
}

// --- The package's printer ---

namespace {

std::unique_ptr<TPrinter>& PackagePrinter()
{
    static std::unique_ptr<TPrinter> printer;
    return printer;
}

} // namespace

TPrinter* Printer()
{
    std::unique_ptr<TPrinter>& printer = PackagePrinter();
    if (!printer)
        printer = std::make_unique<TPrinter>();
    return printer.get();
}

std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> printer)
{
    std::unique_ptr<TPrinter> previous = std::move(PackagePrinter());
    PackagePrinter() = std::move(printer);
    return previous;
}

void GetPrintersPrinter(std::string& device, std::string& driver, std::string& port, device::DeviceMode& mode)
{
    device::PlatformPrinter().GetPrinter(device, driver, port, mode);
}

void SetPrinterByPrinters()
{
    std::string device;
    std::string driver;
    std::string port;
    device::DeviceMode mode;
    GetPrintersPrinter(device, driver, port, mode);
    Printer()->SetPrinter(device, driver, port, mode);
}

namespace device {

TPrinter& PlatformPrinter()
{
    static TPrinter printer;
    return printer;
}

} // namespace device
