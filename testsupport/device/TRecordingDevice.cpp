/*
 * A drawing device that paints nothing and keeps a log of the calls made on it instead. The
 * operations first hand their name and formatted arguments to Record, which stores them with
 * copies of the current pen, brush and font and may raise a prepared failure; after that they
 * update the simulated state. That state covers pixels, tools, caption, listing and transparency,
 * and the getters answer from it. Lines, LinesOf and Drawing turn the log into text for
 * comparison. SetSurface and SetTextMetrics supply the sizes a real surface would have, and
 * SetupPage carries the surface over to the page and projection.
 */
#include "testsupport/device/TRecordingDevice.h"

#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "graphics/TCoordinate.h"
#include "platform/Exception.h"

#include <charconv>
#include <set>

QUORDA_DEFINE_ELEMENT_CLASS(TRecordingDevice, TDevice);

namespace {

// The shortest text that reads back as the same double, with a decimal point whatever the program's separator.
std::string Num(double value)
{
    // The shortest form of a double needs at most 24 characters, so 32 are enough and the result
    // needs no error check. The shortest form may be an exponent: 250 gives "250", but 100000
    // gives "1e+05".
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string Int(std::int64_t value)
{
    return std::to_string(value);
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string Join(std::initializer_list<std::string> parts)
{
    std::string text;
    // The separator depends on the text gathered so far, not on the position, so empty leading
    // parts leave no stray comma.
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

std::string Rect(const TDoubleRect& rect)
{
    return Join({Num(rect.MinX), Num(rect.MinY), Num(rect.MaxX), Num(rect.MaxY)});
}

std::string Picture(const device::Graphic* graphic)
{
    // The log holds just the size of a picture, so two different pictures of equal size give the
    // same text.
    return graphic ? "graphic " + Int(graphic->GetWidth()) + "x" + Int(graphic->GetHeight()) : "nil";
}

// The entity's class and the points of its coordinate children: "TRectEntity [0 0; 10 0]".
std::string Points(const TEntity* entity)
{
    if (!entity)
        return "nil";
    std::string text = entity->ClassName() + " [";
    bool first = true;
    for (int i = 0; i < entity->ElementsCount(); ++i)
    {
        const TElement* child = entity->Get(i);
        // Direct children alone are examined: an entity whose points sit in nested entities prints
        // with empty brackets. The class test is also what makes the static_cast below valid.
        if (!child || !child->Is<T2DCoordinate>())
            continue;
        const auto* point = static_cast<const T2DCoordinate*>(child);
        text += (first ? "" : "; ") + Num(point->GetX()) + " " + Num(point->GetY());
        first = false;
    }
    return text + "]";
}

// The names that Drawing() keeps. They have to match the strings passed to Record letter for
// letter; an operation missing here still appears in Lines() but drops out of Drawing(). State
// changes, queries and measurements are left out, so a test can compare the output without
// depending on how the tools were set up.
const std::set<std::string>& DrawingOperations()
{
    static const std::set<std::string> operations = {
        "Clear",        "FillRect",    "FrameRect",  "SetPixel",          "LineTo",    "MoveTo",     "LineToDevice",
        "MoveToDevice", "Polyline",    "Polygon",    "PolyPolygon",       "Rectangle", "TextOut",    "TextOutDevice",
        "Draw",         "StretchDraw", "DrawDevice", "StretchDrawDevice", "WriteText", "WriteLnText"};
    return operations;
}

} // namespace

// --- The log ---

void TRecordingDevice::Record(const char* operation, std::string arguments)
{
    // While quiet, a call is neither logged nor able to trigger a failure set by FailOn.
    if (m_quiet)
        return;
    // The tools are copied, so later changes to them do not alter calls already logged. As the
    // setters record before they assign, the entry of a SetPen call holds the previous pen and the
    // new one first shows in the next entry.
    m_calls.push_back({operation, std::move(arguments), m_pen, m_brush, m_font});
    // The throw comes after the entry is stored, so the log ends with the call that failed, and
    // before the caller changes its state, so a failed SetBrush leaves the old brush in place.
    if (const auto failure = m_failures.find(operation); failure != m_failures.end())
        throw platform::Exception(failure->second);
}

std::vector<std::string> TRecordingDevice::Lines() const
{
    std::vector<std::string> lines;
    for (const Call& call : m_calls)
        lines.push_back(call.Text());
    return lines;
}

std::vector<std::string> TRecordingDevice::LinesOf(const std::string& operation) const
{
    std::vector<std::string> lines;
    for (const Call& call : m_calls)
        if (call.operation == operation)
            lines.push_back(call.Text());
    return lines;
}

std::vector<std::string> TRecordingDevice::Drawing() const
{
    std::vector<std::string> lines;
    for (const Call& call : m_calls)
        if (DrawingOperations().count(call.operation))
            lines.push_back(call.Text());
    return lines;
}

// --- Behaviour ---

void TRecordingDevice::SetSurface(std::int32_t width, std::int32_t height, double pixelsPerInch)
{
    // The values are just kept here; the page takes them over at the next SetupPage.
    m_surfaceWidth = width;
    m_surfaceHeight = height;
    m_pixelsPerInch = pixelsPerInch;
}

void TRecordingDevice::SetTextMetrics(std::int32_t charWidth, std::int32_t lineHeight)
{
    m_charWidth = charWidth;
    m_lineHeight = lineHeight;
}

void TRecordingDevice::FailOn(const std::string& operation, const std::string& message)
{
    // A second call for the same operation replaces the message. Record leaves the entry in place,
    // so the operation fails again when it is repeated.
    m_failures[operation] = message;
}

std::int32_t TRecordingDevice::MeasureWidth(const std::string& text) const
{
    std::int32_t characters = 0;
    // Counts UTF-8 characters rather than bytes by skipping continuation bytes, which have the
    // form 10xxxxxx. "Novák" has 6 bytes but 5 characters, so with a character width of 8 it
    // measures 40.
    for (unsigned char byte : text)
        if ((byte & 0xC0) != 0x80)
            ++characters;
    return characters * m_charWidth;
}

std::int32_t TRecordingDevice::MeasureHeight(const std::string& text) const
{
    // The height is that of one line, whatever the text holds; line breaks do not add to it.
    return text.empty() ? 0 : m_lineHeight;
}

// --- The device's operations ---

graphics::Brush* TRecordingDevice::GetBrush()
{
    Record("GetBrush");
    // The caller gets the device's own brush, not a copy. Changes made through the pointer are not
    // logged as calls, but they show in the brush stored with later entries. GetFont and GetPen
    // work the same way.
    return &m_brush;
}

graphics::Font* TRecordingDevice::GetFont()
{
    Record("GetFont");
    return &m_font;
}

graphics::Pen* TRecordingDevice::GetPen()
{
    Record("GetPen");
    return &m_pen;
}

graphics::Color TRecordingDevice::GetPixel(double x, double y)
{
    Record("GetPixel", Join({Num(x), Num(y)}));
    const TPageProjection* projection = GetProjection();
    // Pixels are looked up by page position, so model points that project to the same position
    // share one colour. A position that was not set has the page's colour, as on an empty sheet.
    const auto found = m_pixels.find({projection->GetPageX(x), projection->GetPageY(y)});
    return found != m_pixels.end() ? found->second : GetPage()->GetColor();
}

std::intptr_t TRecordingDevice::GetHandle()
{
    Record("GetHandle");
    // A fixed non-zero number, as there is no system surface behind the device.
    return 1;
}

void TRecordingDevice::SetBrush(const graphics::Brush& brush)
{
    Record("SetBrush", Join({Int(brush.color), graphics::kBrushStyleIds[static_cast<int>(brush.style)]}));
    m_brush = brush;
}

void TRecordingDevice::SetFont(const graphics::Font& font)
{
    Record("SetFont", Join({Quoted(font.name), Int(font.height), Int(font.color)}));
    m_font = font;
}

void TRecordingDevice::SetPen(const graphics::Pen& pen)
{
    Record("SetPen", Join({Int(pen.color), Int(pen.width), graphics::kPenStyleIds[static_cast<int>(pen.style)],
                           graphics::kPenModeIds[static_cast<int>(pen.mode)]}));
    m_pen = pen;
}

void TRecordingDevice::SetPenWidth(double width)
{
    Record("SetPenWidth", Num(width));
    // The base class does the actual work and may call other recorded operations on the way. Quiet
    // mode keeps those out of the log, so one call by the user gives one entry.
    m_quiet = true;
    TDevice::SetPenWidth(width);
    m_quiet = false;
}

void TRecordingDevice::SetPixel(double x, double y, graphics::Color color)
{
    Record("SetPixel", Join({Num(x), Num(y), Int(color)}));
    const TPageProjection* projection = GetProjection();
    // Uses the same projected key as GetPixel. A projection changed in between moves the lookup,
    // while the stored keys stay as they were.
    m_pixels[{projection->GetPageX(x), projection->GetPageY(y)}] = color;
}

void TRecordingDevice::SetVisible(bool visible)
{
    Record("SetVisible", visible ? "True" : "False");
    SetVisibleField(visible);
}

void TRecordingDevice::SetCaption(const std::string& caption)
{
    Record("SetCaption", Quoted(caption));
    m_caption = caption;
}

graphics::Color TRecordingDevice::GetTextColor()
{
    Record("GetTextColor");
    return m_font.color;
}

void TRecordingDevice::SetTextColor(graphics::Color color)
{
    Record("SetTextColor", Int(color));
    // The text colour is the font's colour, so it shows in the font of later entries, and a
    // following SetFont replaces it.
    m_font.color = color;
}

void TRecordingDevice::Clear()
{
    Record("Clear");
    // Forgetting the pixels makes GetPixel return the page's colour again. The log itself is kept.
    m_pixels.clear();
}

void TRecordingDevice::TransparencyBegin(std::int32_t percent)
{
    Record("TransparencyBegin", Int(percent));
    m_transparency = percent;
}

void TRecordingDevice::TransparencyEnd()
{
    Record("TransparencyEnd");
    // -1 means that no transparency is active, which keeps it apart from a TransparencyBegin with
    // 0 percent.
    m_transparency = -1;
}

void TRecordingDevice::FillRect(const TDoubleRect& rect)
{
    Record("FillRect", Rect(rect));
}

void TRecordingDevice::FrameRect(const TDoubleRect& rect)
{
    Record("FrameRect", Rect(rect));
}

void TRecordingDevice::WriteText(const std::string& text)
{
    Record("WriteText", Quoted(text));
    // Besides the log, the written text is gathered into one running listing, where WriteLnText
    // adds the line break.
    m_listing += text;
}

void TRecordingDevice::WriteLnText(const std::string& text)
{
    Record("WriteLnText", Quoted(text));
    m_listing += text + "\n";
}

void TRecordingDevice::SetTextOrientation(double degrees)
{
    Record("SetTextOrientation", Num(degrees));
    m_textOrientation = degrees;
}

void TRecordingDevice::LineTo(double x, double y)
{
    // The arguments are logged as passed, in model coordinates, so the expected text does not
    // depend on the projection. The variants ending in Device log whole device units instead.
    Record("LineTo", Join({Num(x), Num(y)}));
}

void TRecordingDevice::MoveTo(double x, double y)
{
    Record("MoveTo", Join({Num(x), Num(y)}));
}

void TRecordingDevice::LineToDevice(std::int32_t x, std::int32_t y)
{
    Record("LineToDevice", Join({Int(x), Int(y)}));
}

void TRecordingDevice::MoveToDevice(std::int32_t x, std::int32_t y)
{
    Record("MoveToDevice", Join({Int(x), Int(y)}));
}

void TRecordingDevice::PrepareForPolyPolygon(TEntity* entity, std::vector<TPoint>& points,
                                             std::vector<std::int32_t>& counts)
{
    Record("PrepareForPolyPolygon", Points(entity));
    // The base class fills points and counts, so the caller gets real results. Quiet mode is not
    // used here: recorded operations the base calls would follow as entries of their own.
    TDevice::PrepareForPolyPolygon(entity, points, counts);
}

void TRecordingDevice::Polyline(TEntity* entity)
{
    Record("Polyline", Points(entity));
}

void TRecordingDevice::Polygon(TEntity* entity)
{
    Record("Polygon", Points(entity));
}

void TRecordingDevice::PolyPolygon(TEntity* entity)
{
    Record("PolyPolygon", Points(entity));
}

void TRecordingDevice::Rectangle(double x1, double y1, double x2, double y2)
{
    Record("Rectangle", Join({Num(x1), Num(y1), Num(x2), Num(y2)}));
}

void TRecordingDevice::TextOut(double x, double y, const std::string& text)
{
    Record("TextOut", Join({Num(x), Num(y), Quoted(text)}));
}

void TRecordingDevice::TextOutDevice(std::int32_t x, std::int32_t y, const std::string& text)
{
    Record("TextOutDevice", Join({Int(x), Int(y), Quoted(text)}));
}

std::int32_t TRecordingDevice::TextHeight(const std::string& text)
{
    Record("TextHeight", Quoted(text));
    return MeasureHeight(text);
}

std::int32_t TRecordingDevice::TextWidth(const std::string& text)
{
    Record("TextWidth", Quoted(text));
    return MeasureWidth(text);
}

double TRecordingDevice::TextModelHeight(const std::string& text)
{
    Record("TextModelHeight", Quoted(text));
    // The measured height is in device units; the projection converts it to a model length, so the
    // result follows the current scale while TextHeight does not.
    return GetProjection()->GetModelLength(MeasureHeight(text));
}

double TRecordingDevice::TextModelWidth(const std::string& text)
{
    Record("TextModelWidth", Quoted(text));
    return GetProjection()->GetModelLength(MeasureWidth(text));
}

void TRecordingDevice::Draw(double x, double y, const device::Graphic* graphic)
{
    Record("Draw", Join({Num(x), Num(y), Picture(graphic)}));
}

void TRecordingDevice::StretchDraw(double x, double y, double w, double h, std::int32_t sx, std::int32_t sy,
                                   std::int32_t sw, std::int32_t sh, const device::Graphic* graphic)
{
    Record("StretchDraw", Join({Num(x), Num(y), Num(w), Num(h), Int(sx), Int(sy), Int(sw), Int(sh), Picture(graphic)}));
}

void TRecordingDevice::DrawDevice(std::int32_t x, std::int32_t y, const device::Graphic* graphic)
{
    Record("DrawDevice", Join({Int(x), Int(y), Picture(graphic)}));
}

void TRecordingDevice::StretchDrawDevice(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                         std::int32_t sx, std::int32_t sy, std::int32_t sw, std::int32_t sh,
                                         const device::Graphic* graphic)
{
    Record("StretchDrawDevice",
           Join({Int(x), Int(y), Int(w), Int(h), Int(sx), Int(sy), Int(sw), Int(sh), Picture(graphic)}));
}

void TRecordingDevice::Reset()
{
    Record("Reset");
    m_pixels.clear();
}

void TRecordingDevice::Close()
{
    Record("Close");
}

void TRecordingDevice::Adjust()
{
    Record("Adjust");
}

// As a canvas device does: the surface becomes the page and its clip rectangle, the logical resolution becomes
// pixels per metre, and the projection is derived again at its centre and scale.
void TRecordingDevice::SetupPage(TElement* source)
{
    Record("SetupPage", source ? source->ClassName() : "nil");
    T_Page* page = GetPage();
    page->SetRect(0, 0, m_surfaceWidth, m_surfaceHeight);
    page->SetClipRegion({0, 0, m_surfaceWidth, m_surfaceHeight});
    // An inch is 25.4 mm, so 96 pixels per inch become 96 * 1000 / 25.4, about 3779.5 pixels per
    // metre.
    const double resolution = m_pixelsPerInch * 1000.0 / 25.4;
    page->SetResolution(resolution, resolution);
    TPageProjection* projection = GetProjection();
    // Has to come last, as it derives the projection from the page whose size and resolution were
    // set above. Passing the projection's own centre and scale back in keeps the view where it
    // was.
    projection->ChangeProjection({projection->GetCenter_X(), projection->GetCenter_Y()}, projection->GetScale(), page);
}
