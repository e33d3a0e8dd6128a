#pragma once

#include "kernel/TOwnerEntity.h"

#include <string>

/**
 * A model that names one file, for tools and dialogs that keep a file choice: `FileName` as given, `Path` its
 * folder part. Nothing is read from or written to the file.
 */
class TFileModel : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TFileModel)

    // --- Virtual slots added by the file model, in slot order ---
    virtual std::string GetFileName() const;
    /// The folder part of the file name with its trailing separator ("/" when it has none).
    virtual std::string GetPath() const;
    virtual void SetFileName(const std::string& fileName);
    /// The file name becomes the folder (a separator added when missing) followed by the current name part.
    virtual void SetPath(const std::string& path);

private:
    std::string m_fileName;
};

/** A file model with a second folder of its own (`Path1`), stored as given. */
class TFilePathModel : public TFileModel
{
public:
    QUORDA_ELEMENT_CLASS(TFilePathModel)

    const std::string& GetPath1() const { return m_path1; }
    void SetPath1(const std::string& path) { m_path1 = path; }

private:
    std::string m_path1;
};
