/*
 * Draws a temporary text as a cross, a frame and its lines of text. QProcessBefore admits the
 * element, then Process does the drawing, working out the font size from the view's scale before
 * any text is measured. DescentRatio and two height measurements on the device place the first
 * line, and the rest follow downwards from it. Drawing can also write to the element: a missing
 * text size is derived once and kept there.
 */
#include "exchange/cadastral/TTMPTextInterpret.h"

#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "exchange/cadastral/TtmpText.h"
#include "graphics/DrawingTools.h"
#include "kernel/PropInfo.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr graphics::Color kRed = 0x0000FF;
constexpr graphics::Color kLime = 0x00FF00;
/// The East European character set of the font.
constexpr std::uint8_t kEastEuropeCharset = 238;
/// The stroke of a text too small to read, in pixels.
constexpr double kSmallTextStroke = 5;

// The result holds at least one entry, even for empty text, which lets Process call front()
// unchecked. Only the pair CR LF splits: "a\r\nb" gives "a" and "b", and a trailing pair adds an
// empty last line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start))
    {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    lines.push_back(text.substr(start));
    return lines;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TTMPTextInterpret, TInterpret);

double cadastral::DescentRatio(const std::string& fontName, int size)
{
    // Qt's font metrics need a running QGuiApplication, so this test must come before the QFont is
    // made.
    if (!QGuiApplication::instance())
        return 0.2;
    QFont font(QString::fromStdString(fontName));
    font.setPointSize(std::max(1, std::abs(size)));
    const QFontMetricsF metrics(font);
    return metrics.height() > 0 ? metrics.descent() / metrics.height() : 0.2;
}

bool TTMPTextInterpret::IsItsClass(const kernel::ElementClass& cls)
{
    return &cls == &TtmpText::StaticClass();
}

// Compares class identity, so a class derived from TtmpText is refused, although the cast in
// Process would accept it.
bool TTMPTextInterpret::QProcessBefore(TElement* element)
{
    return element && &element->ClassType() == &TtmpText::StaticClass();
}

void TTMPTextInterpret::Process(TElement* element)
{
    TDevice* device = GetDevice();
    auto* text = dynamic_cast<TtmpText*>(element);
    if (!device || !text || !device->GetProjection())
        return;
    const double x = text->GetRefX();
    const double y = text->GetRefY();
    device->SetPen(graphics::Pen{kRed, 1, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy});
    device->MoveTo(x - 0.5, y);
    device->LineTo(x + 0.5, y);
    device->MoveTo(x, y - 0.5);
    device->LineTo(x, y + 0.5);
    device->SetPen(graphics::Pen{kLime, 1, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy});
    device->MoveTo(text->GetMinX(), text->GetMinY());
    device->LineTo(text->GetMaxX(), text->GetMinY());
    device->LineTo(text->GetMaxX(), text->GetMaxY());
    device->LineTo(text->GetMinX(), text->GetMaxY());
    device->LineTo(text->GetMinX(), text->GetMinY());

    // Zero marks a size not yet derived. Without a page, a height of 2 stores 2 × 3779.5 / 10000 ≈
    // 0.756, and later draws reuse it on whatever device.
    if (text->GetTextSize() == 0)
    {
        // Pixels per metre of the surface: its pixels per inch × 1000 / 25.4.
        const double perMetre = device->GetPage() ? device->GetPage()->GetHRes() : 96 * 1000 / 25.4;
        text->SetTextSize(text->GetTextHeight() * perMetre / 10000);
    }
    const double scale = device->GetProjection()->GetScale();
    const double size = scale != 0 ? std::round(text->GetTextSize() * 10000 / scale) : 0;
    // The negated comparison also catches NaN, and a zero scale arrives here as size 0. The upper
    // limit keeps the later casts to integer in range.
    if (!(std::fabs(size) >= 2) || std::fabs(size) > 10000)
    {
        device->SetPen(graphics::Pen{text->GetTextColor(), 1, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy});
        device->MoveTo(x, y);
        device->LineTo(x + device->GetProjection()->GetModelLength(kSmallTextStroke), y);
        return;
    }
    graphics::Font font;
    font.name = text->GetFontName();
    font.SetSize(static_cast<std::int32_t>(size));
    font.color = text->GetTextColor();
    // Bit n selects the style with value n, so 5 sets styles 0 and 2.
    for (int bit = 0; bit < 4; ++bit)
        if (text->GetFontStyle() & (1 << bit))
            font.style.Include(static_cast<graphics::FontStyle>(bit));
    font.charset = kEastEuropeCharset;
    device->SetFont(font);
    device->SetTextColor(text->GetTextColor());

    const std::vector<std::string> lines = Lines(text->GetText());
    const double degrees = text->GetTextAngle() * 180 / std::numbers::pi;
    const double ratio = cadastral::DescentRatio(font.name, static_cast<int>(size));
    device->SetTextOrientation(0);
    const double h0 = device->TextModelHeight(lines.front());
    const double d0 = h0 * ratio;
    device->SetTextOrientation(degrees);
    const double h1 = device->TextModelHeight(lines.front());
    const double d1 = h1 * ratio;
    // The rise above the baseline measured at the text's angle, less the same rise measured
    // upright; zero when both heights agree.
    const double correction = (h1 - d1) - (h0 - d0);

    const double angle = text->GetTextAngle();
    const double downX = std::cos(angle - std::numbers::pi / 2);
    const double downY = std::sin(angle - std::numbers::pi / 2);
    double px = x + d0 * downX;
    double py = y + d0 * downY;
    // With h0 10, ratio 0.2, angle 0 and no correction, two lines start at y − 2 + 20 = y + 18;
    // the second starts at y + 8, putting its baseline on y.
    const double up = static_cast<double>(lines.size()) * h0 + correction;
    px -= up * downX;
    py -= up * downY;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        device->SetTextOrientation(degrees);
        device->TextOut(px, py, lines[i]);
        if (i + 1 < lines.size())
        {
            device->SetFont(font);
            px += h0 * downX;
            py += h0 * downY;
        }
    }
}
