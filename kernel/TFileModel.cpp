/*
 * Holds a file name as plain text and derives the folder from it on demand, so there is no second
 * copy to keep in step.
 */
#include "kernel/TFileModel.h"

#include "kernel/FileNameParts.h"
#include "kernel/PropInfo.h"

std::string TFileModel::GetFileName() const
{
    return m_fileName;
}

std::string TFileModel::GetPath() const
{
    const std::string folder = kernel::ExtractFilePath(m_fileName);
    return folder.empty() ? "/" : folder;
}

void TFileModel::SetFileName(const std::string& fileName)
{
    m_fileName = fileName;
}

void TFileModel::SetPath(const std::string& path)
{
    // The name part is taken before the stored name is replaced: "/data/a.txt" with the path
    // "/tmp" becomes "/tmp/a.txt", and with an empty path "/a.txt". Both branches go through the
    // virtual SetFileName, so an override sees the change.
    const std::string name = kernel::ExtractFileName(m_fileName);
    if (path.empty())
        SetFileName("/" + name);
    else
        SetFileName(kernel::JoinFileName(path, name));
}

namespace {

constexpr kernel::PropInfo kFileModelProperties[] = {
    kernel::Property<&TFileModel::GetFileName, &TFileModel::SetFileName>("FileName"),
    kernel::Property<&TFileModel::GetPath, &TFileModel::SetPath>("Path"),
};

constexpr kernel::PropInfo kFilePathModelProperties[] = {
    kernel::Property<&TFilePathModel::GetPath1, &TFilePathModel::SetPath1>("Path1"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TFileModel, TOwnerEntity, kFileModelProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TFilePathModel, TFileModel, kFilePathModelProperties);
