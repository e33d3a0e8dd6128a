/*
 * Turns a write of the file name into a load attempt whose outcome is left in m_error, with the
 * reading itself left to descendants.
 */
#include "kernel/TFileBasedEntity.h"

#include "kernel/PropInfo.h"
#include "kernel/TextFileLines.h"
#include "platform/FileSystem.h"

#include <exception>

std::string TFileBasedEntity::GetFileName() const
{
    return m_fileName;
}

void TFileBasedEntity::SetFileName(const std::string& fileName)
{
    m_fileName = fileName;
    // Success is assumed before loading, so an error that an overriding LoadFromFile sets itself
    // is not overwritten afterwards.
    m_error = errLoaded;
    if (fileName.empty())
    {
        m_error = errNoFileName;
        return;
    }
    if (!platform::FileExists(kernel::ResolveStoredPath(fileName)))
    {
        m_error = errFileMissing;
        return;
    }
    try
    {
        // The existence test used the resolved path, but the name is passed on as stored, so an
        // override has to resolve it before opening the file.
        LoadFromFile(fileName);
    }
    catch (const std::exception&)
    {
        // A file that cannot be loaded is reported through Error; the entity keeps what it has.
        m_error = errLoadFailed;
    }
}

void TFileBasedEntity::LoadFromFile(const std::string&)
{
}

void TFileBasedEntity::SaveToFile(const std::string&)
{
}

namespace {

constexpr kernel::PropInfo kFileBasedEntityProperties[] = {
    kernel::Property<&TFileBasedEntity::GetFileName, &TFileBasedEntity::SetFileName>("FileName"),
    kernel::Property<&TFileBasedEntity::GetError, &TFileBasedEntity::SetError>("Error"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TFileBasedEntity, TOwnerEntity, kFileBasedEntityProperties);
