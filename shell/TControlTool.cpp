/*
 * Wraps one Qt widget, m_control, as a tool and gives access to its place, state, font and
 * anchors. Create calls CreateControl to provide the widget and Destroy lets go of it; in between,
 * the bounds and state getters answer zero or false while there is no widget. Font access goes
 * through the widget that GetFont names, which need not be m_control. Changes of bounds are
 * reported to the align layout, and property names starting with '@' reach the widget's Qt
 * properties instead of the tool's own.
 */
#include "shell/TControlTool.h"

#include "device/QtDrawing.h"
#include "platform/Text.h"
#include "platform/qt/AlignLayout.h"
#include "shell/ControlWidgets.h"
#include "shell/TMevraFrame.h"

#include <QMetaProperty>
#include <QVariant>

#include <cmath>

namespace {

constexpr kernel::PropInfo kControlToolProperties[] = {
    kernel::Property<&TControlTool::GetVisible, &TControlTool::SetVisible>("Visible"),
    kernel::Property<&TControlTool::GetAlign, &TControlTool::SetAlign>("Align"),
    kernel::Property<&TControlTool::GetLeft, &TControlTool::SetLeft>("Left"),
    kernel::Property<&TControlTool::GetTop, &TControlTool::SetTop>("Top"),
    kernel::Property<&TControlTool::GetWidth, &TControlTool::SetWidth>("Width"),
    kernel::Property<&TControlTool::GetHeight, &TControlTool::SetHeight>("Height"),
    kernel::Property<&TControlTool::GetCaption, &TControlTool::SetCaption>("Caption"),
    kernel::Property<&TControlTool::GetAutoSize, &TControlTool::SetAutoSize>("AutoSize"),
    kernel::Property<&TControlTool::GetColor, &TControlTool::SetColor>("Color"),
    kernel::Property<&TControlTool::GetEnabled, &TControlTool::SetEnabled>("Enabled"),
    kernel::Property<&TControlTool::GetFontName, &TControlTool::SetFontName>("Font_Name"),
    kernel::Property<&TControlTool::GetFontSize, &TControlTool::SetFontSize>("Font_Size"),
    kernel::Property<&TControlTool::GetFontHeight, &TControlTool::SetFontHeight>("Font_Height"),
    kernel::Property<&TControlTool::GetFontStyle, &TControlTool::SetFontStyle>("Font_Style"),
    kernel::Property<&TControlTool::GetFontColor, &TControlTool::SetFontColor>("Font_Color"),
    kernel::Property<&TControlTool::GetFontCharset, &TControlTool::SetFontCharset>("Font_Charset"),
    kernel::Property<&TControlTool::GetAnchorLeft, &TControlTool::SetAnchorLeft>("AnchorLeft"),
    kernel::Property<&TControlTool::GetAnchorTop, &TControlTool::SetAnchorTop>("AnchorTop"),
    kernel::Property<&TControlTool::GetAnchorRight, &TControlTool::SetAnchorRight>("AnchorRight"),
    kernel::Property<&TControlTool::GetAnchorBottom, &TControlTool::SetAnchorBottom>("AnchorBottom"),
    kernel::Property<&TControlTool::GetDestroyControl, &TControlTool::SetDestroyControl>("DestroyControl"),
};

/// The control's Qt property of that name (without regard to case); an invalid one when there is none.
QMetaProperty FindQtProperty(const QObject* object, const std::string& name)
{
    const QMetaObject* meta = object->metaObject();
    // The count includes properties inherited from the widget's base classes. The search ignores
    // case, so "ENABLED" finds "enabled", and the first match wins.
    for (int i = 0; i < meta->propertyCount(); ++i)
    {
        QMetaProperty property = meta->property(i);
        if (platform::SameAsciiText(property.name(), name))
            return property;
    }
    return {};
}

// Booleans are written as "True" and "False" because QVariant's own text would be in lower case. A
// type that QVariant cannot turn into text gives an empty string.
std::string QtPropertyText(const QVariant& value)
{
    switch (value.typeId())
    {
    case QMetaType::Bool:
        return value.toBool() ? "True" : "False";
    case QMetaType::QString:
        return value.toString().toStdString();
    default:
        return value.toString().toStdString();
    }
}

// Converts by the type the property declares. For a boolean, "True" in either case or "1" means
// true and other text means false. A number that cannot be read becomes 0: " 12 " gives 12, "12x"
// gives 0. Other types receive the text itself, and it is left to Qt's write to convert it.
QVariant QtPropertyValue(const QMetaProperty& property, const std::string& text)
{
    const QString value = QString::fromStdString(text);
    switch (property.typeId())
    {
    case QMetaType::Bool:
        return QVariant(platform::SameAsciiText(text, "True") || text == "1");
    case QMetaType::Int:
        return QVariant(value.trimmed().toInt());
    case QMetaType::Double:
        return QVariant(value.trimmed().toDouble());
    default:
        return QVariant(value);
    }
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TControlTool, TTechnology, kControlToolProperties);

// --- Life ---

void TControlTool::Create()
{
    // The base class is set up first, so CreateControl can rely on it.
    TTechnology::Create();
    CreateControl();
}

void TControlTool::Destroy()
{
    // Without this flag the widget outlives the tool and belongs to whoever holds it. Deleting
    // null does nothing, so a tool that never had a widget passes through.
    if (m_destroyControl)
        delete m_control.data();
    // Cleared before the base class is taken down, so a method called from there finds no widget
    // rather than a deleted one.
    m_control = nullptr;
    TTechnology::Destroy();
}

// Makes no widget by itself; the methods below therefore have to allow for an empty m_control.
void TControlTool::CreateControl()
{
}

// --- The virtual slots ---

QWidget* TControlTool::GetFont()
{
    // Null means there is no font to work on: the font getters then answer empty or zero and the
    // setters do nothing.
    return nullptr;
}

bool TControlTool::GetAutoSize()
{
    return false;
}

void TControlTool::SetAutoSize(bool)
{
}

std::string TControlTool::GetCaption()
{
    return {};
}

void TControlTool::SetCaption(const std::string&)
{
}

std::int32_t TControlTool::GetLeft()
{
    // Relative to the parent widget, not to the screen.
    return m_control ? m_control->x() : 0;
}

std::int32_t TControlTool::GetTop()
{
    return m_control ? m_control->y() : 0;
}

// The cast carries only the number across, so TAlign and platform_qt::ControlAlign must give the
// same numbers to the same alignments; GetAlign depends on this in the other direction.
void TControlTool::SetAlign(TAlign align)
{
    platform_qt::SetControlAlign(m_control, static_cast<platform_qt::ControlAlign>(align));
}

void TControlTool::SetParent(QWidget* parent)
{
    if (!m_control || !parent)
        return;
    // The widget must have its new parent before the arranging, or the layout would run without
    // it.
    MoveIntoParent(m_control, parent);
    platform_qt::ArrangeChildren(parent);
}

std::int32_t TControlTool::GetColor()
{
    return 0;
}

void TControlTool::SetColor(std::int32_t)
{
}

// --- Adding tools ---

void TControlTool::AddTool(TTool* tool)
{
    TTechnology::AddTool(tool);
    // The tool is registered by the base class even when it has no widget to move or this tool has
    // none to hold it.
    MoveIntoContainer(tool, m_control);
}

// Knows two kinds of tools: one with a control, whose widget gets the container as parent, and a
// frame, which gets it both as owner and as parent. Any other tool is left as it is.
void TControlTool::MoveIntoContainer(TTool* tool, QWidget* container)
{
    if (!tool || !container)
        return;
    if (auto* control = dynamic_cast<TControlTool*>(tool))
        control->SetParent(container);
    else if (auto* frame = dynamic_cast<TMevraFrame*>(tool))
    {
        frame->SetFrameOwner(container);
        frame->SetFrameParent(container);
    }
}

// --- Property access by name ---

bool TControlTool::HasPropertyByName(const std::string& name)
{
    // The prefix selects the widget's Qt property: "@text" is looked up as "text" on the widget,
    // while "Left" goes to the tool's own properties. Without a widget no '@' name exists.
    if (!name.empty() && name[0] == '@')
        return m_control && FindQtProperty(m_control, name.substr(1)).isValid();
    return TTechnology::HasPropertyByName(name);
}

std::string TControlTool::GetPropertyStringByName(const std::string& name)
{
    if (name.empty())
        return {};
    if (name[0] != '@')
        return TTechnology::GetPropertyStringByName(name);
    if (!m_control)
        return {};
    const QMetaProperty property = FindQtProperty(m_control, name.substr(1));
    return property.isValid() ? QtPropertyText(property.read(m_control)) : std::string();
}

void TControlTool::SetPropertyStringByName(const std::string& name, const std::string& text)
{
    if (name.empty())
        return;
    if (name[0] != '@')
    {
        TTechnology::SetPropertyStringByName(name, text);
        return;
    }
    if (!m_control)
        return;
    const QMetaProperty property = FindQtProperty(m_control, name.substr(1));
    // An unknown or read-only property is passed over without any report.
    if (property.isValid() && property.isWritable())
        property.write(m_control, QtPropertyValue(property, text));
}

// --- Bounds and state ---

bool TControlTool::GetVisible() const
{
    // isHidden tells the widget's own state; isVisible would also be false for a control that is
    // shown inside a window not yet on screen.
    return m_control && !m_control->isHidden();
}

void TControlTool::SetVisible(bool visible)
{
    if (!m_control)
        return;
    m_control->setVisible(visible);
    // Showing or hiding a control affects the space its siblings can use, so the parent's children
    // are arranged again.
    if (QWidget* parent = m_control->parentWidget())
        platform_qt::ArrangeChildren(parent);
}

TAlign TControlTool::GetAlign() const
{
    return static_cast<TAlign>(platform_qt::GetControlAlign(m_control));
}

void TControlTool::SetLeft(std::int32_t left)
{
    if (!m_control)
        return;
    // move takes both coordinates, so the current top is passed along unchanged; SetTop does the
    // same with the left.
    m_control->move(left, m_control->y());
    platform_qt::ControlBoundsChanged(m_control);
}

void TControlTool::SetTop(std::int32_t top)
{
    if (!m_control)
        return;
    m_control->move(m_control->x(), top);
    platform_qt::ControlBoundsChanged(m_control);
}

std::int32_t TControlTool::GetWidth() const
{
    return m_control ? m_control->width() : 0;
}

void TControlTool::SetWidth(std::int32_t width)
{
    if (!m_control)
        return;
    // Qt keeps the size within the widget's minimum and maximum, so GetWidth may read back another
    // value than the one given.
    m_control->resize(width, m_control->height());
    platform_qt::ControlBoundsChanged(m_control);
}

std::int32_t TControlTool::GetHeight() const
{
    return m_control ? m_control->height() : 0;
}

void TControlTool::SetHeight(std::int32_t height)
{
    if (!m_control)
        return;
    m_control->resize(m_control->width(), height);
    platform_qt::ControlBoundsChanged(m_control);
}

bool TControlTool::GetEnabled() const
{
    // Also false while a parent widget is disabled, even if this control was enabled by
    // SetEnabled.
    return m_control && m_control->isEnabled();
}

void TControlTool::SetEnabled(bool enabled)
{
    if (m_control)
        m_control->setEnabled(enabled);
}

// --- The font ---

std::string TControlTool::GetFontName()
{
    QWidget* holder = GetFont();
    return holder ? holder->font().family().toStdString() : std::string();
}

void TControlTool::SetFontName(const std::string& name)
{
    if (QWidget* holder = GetFont())
    {
        // The font is copied, changed and set again, so its other attributes survive; the setters
        // below work the same way.
        QFont font = holder->font();
        font.setFamily(QString::fromStdString(name));
        holder->setFont(font);
    }
}

std::int32_t TControlTool::GetFontSize()
{
    QWidget* holder = GetFont();
    // Rounded to a whole number of points, so 9.75 reads as 10.
    return holder ? static_cast<std::int32_t>(std::lround(holder->font().pointSizeF())) : 0;
}

void TControlTool::SetFontSize(std::int32_t size)
{
    QWidget* holder = GetFont();
    // Qt accepts only sizes above zero, so others are ignored.
    if (!holder || size <= 0)
        return;
    QFont font = holder->font();
    font.setPointSize(size);
    holder->setFont(font);
}

std::int32_t TControlTool::GetFontHeight()
{
    // The platform's height is the character height in pixels, negative: -size * 96 / 72 on a 96-dpi screen.
    QWidget* holder = GetFont();
    // Example: 9 points give 9 * 96 / 72 = 12, returned as -12.
    return holder ? -static_cast<std::int32_t>(std::lround(holder->font().pointSizeF() * 96.0 / 72.0)) : 0;
}

void TControlTool::SetFontHeight(std::int32_t height)
{
    QWidget* holder = GetFont();
    if (!holder || height == 0)
        return;
    QFont font = holder->font();
    // The sign is dropped, so 12 and -12 both give 12 * 72 / 96 = 9 points. The fraction is kept:
    // -13 gives 9.75 points, which GetFontHeight turns back into -13, whereas a whole point size
    // would lose it.
    font.setPointSizeF(std::abs(height) * 72.0 / 96.0);
    holder->setFont(font);
}

TFontStyles TControlTool::GetFontStyle()
{
    TFontStyles style;
    QWidget* holder = GetFont();
    if (!holder)
        return style;
    const QFont font = holder->font();
    if (font.bold())
        style.Include(fsBold);
    if (font.italic())
        style.Include(fsItalic);
    if (font.underline())
        style.Include(fsUnderline);
    if (font.strikeOut())
        style.Include(fsStrikeOut);
    return style;
}

void TControlTool::SetFontStyle(TFontStyles style)
{
    QWidget* holder = GetFont();
    if (!holder)
        return;
    QFont font = holder->font();
    // The set replaces the whole style: a member missing from it is switched off, not left as it
    // was.
    font.setBold(style.Contains(fsBold));
    font.setItalic(style.Contains(fsItalic));
    font.setUnderline(style.Contains(fsUnderline));
    font.setStrikeOut(style.Contains(fsStrikeOut));
    holder->setFont(font);
}

std::int32_t TControlTool::GetFontColor()
{
    QWidget* holder = GetFont();
    return holder ? static_cast<std::int32_t>(device::FromQRgb(holder->palette().color(QPalette::WindowText).rgb()))
                  : 0;
}

void TControlTool::SetFontColor(std::int32_t color)
{
    QWidget* holder = GetFont();
    if (!holder)
        return;
    QPalette colours = holder->palette();
    // Widgets draw their text with different palette roles: labels with WindowText, buttons with
    // ButtonText, edit fields with Text. Setting all three makes the colour work for each of them
    // and lets GetFontColor read just the first.
    colours.setColor(QPalette::WindowText, device::ToQColor(color));
    colours.setColor(QPalette::ButtonText, device::ToQColor(color));
    colours.setColor(QPalette::Text, device::ToQColor(color));
    holder->setPalette(colours);
}

std::int32_t TControlTool::GetFontCharset()
{
    // Qt fonts are Unicode; the code is kept for the scripts that read it back.
    return GetFont() ? m_fontCharset : 0;
}

// Changes nothing on screen. Without a font widget the code is not stored, in line with the
// getter, which then answers 0.
void TControlTool::SetFontCharset(std::int32_t charset)
{
    if (GetFont())
        m_fontCharset = charset;
}

// --- Anchors ---

bool TControlTool::HasAnchor(std::uint8_t member) const
{
    return m_control && (platform_qt::GetAnchors(m_control) & member) != 0;
}

void TControlTool::SetAnchor(std::uint8_t member, bool value)
{
    if (!m_control)
        return;
    std::uint8_t anchors = platform_qt::GetAnchors(m_control);
    // Only the given bit changes. With left and top set, adding right leaves all three, and
    // clearing left afterwards leaves top and right.
    anchors = value ? (anchors | member) : (anchors & ~member);
    platform_qt::SetAnchors(m_control, anchors);
}

bool TControlTool::GetAnchorLeft() const
{
    return HasAnchor(platform_qt::kAnchorLeft);
}

void TControlTool::SetAnchorLeft(bool value)
{
    // The anchor accessors differ only in the bit they pass; HasAnchor and SetAnchor do the work
    // and deal with a missing widget.
    SetAnchor(platform_qt::kAnchorLeft, value);
}

bool TControlTool::GetAnchorTop() const
{
    return HasAnchor(platform_qt::kAnchorTop);
}

void TControlTool::SetAnchorTop(bool value)
{
    SetAnchor(platform_qt::kAnchorTop, value);
}

bool TControlTool::GetAnchorRight() const
{
    return HasAnchor(platform_qt::kAnchorRight);
}

void TControlTool::SetAnchorRight(bool value)
{
    SetAnchor(platform_qt::kAnchorRight, value);
}

bool TControlTool::GetAnchorBottom() const
{
    return HasAnchor(platform_qt::kAnchorBottom);
}

// As with the other sides, the current anchors are read first, so changing the bottom one leaves
// the other three as they are.
void TControlTool::SetAnchorBottom(bool value)
{
    SetAnchor(platform_qt::kAnchorBottom, value);
}
