#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <string>

class TDesktop;
class TMapSpace;

/**
 * Makes one map sheet for a map space: generates the desktop from the template file (parameter "TEMPLATE"),
 * places its target view on the map space ("SMO10" for the 1:10 000 and 1:50 000 series, "SMO5" for the 1:5 000
 * and 1:25 000 series, else "MAIN"), points the views' model scripts at the data directory (parameter "DATADIR")
 * and, with `FillGraphics`, reads the views' models and runs the template's line script (".M3C" before ".MSC").
 * `Output` is the desktop, which the caller owns.
 *
 * The map space is shared: the filler holds it as a child for the run and never frees it, only lets go of it. A
 * desktop that was made keeps it as its map space; otherwise whoever gave it still holds it.
 *
 * `Error`: 1 (the generator's kTemplateIncomplete) the sheet was made but lacks what the generator's box named;
 * 2 the template file is not there and 3 the template gave no sheet (the generator's box says why), both with no
 * Output.
 */
class TMapSheetFiller : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TMapSheetFiller)

    static constexpr std::int32_t kNoTemplate = 2;
    static constexpr std::int32_t kNoSheet = 3;

    /// Lets go of the map space (it is never the filler's to free).
    void Destroy() override;
    /// A map space (or nil) becomes the map space; a string element a parameter; anything else is ignored.
    void SetInput(TElement* input) override;
    void DoIt() override;

    void SetMapSpace(TMapSpace* space);
    TMapSpace* GetMapSpace() const { return m_mapSpace.Get(); }
    /// Adds the parameter, freeing a parameter of the same name first.
    void SetParameter(TElement* parameter);
    /// The value of the parameter of that name; empty when there is none.
    std::string GetParameter(const std::string& name) const;
    const std::string& GetTemplatePath() const { return m_templatePath; }

    bool GetFillGraphics() const { return m_fillGraphics; }
    void SetFillGraphics(bool fill) { m_fillGraphics = fill; }

private:
    /// Centres the target view on the map space and gives it the space's scale when it has none.
    void PlaceTargetView(TDesktop& desktop);

    kernel::Ref<TMapSpace> m_mapSpace;
    std::string m_templatePath;
    bool m_fillGraphics = false;
};

/** The tool scripts create to make a map sheet: it drives a TMapSheetFiller through its published properties and
 * answers its `Error`. */
class TMapCreator : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TMapCreator)

    void Create() override;
    void DoIt() override;

    /// The map space is the tool's Input.
    TMapSpace* GetMapSpace() const;
    void SetMapSpace(TMapSpace* space);
    const std::string& GetDataDirectory() const { return m_dataDirectory; }
    void SetDataDirectory(const std::string& directory) { m_dataDirectory = directory; }
    const std::string& GetTemplateName() const { return m_templateName; }
    void SetTemplateName(const std::string& name) { m_templateName = name; }
    bool GetFillGraphics() const { return m_fillGraphics; }
    void SetFillGraphics(bool fill) { m_fillGraphics = fill; }

private:
    std::string m_dataDirectory;
    std::string m_templateName;
    bool m_fillGraphics = true;
};
