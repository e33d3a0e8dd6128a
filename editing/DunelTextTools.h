#pragma once

#include "editing/TBGIFTool.h"
#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <string>

class TDunelPointElement;
class TDunelSymbols;
class TDunelTextElement;
class TEntity;
class TOwnerEntity;
class TPolyLine_Device;
class TRectEntity;

/// The text's values, start point, code page and text into the tool's record, handed to its renderer.
void LoadDunelTextRecord(TBGIFTool& tool, TDunelTextElement& text);

/**
 * Fits the extent of Dunel texts to their rendered text (the input: one text or an entity of them). With
 * InfoByDruh a text takes the font values of its kind from the renderer's style table (with ColorByDruh its colour
 * too); its direction and attribute byte stay its own.
 */
class TCheckDunelTextRectangle : public TBGIFTool
{
public:
    QUORDA_ELEMENT_CLASS(TCheckDunelTextRectangle)

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    /// Nothing without a text geometry or a Device.
    void FitDunelText(TDunelTextElement& text);

    bool GetInfoByDruh() const { return m_infoByDruh; }
    void SetInfoByDruh(bool value) { m_infoByDruh = value; }
    bool GetColorByDruh() const { return m_colorByDruh; }
    void SetColorByDruh(bool value) { m_colorByDruh = value; }

protected:
    /// The text's values, start point, code page and text into the record, handed to the renderer.
    void LoadRecord(TDunelTextElement& text);

private:
    bool m_infoByDruh = false;
    bool m_colorByDruh = false;
};

/**
 * Vectorises Dunel texts: the strokes of every text of the input become Dunel lines (kind 1, colour 13, symbol 0)
 * in Output (a new collection held by the tool when none is set). Error is 1 when Device, Input or an entity input
 * or output is missing, 0 after a run.
 */
class TDunelTextToLines : public TCheckDunelTextRectangle
{
public:
    QUORDA_ELEMENT_CLASS(TDunelTextToLines)

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

protected:
    /// Error 1 and nil unless Device and an entity input are there; the output entity, made when missing.
    TEntity* PrepareOutput();
};

/** Turns Dunel texts into the areas of their bounding parallelograms, named with the text. */
class TDunelTextToShapes : public TDunelTextToLines
{
public:
    QUORDA_ELEMENT_CLASS(TDunelTextToShapes)

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;
    void MakeTextShape(TDunelTextElement& text, TEntity& output);

    bool GetCreateGeometryElements() const { return m_createGeometryElements; }
    void SetCreateGeometryElements(bool value) { m_createGeometryElements = value; }

private:
    bool m_createGeometryElements = false;
};

/**
 * Vectorises Dunel point symbols: the strokes of each point's symbol (the point-symbol library Fonty.txt) become
 * Dunel lines (kind 1, colour 13, symbol 0) in Output.
 */
class TDunelPointToLines : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TDunelPointToLines)

    TDunelPointToLines();
    ~TDunelPointToLines() override;

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    TDevice* GetDevice() const;
    void SetDevice(TDevice* device);
    TDunelSymbols* GetSymbols() const { return m_symbols.get(); }

protected:
    TEntity* PrepareOutput();

private:
    kernel::ElementPtr<TDunelSymbols> m_symbols;
    std::string m_comment;
    kernel::Ref<TDevice> m_device;
};

/** Turns Dunel points into the rectangles their symbols cover, named "kind:symbol". */
class TDunelPointToShapes : public TDunelPointToLines
{
public:
    QUORDA_ELEMENT_CLASS(TDunelPointToShapes)

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;
    void MakePointShape(TDunelPointElement& point, TPolyLine_Device& device, TRectEntity& strokes, TEntity& output);

    bool GetCreateGeometryElements() const { return m_createGeometryElements; }
    void SetCreateGeometryElements(bool value) { m_createGeometryElements = value; }

private:
    bool m_createGeometryElements = false;
};

/**
 * Splits Dunel texts of the chosen kinds into their dash, letter and number parts: dashes go to `Lins` ("LIN"),
 * letters become a text of their own of the new kind, the number stays in the text. Error: 1 no input, 2 no
 * device, 3 the input is no entity, 0 after a run.
 */
class TSeparateNoNumberTexts : public TCheckDunelTextRectangle
{
public:
    QUORDA_ELEMENT_CLASS(TSeparateNoNumberTexts)

    void DoIt() override;
    std::string NumberToPropertyName(int) override { return {}; }
    void SplitText(TDunelTextElement& text);

    std::int32_t GetStyle() const { return m_style; }
    void SetStyle(std::int32_t v) { m_style = v; }
    std::int32_t GetStyle1() const { return m_style1; }
    void SetStyle1(std::int32_t v) { m_style1 = v; }
    std::int32_t GetAltStyle() const { return m_altStyle; }
    void SetAltStyle(std::int32_t v) { m_altStyle = v; }
    std::int32_t GetAltStyle1() const { return m_altStyle1; }
    void SetAltStyle1(std::int32_t v) { m_altStyle1 = v; }
    std::int32_t GetNStyle() const { return m_nStyle; }
    void SetNStyle(std::int32_t v) { m_nStyle = v; }
    std::int32_t GetNAltStyle() const { return m_nAltStyle; }
    void SetNAltStyle(std::int32_t v) { m_nAltStyle = v; }
    double GetLinkDistance() const { return m_linkDistance; }
    void SetLinkDistance(double v) { m_linkDistance = v; }
    std::int32_t GetNModify() const { return m_nModify; }
    void SetNModify(std::int32_t v) { m_nModify = v; }
    /// The dash parts, "LIN", made on first read.
    TOwnerEntity* GetLins();

private:
    /// A new text of `source`'s colour, direction, attribute byte and code page at (x, y), fitted.
    TDunelTextElement* NewPart(TDunelTextElement& source, const std::string& text, std::int32_t druh, double x,
                               double y, TEntity& into);

    std::int32_t m_nAltStyle = 0;
    std::int32_t m_altStyle = 0;
    std::int32_t m_nStyle = 0;
    std::int32_t m_style = 0;
    std::int32_t m_style1 = 0;
    std::int32_t m_altStyle1 = 0;
    double m_linkDistance = 0.0;
    std::int32_t m_nModify = 0;
    kernel::Ref<TOwnerEntity> m_lins;
};

namespace annotation {
/// The parts SplitText cuts a text into.
struct TextParts
{
    std::string prefix;
    std::string letters;
    std::string number;
    std::string suffix;
};
TextParts CutText(const std::string& text);
} // namespace annotation
