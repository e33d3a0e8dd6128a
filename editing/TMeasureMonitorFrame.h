#pragma once

#include "shell/TMevraFrame.h"

#include <string>

class QLabel;

/** The measure monitor's panel, 104 × 18 pixels: one label l_Text at 3, 3. */
class TMeasureMonitor_FRAME : public TMevra_Frame
{
public:
    explicit TMeasureMonitor_FRAME(QWidget* parent = nullptr);

    QLabel* l_Text = nullptr;
};

/**
 * A small panel of the graphic window that shows the measuring tools' status: the running length (58) or area
 * (59) with its caption, number format and unit. Length and area share the label; the last message wins, and the
 * last segment that the message also carries is not shown.
 */
class TMeasureMonitorFrame : public TMevraFrame
{
public:
    QUORDA_ELEMENT_CLASS(TMeasureMonitorFrame)

    void CreateFrame() override;
    /// The interface tool's dispatch first; what it left, 58 and 59, goes to the label; the window choosing another
    /// tool (4) that is no flash tool empties the label.
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;

    /// The label's text; empty without a panel.
    std::string GetShownText() const;

    const std::string& GetLengthText() const { return m_lengthText; }
    void SetLengthText(const std::string& text) { m_lengthText = text; }
    const std::string& GetLengthFormat() const { return m_lengthFormat; }
    void SetLengthFormat(const std::string& format) { m_lengthFormat = format; }
    const std::string& GetAreaText() const { return m_areaText; }
    void SetAreaText(const std::string& text) { m_areaText = text; }
    const std::string& GetAreaFormat() const { return m_areaFormat; }
    void SetAreaFormat(const std::string& format) { m_areaFormat = format; }
    bool GetAreaInHA() const { return m_areaInHA; }
    void SetAreaInHA(bool inHA) { m_areaInHA = inHA; }

private:
    void Clear();
    void Show(const std::string& caption, const std::string& format, double value, const char* unit);

    std::string m_lengthText;
    std::string m_lengthFormat;
    std::string m_areaText;
    std::string m_areaFormat;
    bool m_areaInHA = false;
};
