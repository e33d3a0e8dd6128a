/*
 * Turns the status texts of the measuring tools into one label line. HandleMessage is the way in:
 * it docks the panel, lets the base class dispatch, then either empties the label on a tool change
 * or picks length or area by message code and hands the leading number to Show. The label itself
 * is the only store of what is shown, so a new caption, format or unit setting appears with the
 * next message. Without a panel from CreateFrame, showing and clearing do nothing.
 */
#include "editing/TMeasureMonitorFrame.h"

#include "editing/MonitorWidgets.h"
#include "editing/TMeasureTool.h"
#include "kernel/NumberText.h"
#include "kernel/PictureFormat.h"
#include "kernel/PropInfo.h"
#include "kernel/StringHelpers.h"
#include "kernel/TMevraMessage.h"
#include "platform/qt/QtApplication.h"
#include "shell/TExtendedFormTool.h"

#include <QLabel>

namespace {

constexpr kernel::PropInfo kMeasureMonitorProperties[] = {
    kernel::Property<&TMeasureMonitorFrame::GetLengthText, &TMeasureMonitorFrame::SetLengthText>("LengthText"),
    kernel::Property<&TMeasureMonitorFrame::GetLengthFormat, &TMeasureMonitorFrame::SetLengthFormat>("LengthFormat"),
    kernel::Property<&TMeasureMonitorFrame::GetAreaText, &TMeasureMonitorFrame::SetAreaText>("AreaText"),
    kernel::Property<&TMeasureMonitorFrame::GetAreaFormat, &TMeasureMonitorFrame::SetAreaFormat>("AreaFormat"),
    kernel::Property<&TMeasureMonitorFrame::GetAreaInHA, &TMeasureMonitorFrame::SetAreaInHA>("AreaInHA"),
};

constexpr double kSquareMetresInHectare = 10000.0;

/// The number before the first ":" of a status text; 0 when it is no number.
double LeadingNumber(const std::string& text)
{
    // Of "120:35" only 120 is used; the last segment ends up in rest and is dropped.
    std::string first;
    std::string rest;
    kernel::StringAsTwoParams(text, ':', first, rest);
    double value = 0.0;
    if (!kernel::TryStrToFloat(first, value))
        value = 0.0;
    return value;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMeasureMonitorFrame, TMevraFrame, kMeasureMonitorProperties);

TMeasureMonitor_FRAME::TMeasureMonitor_FRAME(QWidget* parent) : TMevra_Frame(parent)
{
    setObjectName(QStringLiteral("MeasureMonitor_FRAME"));
    resize(104, 18);
    l_Text = editing::NewMonitorLabel(this, "l_Text", 3, 3, 0, QString());
}

void TMeasureMonitorFrame::CreateFrame()
{
    auto* frame = new TMeasureMonitor_FRAME();
    frame->SetTool(this);
    SetFrame(frame);
    if (platform_qt::QtApplication* application = platform_qt::CurrentQtApplication())
        application->KeepUntilExit(frame);
}

std::string TMeasureMonitorFrame::GetShownText() const
{
    // The cast gives null for a missing panel and for one of another class, and both read as an
    // empty text.
    auto* frame = dynamic_cast<TMeasureMonitor_FRAME*>(GetFrame());
    return frame && frame->l_Text ? frame->l_Text->text().toStdString() : std::string();
}

void TMeasureMonitorFrame::Show(const std::string& caption, const std::string& format, double value, const char* unit)
{
    auto* frame = dynamic_cast<TMeasureMonitor_FRAME*>(GetFrame());
    if (!frame || !frame->l_Text)
        return;
    // The unit brings its own leading space: caption "L", number 12 and unit " m" give "L 12 m".
    // An empty caption still leaves the space before the number.
    const std::string number = format.empty() ? kernel::FloatToStr(value) : kernel::FormatFloat(format, value);
    frame->l_Text->setText(QString::fromStdString(caption + " " + number + unit));
    // A longer text would otherwise be cut at the label's earlier width.
    frame->l_Text->adjustSize();
}

void TMeasureMonitorFrame::Clear()
{
    if (auto* frame = dynamic_cast<TMeasureMonitor_FRAME*>(GetFrame()); frame && frame->l_Text)
        frame->l_Text->clear();
}

void TMeasureMonitorFrame::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    editing::DockInWindow(*this);
    TMevraFrame::HandleMessage(msg, handled);
    // The message pointer is passed by reference, so the base dispatch can set it to null; it must
    // be tested before it is read.
    if (handled || !msg)
        return;
    if (msg->GetMessage() == tm_SelectTool)
    {
        // Another tool takes the window: the measurement shown went with the tool that measured it. A tool
        // used for a moment over it (a zoom, a pan) leaves it, as the measuring tool comes back to it.
        auto* chosen = dynamic_cast<TInterfaceTool*>(msg->GetData());
        // Data that is null or no interface tool counts as a real change of tool and empties the
        // label.
        if (!chosen || !chosen->GetCanBeFlash())
            Clear();
        return;
    }
    auto* text = dynamic_cast<TMevraTextMessage*>(msg);
    if (!text)
        return;
    switch (msg->GetMessage())
    {
    case tm_LengthText:
        Show(m_lengthText, m_lengthFormat, LeadingNumber(text->GetMessageText()), " m");
        break;
    case tm_AreaText:
        // The number is divided by 10000 for hectares, so 25000 shows as 2.5 ha.
        if (m_areaInHA)
            Show(m_areaText, m_areaFormat, LeadingNumber(text->GetMessageText()) / kSquareMetresInHectare, " ha");
        else
            Show(m_areaText, m_areaFormat, LeadingNumber(text->GetMessageText()), " m2");
        break;
    default:
        break;
    }
}
