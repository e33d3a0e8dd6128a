#pragma once

#include "kernel/TTool.h"

#include <cstdint>
#include <string>

class TLinesAbscEntity;
class TPolyLineElement;
class TTopLinAbscissa;

/**
 * The base of the joining steps: a tool with a text protocol file. Entries are appended one line each, encoded in
 * Windows-1250 and ended by CR LF, the file opened and closed around every entry, so a run that ends in the middle
 * leaves what it wrote. `ProtocoledLine` restricts MakeProtocol to one line number (−1 for all).
 */
class TProtocolTool : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TProtocolTool)
public:
    const std::string& GetProtocol() const { return m_protocol; }
    void SetProtocol(const std::string& name) { m_protocol = name; }
    bool GetUseProtocol() const { return m_useProtocol; }
    void SetUseProtocol(bool value) { m_useProtocol = value; }
    std::int32_t GetProtocoledLine() const { return m_protocoledLine; }
    void SetProtocoledLine(std::int32_t value) { m_protocoledLine = value; }
    /// Copies Protocol, UseProtocol and ProtocoledLine onto another tool of the joining.
    void PassProtocolTo(TProtocolTool& other) const;

    /**
     * With UseProtocol: appends the text as one line. When the file cannot be opened for appending it is created;
     * when that fails too, "Protocol " + text + " open error" is shown and the write then fails with
     * platform::Exception, which ends the caller's operation.
     */
    void AddToProtocol(const std::string& text);
    /// The coordinates (widths 17 and 18, 8 decimals) followed by the text, as one entry.
    void CrdToProtocol(double x, double y, const std::string& text);
    /// UseProtocol, and the line is the protocoled one or every line is.
    bool MakeProtocol(std::int32_t lineNo) const;
    /// Hooks for entries about segments and lines; these steps write none.
    virtual void AbscToProtocol(TTopLinAbscissa* absc, const std::string& text);
    virtual void LinToProtocol(TPolyLineElement* line);
    void AbscEntToProtocol(TLinesAbscEntity* list);

private:
    std::string m_protocol;
    bool m_useProtocol = false;
    std::int32_t m_protocoledLine = 0;
};
