#pragma once

#include "device/TCanvasDevice.h"
#include "device/TPrinter.h"

#include <cstdint>
#include <string>

namespace device {

/// Chooses the print device's constructor for a job that its caller runs.
struct ExternalPrintJob
{
};
inline constexpr ExternalPrintJob kExternalPrintJob{};

} // namespace device

/**
 * The canvas device on the package's printer (Printer()): printing draws the model through the same renderers as
 * the screen, on the printer's canvas, whose page is the printable area at the printer's resolution.
 *
 * Created by class (Create()) it runs a job of its own: the job "Mevra" begins at once (to the printer's
 * OutputFile when that is set) and ends when the device is freed, unless it was aborted meanwhile. Created for an
 * external job (Create(device::kExternalPrintJob)) it begins and ends nothing: the caller runs the job on the
 * printer and frees the device as it likes. Either way the page is white. The printer is the one that was the
 * package's when the device was made; it must outlive the device.
 *
 * ThickLines (clear in a new device): line segments whose pen colour is neither black nor white are printed as
 * filled bands of the pen's width, cut square at their end points, so that wide coloured lines print solid and
 * exactly as wide as the pen.
 *
 * Bitmaps, JPEG and GIF pictures print their source rectangle (all 0: the whole picture) stretched into the target;
 * JPEG and GIF pictures go through a temporary bitmap first, so transparent parts print white. A picture of any
 * other kind is stretched whole by the canvas.
 *
 * The device keeps its own pen position, which MoveToDevice and LineToDevice move too; Reset and Close do nothing
 * (a printed page is never cleared).
 */
class TPrintDevice : public TCanvasDevice
{
public:
    QUORDA_ELEMENT_CLASS(TPrintDevice)

    /// Names the device "PRINTER", sets the printer's Title to "Mevra" and begins the job (the printer's errors
    /// reach the caller, and the device is then not made).
    void Create() override;

    // --- Virtual slot added by the print device ---
    /// Names the device "extPRINTER"; no job is begun.
    virtual void Create(device::ExternalPrintJob);

    /// Ends the job when the device owns it and the printer still prints; ends a job begun by BeginDocToFile.
    void Destroy() override;

    TPrinter* GetPrinter() const { return m_printer; }
    bool GetThickLines() const { return m_thickLines; }
    void SetThickLines(bool thickLines) { m_thickLines = thickLines; }
    bool GetExternalPrint() const { return m_externalPrint; }
    void SetExternalPrint(bool externalPrint) { m_externalPrint = externalPrint; }
    TPrinterOrientation GetOrientation() const;

    /**
     * Starts a job to `fileName` directly on the printer's device context, outside the printer object's state:
     * its document name is the first 31 characters of the printer's Title, and the printer's Printing and
     * PageNumber do not change (so its EndDoc cannot end this job). The device ends the job when it is freed.
     * Nothing happens when the job cannot start (a job runs already, the file cannot be written).
     */
    void BeginDocToFile(const std::string& fileName);

    /// The printer's Title: the name of the next job.
    void SetCaption(const std::string& caption) override;
    void Reset() override;
    void Close() override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void MoveToDevice(std::int32_t x, std::int32_t y) override;
    void LineToDevice(std::int32_t x, std::int32_t y) override;
    /// Segment by segment as MoveToDevice and LineToDevice, so each prints as a band of the pen's width.
    void SegmentsDevice(const TPoint* ends, std::size_t count) override { TDevice::SegmentsDevice(ends, count); }
    void StretchDraw(double x, double y, double w, double h, std::int32_t sx, std::int32_t sy, std::int32_t sw,
                     std::int32_t sh, const device::Graphic* graphic) override;
    void StretchDrawDevice(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t sx,
                           std::int32_t sy, std::int32_t sw, std::int32_t sh, const device::Graphic* graphic) override;

private:
    void UsePrinter();
    /// A segment in page pixels: by the thick-line rule while ThickLines is set, else as a canvas line.
    void Segment(const TPoint& from, const TPoint& to);
    /// The thick-line rule: black and white as canvas lines, other colours as bands of the pen's width.
    void ThickSegment(const TPoint& from, const TPoint& to);
    void StretchPicture(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t sx,
                        std::int32_t sy, std::int32_t sw, std::int32_t sh, const device::Graphic* graphic);

    TPrinter* m_printer = nullptr; ///< not owned
    bool m_thickLines = false;
    bool m_externalPrint = false;
    bool m_fileJob = false; ///< a job begun by BeginDocToFile runs
    TPoint m_penPos;
};
