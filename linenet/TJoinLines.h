#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <string>

class TEntity;
class TPolyLineElement;
class TQTreeTopLin;
class TRectEntity;

/**
 * Cleans a layer of lines (the direct line children of the Input, a rectangle entity) into a network whose lines
 * meet only at their ends. The lines are taken from the last child to the first, each compared (TLinComparator)
 * with the fixed lines and the lines saved before it within SnapDistance and saved (TSaveChangedLines): so an
 * earlier line keeps its shape and a later one adapts to it, cut lines are replaced in their owners by their
 * pieces, and every saved line and piece is filed in the run's line tree, which becomes the Output (the caller
 * frees it). Lines not longer than MinLength take part in nothing; FixedLines are compared with but never moved.
 *
 * Protocol: writing the property empties (or creates) the file, unless the value comes from a model file being
 * loaded, where the file is only named and is emptied when a run with UseProtocol starts. Comparison errors are
 * appended in Windows-1250 with CR LF.
 *
 * A failure ends the run with its message in a box; lines saved so far stay changed and there is no Output.
 */
class TJoinLines : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TJoinLines)
public:
    void DoIt() override;
    /// Handles one new line.
    void Process(TPolyLineElement* line);

    double GetSnapDistance() const { return m_snapDistance; }
    void SetSnapDistance(double value) { m_snapDistance = value; }
    double GetMinLength() const { return m_minLength; }
    void SetMinLength(double value) { m_minLength = value; }
    bool GetOnlyEnds() const { return m_onlyEnds; }
    void SetOnlyEnds(bool value) { m_onlyEnds = value; }
    bool GetSelfTest() const { return m_selfTest; }
    void SetSelfTest(bool value) { m_selfTest = value; }
    bool GetPrepocitavatPopBodyLinii() const { return m_prepocitavatPopBodyLinii; }
    void SetPrepocitavatPopBodyLinii(bool value) { m_prepocitavatPopBodyLinii = value; }
    bool GetCompareOnlyDifferentSource() const { return m_compareOnlyDifferentSource; }
    void SetCompareOnlyDifferentSource(bool value) { m_compareOnlyDifferentSource = value; }
    double GetMaxOutputAbscLength() const { return m_maxOutputAbscLength; }
    void SetMaxOutputAbscLength(double value) { m_maxOutputAbscLength = value; }
    double GetRoundKoef() const { return m_roundKoef; }
    void SetRoundKoef(double value) { m_roundKoef = value; }
    bool GetDivideOutputLines() const { return m_divideOutputLines; }
    void SetDivideOutputLines(bool value) { m_divideOutputLines = value; }
    const std::string& GetProtocol() const { return m_protocol; }
    void SetProtocol(const std::string& name);
    bool GetUseProtocol() const { return m_useProtocol; }
    void SetUseProtocol(bool value) { m_useProtocol = value; }
    std::int32_t GetProtocoledLine() const { return m_protocoledLine; }
    void SetProtocoledLine(std::int32_t value) { m_protocoledLine = value; }
    TEntity* GetFixedLines() const { return m_fixedLines.Get(); }
    void SetFixedLines(TEntity* lines) { m_fixedLines = lines; }

private:
    /// Creates or empties the protocol file; a failure is ignored.
    void EmptyProtocol();
    /// The line tree over the Input's extent and the fixed lines', the fixed lines marked and filed in it.
    TQTreeTopLin* NewLineTree(const TRectEntity& input);
    /// Whether the line is already joined, so that only its filing is left; asked only while it pays (see source).
    bool SkipsThePasses(TPolyLineElement& line);

    double m_snapDistance = 0;
    double m_minLength = 0;
    bool m_onlyEnds = false;
    bool m_selfTest = false;
    bool m_prepocitavatPopBodyLinii = false;
    bool m_compareOnlyDifferentSource = false;
    double m_maxOutputAbscLength = 0;
    double m_roundKoef = 0;
    bool m_divideOutputLines = false;
    std::string m_protocol;
    bool m_useProtocol = false;
    std::int32_t m_protocoledLine = 0;
    kernel::Ref<TEntity> m_fixedLines;
    /// The protocol was named while a model was loaded and has not been emptied yet.
    bool m_protocolPending = false;
    TQTreeTopLin* m_tree = nullptr;
    /// Lines of this run left to go through the passes untested, and the length of the last such pause.
    int m_untestedLines = 0;
    int m_testPause = 0;
};
