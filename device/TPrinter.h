#pragma once

#include "platform/Exception.h"

#include <QPageLayout>
#include <QPrinter>

#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

class QPaintDevice;

namespace device {
class Canvas;
class PrinterMetrics;

/** What the platform's device-mode record of a printer carries: the paper and how it is printed on. */
struct DeviceMode
{
    QPageLayout pageLayout;
    std::int32_t resolution = 0; ///< dots per inch; 0 keeps the printer's
    std::int32_t copyCount = 1;
    QPrinter::ColorMode colorMode = QPrinter::Color;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
};

} // namespace device

/** The platform's printer errors: no printer, a job already running, no job running, a bad printer index. */
class EPrinter : public platform::Exception
{
public:
    using platform::Exception::Exception;
};

enum class TPrinterOrientation
{
    poPortrait,
    poLandscape,
};

/**
 * The printer object on Qt's QPrinter: the system's printers (through Qt's print support, CUPS on Linux) and
 * print to file. With OutputFile set, the next job is written to that file instead of the printer, as PDF (what
 * the printer would be sent); a system without printers can still print to a file.
 *
 * The canvas is the printer's for the object's whole life. Outside a job it measures the printer's page (size of
 * the printable area, logical pixels per inch) and draws nothing; during a job it paints the page. The job is the
 * canvas's painting: BeginDoc starts it and with it page 1, NewPage adds a page, EndDoc ends it (the file is then
 * complete or the job goes to the spooler), Abort discards it. Nobody else ends the canvas's painting (Release)
 * while a job runs: that would end the job.
 *
 * The job's document name is Title. Settings that Qt keeps (paper, margins, resolution, copies) are reached
 * through GetQPrinter, which the printer setup dialog edits; the Qt application object must exist before the
 * first use. Errors of the printer raise EPrinter; a file that cannot be written raises EFCreateError.
 */
class TPrinter
{
public:
    TPrinter();
    /// Ends a running job (EndDoc).
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // --- The platform's printer ---
    device::Canvas* GetCanvas();
    /// The printer's device context: the paint device the canvas paints on during a job.
    QPaintDevice* GetHandle();
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }
    bool GetPrinting() const { return m_printing; }
    bool GetAborted() const { return m_aborted; }
    std::int32_t GetPageNumber() const { return m_pageNumber; }
    TPrinterOrientation GetOrientation();
    /// EPrinter while printing.
    void SetOrientation(TPrinterOrientation orientation);
    /// The installed printers' names.
    std::vector<std::string> GetPrinters() const;
    /// The selected printer's index in GetPrinters; −1 when none is selected.
    std::int32_t GetPrinterIndex();
    /// −1 selects the default printer. EPrinter for an index outside the list, without a default printer, or
    /// while printing.
    void SetPrinterIndex(std::int32_t index);
    /// The selected printer (device = its name; Linux printers have no driver or port names: both empty) and its
    /// settings.
    void GetPrinter(std::string& device, std::string& driver, std::string& port, device::DeviceMode& mode);
    /// Selects the printer named `device` (an empty name selects none: print to file only) with those settings.
    /// EPrinter for a printer that is not installed, or while printing.
    void SetPrinter(const std::string& device, const std::string& driver, const std::string& port,
                    const device::DeviceMode& mode);
    /// Starts the job under Title, to OutputFile when it is set, and its first page; Printing, page 1.
    void BeginDoc();
    void NewPage();
    void EndDoc();
    /// Discards the job: a file being written is removed. Qt cannot take back a job of a system printer whose
    /// engine cannot abort; that job ends with what was drawn.
    void Abort();

    // --- The added field ---
    const std::string& GetOutputFile() const { return m_outputFile; }
    /// The file the next job is written to; empty: the printer. Kept between jobs.
    void SetOutputFile(const std::string& outputFile) { m_outputFile = outputFile; }

    // --- Below the printer object's state ---
    /// Qt's printer: paper, margins, resolution and the other settings of the printer setup dialog.
    QPrinter& GetQPrinter();
    /**
     * Starts a job on the device context directly, under `documentName`, to `outputFile` (empty: the printer),
     * and its first page; Printing and PageNumber do not change. False when it cannot start (a job runs already,
     * no printer, a file that cannot be written).
     */
    bool StartJob(const std::string& documentName, const std::string& outputFile);
    /// Whether a job runs on the device context (begun by BeginDoc or StartJob).
    bool IsJobRunning() const;
    /// Ends the job on the device context; nothing without one. A job to a file replaces the file only now, whole:
    /// the system's reason when it could not (the previous file then stays as it was).
    std::error_code EndJob();

private:
    void RequireNotPrinting() const;
    void RequirePrinting() const;

    std::unique_ptr<QPrinter> m_printer;               ///< made on first use: Qt needs its application object first
    std::unique_ptr<device::PrinterMetrics> m_metrics; ///< the canvas's surface outside a job
    std::unique_ptr<device::Canvas> m_canvas;          ///< declared last: it ends painting before the rest goes
    std::string m_title;
    std::string m_outputFile;
    std::string m_jobFile;      ///< the file the running job is for, empty for a printer
    std::string m_jobTemporary; ///< where the running job writes it until it ends
    std::int32_t m_pageNumber = 0;
    bool m_printing = false;
    bool m_aborted = false;
};

/// The Device package's printer object, made on first use and freed with the program.
TPrinter* Printer();
/// Puts `printer` in its place (null: a new one is made on next use) and gives the previous one to the caller.
std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> printer);
/// The printer selected in the platform's own printer object (what the printer setup dialog chose).
void GetPrintersPrinter(std::string& device, std::string& driver, std::string& port, device::DeviceMode& mode);
/// Selects in the package's printer object the printer the platform's own printer object has selected.
void SetPrinterByPrinters();

namespace device {

/// The platform's own printer object, which the printer setup dialog edits; distinct from the package's Printer.
TPrinter& PlatformPrinter();

} // namespace device
