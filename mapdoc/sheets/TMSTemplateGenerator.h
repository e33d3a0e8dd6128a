#pragma once

#include "kernel/TTechnology.h"

#include <memory>
#include <string>

class TCteniParametru;
class TDeskTopFile;
class TDesktop;
class TDrawRectangle;
class TGraphicFileElement;
class TText;
class TView;

/**
 * Builds a desktop (a map-sheet drawing sheet) from a template file in the sectioned parameter format: each
 * section names the class of one element ("TMAPA" stands for TDesktop), the lines after it set the element's
 * published properties up to a line "END". The first desktop becomes the root and the later elements its
 * children; elements of sections before it are freed unread. A desk-top file element includes another template
 * at its own offsets. A view takes the lines that are none of its properties into its model script. Everything
 * that makes an extent is moved by (`DeltaX`, `DeltaY`).
 *
 * A companion file of the template's name with the extension ".MSI" adds the section "INFOVIEW" as a view of that
 * name and frees the children named in its section "REMOVE".
 *
 * A section naming a tool class is refused as an unregistered class is: a template describes the elements of a
 * drawing sheet, and some tools act as soon as a property is written (the ini tool writes its file).
 *
 * Errors of a section (an unregistered class, a property the element lacks) are shown in message boxes and
 * skipped; values the properties refuse (of the elements, the views and the companion's view) are said in one box
 * for the file, naming the first and how many there were. The rest of the file is still read, and `Error` is
 * kTemplateIncomplete, since the sheet lacks what was skipped (also when an included template did). `Output` is the
 * root desktop or null.
 */
class TMSTemplateGenerator : public TTechnology
{
public:
    QUORDA_ELEMENT_CLASS(TMSTemplateGenerator)

    static constexpr std::int32_t kTemplateIncomplete = 1;

    TMSTemplateGenerator();
    ~TMSTemplateGenerator() override;

    // --- Virtual slots added by the generator, in slot order ---
    /// A new text, its property lines read as ReadProperties does.
    virtual TText* CreateText();
    virtual TGraphicFileElement* CreateGraphicFile();
    /// A new frame rectangle with a clear brush.
    virtual TDrawRectangle* CreateFrameRectangle();

    void DoIt() override;

    /// Reads property lines up to "END" (or the end of the file) into the element's published properties.
    void ReadProperties(TElement* element);
    /// The same for a view: a key that is none of its properties goes to its model script, without a message.
    void ReadViewProperties(TView* view);
    /// The desktop of the included template, built by a generator of this class at the element's offsets.
    TDesktop* GenerateIncluded(TDeskTopFile* file);
    /// Applies the ".MSI" companion of the template to the root.
    void ApplyCompanion(TDesktop* root);

    double GetDeltaX() const { return m_deltaX; }
    void SetDeltaX(double delta) { m_deltaX = delta; }
    double GetDeltaY() const { return m_deltaY; }
    void SetDeltaY(double delta) { m_deltaY = delta; }
    const std::string& GetTemplateFileName() const { return m_templateFileName; }
    void SetTemplateFileName(const std::string& fileName) { m_templateFileName = fileName; }

private:
    /// The next line of the file; false past its end.
    bool NextLine(bool& isSection, std::string& key, std::string& value);
    /// Creates and places the element of one section.
    void HandleSection(const std::string& className, TDesktop*& root);
    /// Skips the property lines of an element up to "END".
    void SkipProperties();

    double m_deltaX = 0.0;
    double m_deltaY = 0.0;
    std::unique_ptr<TCteniParametru> m_reader;
    bool m_atEnd = true;
    std::string m_templateFileName;
};
