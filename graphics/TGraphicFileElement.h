#pragma once

#include "graphics/TRectEntity.h"

#include <string>

/**
 * A picture file placed in the map: a rectangle entity whose extent is where the picture is drawn (the picture
 * interpret stretches it into a positive extent and draws it at its own size otherwise) and which keeps the
 * picture's file name, a full path. `Path` is the folder part of that name; setting it moves the name into
 * another folder. The file is neither opened nor checked here. The component-stream record is the rectangle
 * entity's; `FileName` travels as a stored published property.
 */
class TGraphicFileElement : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TGraphicFileElement)

    // --- Virtual slots added by the graphic-file element, in slot order ---
    virtual std::string GetFileName() const;
    /// The folder part of the file name with its final separator; empty when the name has none.
    virtual std::string GetPath() const;
    virtual void SetFileName(const std::string& fileName);
    /// The file name becomes the folder with a final separator ("/" alone for an empty folder) followed by the
    /// current name part.
    virtual void SetPath(const std::string& folder);

private:
    std::string m_fileName;
};

/** A picture file in the platform's bitmap format; nothing of its own. */
class TBMPFileElement : public TGraphicFileElement
{
public:
    QUORDA_ELEMENT_CLASS(TBMPFileElement)
};
