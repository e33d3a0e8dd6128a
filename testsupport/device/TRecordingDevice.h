#pragma once

#include "device/TDevice.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

/**
 * A drawing device for tests that logs every call made on it, queries included, as the operation's name and its
 * arguments in text ("LineTo(10, 20.5)"; texts in double quotes; an entity as its class and the model points of
 * its T2DCoordinate children; a picture as its size). Each entry also keeps the pen, brush and font as they stood
 * at the call, so a test can see in which colour something was drawn even when the caller changed the pen in place
 * through GetPen.
 *
 * It behaves like a simple canvas device: it owns a pen, a brush and a font (GetPen etc. answer them, Set... copy
 * into them), SetupPage reads the page from a surface of a given size and resolution (1000 × 800 pixels at 96
 * logical pixels per inch unless told otherwise) and re-derives the projection, SetPixel and GetPixel keep colours
 * by page pixel, WriteText and WriteLnText build a listing, and texts measure a fixed number of pixels a character.
 * Nothing is drawn. FailOn makes an operation raise after it is logged.
 */
class TRecordingDevice : public TDevice
{
public:
    QUORDA_ELEMENT_CLASS(TRecordingDevice)

    struct Call
    {
        std::string operation;
        std::string arguments;
        graphics::Pen pen;
        graphics::Brush brush;
        graphics::Font font;

        /// "Operation(arguments)".
        std::string Text() const { return operation + "(" + arguments + ")"; }
    };

    // --- The log ---
    const std::vector<Call>& Calls() const { return m_calls; }
    /// Every call as Text().
    std::vector<std::string> Lines() const;
    /// The calls of one operation as Text(), in order.
    std::vector<std::string> LinesOf(const std::string& operation) const;
    /// The calls that draw or clear (queries, pen, brush and font changes left out), as Text().
    std::vector<std::string> Drawing() const;
    void ClearLog() { m_calls.clear(); }

    // --- Behaviour ---
    /// The surface that SetupPage reads.
    void SetSurface(std::int32_t width, std::int32_t height, double pixelsPerInch = 96.0);
    /// What texts measure: `charWidth` pixels a character (UTF-8 code point), `lineHeight` pixels a non-empty text.
    void SetTextMetrics(std::int32_t charWidth, std::int32_t lineHeight);
    /// From now on every call of `operation` raises platform::Exception(message) after it is logged.
    void FailOn(const std::string& operation, const std::string& message);
    /// What WriteText and WriteLnText wrote (lines end in "\n").
    const std::string& Listing() const { return m_listing; }
    const std::string& GetCaption() const { return m_caption; }
    double GetTextOrientation() const { return m_textOrientation; }
    bool InTransparency() const { return m_transparency >= 0; }

    // --- The device's operations ---
    graphics::Brush* GetBrush() override;
    graphics::Font* GetFont() override;
    graphics::Pen* GetPen() override;
    graphics::Color GetPixel(double x, double y) override;
    std::intptr_t GetHandle() override;
    void SetBrush(const graphics::Brush& brush) override;
    void SetFont(const graphics::Font& font) override;
    void SetPen(const graphics::Pen& pen) override;
    void SetPenWidth(double width) override;
    void SetPixel(double x, double y, graphics::Color color) override;
    void SetVisible(bool visible) override;
    void SetCaption(const std::string& caption) override;
    graphics::Color GetTextColor() override;
    void SetTextColor(graphics::Color color) override;
    void Clear() override;
    void TransparencyBegin(std::int32_t percent) override;
    void TransparencyEnd() override;
    void FillRect(const TDoubleRect& rect) override;
    void FrameRect(const TDoubleRect& rect) override;
    void WriteText(const std::string& text) override;
    void WriteLnText(const std::string& text) override;
    void SetTextOrientation(double degrees) override;
    void LineTo(double x, double y) override;
    void MoveTo(double x, double y) override;
    void LineToDevice(std::int32_t x, std::int32_t y) override;
    void MoveToDevice(std::int32_t x, std::int32_t y) override;
    void PrepareForPolyPolygon(TEntity* entity, std::vector<TPoint>& points,
                               std::vector<std::int32_t>& counts) override;
    void Polyline(TEntity* entity) override;
    void Polygon(TEntity* entity) override;
    void PolyPolygon(TEntity* entity) override;
    void Rectangle(double x1, double y1, double x2, double y2) override;
    void TextOut(double x, double y, const std::string& text) override;
    void TextOutDevice(std::int32_t x, std::int32_t y, const std::string& text) override;
    std::int32_t TextHeight(const std::string& text) override;
    std::int32_t TextWidth(const std::string& text) override;
    double TextModelHeight(const std::string& text) override;
    double TextModelWidth(const std::string& text) override;
    void Draw(double x, double y, const device::Graphic* graphic) override;
    void StretchDraw(double x, double y, double w, double h, std::int32_t sx, std::int32_t sy, std::int32_t sw,
                     std::int32_t sh, const device::Graphic* graphic) override;
    void DrawDevice(std::int32_t x, std::int32_t y, const device::Graphic* graphic) override;
    void StretchDrawDevice(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t sx,
                           std::int32_t sy, std::int32_t sw, std::int32_t sh, const device::Graphic* graphic) override;
    void Reset() override;
    void Close() override;
    void Adjust() override;
    void SetupPage(TElement* source) override;

private:
    void Record(const char* operation, std::string arguments = {});
    std::int32_t MeasureWidth(const std::string& text) const;
    std::int32_t MeasureHeight(const std::string& text) const;

    std::vector<Call> m_calls;
    std::map<std::string, std::string> m_failures;
    graphics::Pen m_pen;
    graphics::Brush m_brush;
    graphics::Font m_font;
    std::map<std::pair<std::int32_t, std::int32_t>, graphics::Color> m_pixels;
    std::string m_listing;
    std::string m_caption;
    double m_textOrientation = 0.0;
    std::int32_t m_transparency = -1;
    std::int32_t m_surfaceWidth = 1000;
    std::int32_t m_surfaceHeight = 800;
    double m_pixelsPerInch = 96.0;
    std::int32_t m_charWidth = 6;
    std::int32_t m_lineHeight = 13;
    bool m_quiet = false; ///< set while the base class runs an operation, whose own queries are not the caller's
};
