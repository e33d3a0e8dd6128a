#pragma once

#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>

/**
 * An entity whose content comes from a file: writing `FileName` loads it through the virtual `LoadFromFile`,
 * which descendants override (this class reads and writes nothing). The outcome is in `Error`, the file name is
 * kept whatever it is.
 */
class TFileBasedEntity : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TFileBasedEntity)

    /// The outcomes of setting the file name.
    enum ErrorCode : std::int32_t
    {
        errLoaded = 0,      ///< loaded (or nothing to load)
        errNoFileName = 11, ///< the name is empty
        errFileMissing = 12,
        errLoadFailed = 13, ///< `LoadFromFile` raised
    };

    // --- Virtual slots added by the file-based entity, in slot order ---
    virtual std::string GetFileName() const;
    /// Stores the name, then loads an existing file, setting `Error` as `ErrorCode` says.
    virtual void SetFileName(const std::string& fileName);
    /// Reads the content from the file (the stored name as given); nothing in this class.
    virtual void LoadFromFile(const std::string& fileName);
    /// Writes the content to the file; nothing in this class.
    virtual void SaveToFile(const std::string& fileName);

    std::int32_t GetError() const { return m_error; }
    void SetError(std::int32_t error) { m_error = error; }

private:
    std::string m_fileName;
    std::int32_t m_error = 0;
};
