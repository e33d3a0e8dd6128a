/*
 * Keeps a picture's full path in one string and derives the folder from it on request.
 */
#include "graphics/TGraphicFileElement.h"

#include "kernel/FileNameParts.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"

namespace {

// Path is not stored because it is computed from FileName, which already carries the folder.
constexpr kernel::PropInfo kGraphicFileElementProperties[] = {
    kernel::Property<&TGraphicFileElement::GetFileName, &TGraphicFileElement::SetFileName>("FileName"),
    kernel::Property<&TGraphicFileElement::GetPath, &TGraphicFileElement::SetPath>("Path").NotStored(),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TGraphicFileElement, TRectEntity, kGraphicFileElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TBMPFileElement, TGraphicFileElement);

std::string TGraphicFileElement::GetFileName() const
{
    return m_fileName;
}

std::string TGraphicFileElement::GetPath() const
{
    return kernel::ExtractFilePath(m_fileName);
}

void TGraphicFileElement::SetFileName(const std::string& fileName)
{
    m_fileName = fileName;
}

void TGraphicFileElement::SetPath(const std::string& folder)
{
    std::string path = folder;
    // The name part is taken from the old value before it is replaced: "/old/a.bmp" with folder
    // "/maps" becomes "/maps/a.bmp".
    SetFileName(kernel::CheckBackSlash(path) + kernel::ExtractFileName(m_fileName));
}
