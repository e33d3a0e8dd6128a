#pragma once

#include "kernel/TTool.h"

#include <cstdint>
#include <string>

/**
 * The script tools for files and folders. Names are stored paths (Windows separators and drive letters allowed):
 * a relative name is taken from the root directory (kernel::GetAbsolutePath) and an existing file is found
 * without regard to the case of its letters (platform::FindCaseInsensitive). Tools answer through `Error` and
 * `Result` ("1" missing source, "2" source cannot be read, "3" target cannot be written) and never raise.
 */

/// `Result` becomes `Path` made absolute against `RootPath` (empty: the root directory).
class TGetAbsoluteFilePath : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TGetAbsoluteFilePath)

    const std::string& GetPath() const { return m_path; }
    void SetPath(const std::string& path) { m_path = path; }
    const std::string& GetRootPath() const { return m_rootPath; }
    void SetRootPath(const std::string& path) { m_rootPath = path; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_path;
    std::string m_rootPath;
};

/// `Result` becomes an absolute `Path` (a drive form or a leading "/") without the base `RootPath` (empty: the
/// root directory) in front, compared without regard to case; any other `Path` unchanged.
class TGetRelativeFilePath : public TGetAbsoluteFilePath
{
public:
    QUORDA_ELEMENT_CLASS(TGetRelativeFilePath)

    void DoIt() override;
};

/// Deletes the file `FileName` when it exists; `Result` is not changed.
class TDeleteFile : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TDeleteFile)

    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_fileName;
};

/**
 * Copies the file `FileName` to `FileName1` (replacing it), pumping the message queue as it goes so the program
 * stays alive, with progress for a source larger than `ProgressSize` bytes (0 is stored as 1024). The end of the
 * progress is left to whoever watches it.
 */
class TCopyFile : public TDeleteFile
{
public:
    QUORDA_ELEMENT_CLASS(TCopyFile)

    const std::string& GetFileName1() const { return m_fileName1; }
    void SetFileName1(const std::string& name) { m_fileName1 = name; }
    std::int32_t GetProgressSize() const { return m_progressSize; }
    void SetProgressSize(std::int32_t size) { m_progressSize = size; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

protected:
    /// Sets `Error` and `Result` to the code.
    void Answer(std::int32_t code);

private:
    std::string m_fileName1;
    std::int32_t m_progressSize = 0;
};

/// Renames `FileName` to `FileName1`; a missing source answers 1, a failed rename nothing.
class TRenameFile : public TCopyFile
{
public:
    QUORDA_ELEMENT_CLASS(TRenameFile)

    void DoIt() override;
};

/// `Result` "true" when the file `FileName` exists, else "false".
class TFileExists : public TDeleteFile
{
public:
    QUORDA_ELEMENT_CLASS(TFileExists)

    void DoIt() override;
};

/// `Result` "true" when the folder `FileName` exists, else "false".
class TDirectoryExists : public TDeleteFile
{
public:
    QUORDA_ELEMENT_CLASS(TDirectoryExists)

    void DoIt() override;
};

/**
 * Copies the folder `Directory` with everything below it into the folder `Directory1` (which gets a trailing
 * separator, kept): copying a\b into x makes x\b; a `Directory` ending in a separator copies its content straight
 * into `Directory1`. `Result` "1" for a missing source, "2" for a missing target, else "0" (also when single
 * files could not be copied). Progress counts the entries.
 */
class TCopyDirectory : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TCopyDirectory)

    const std::string& GetDirectory() const { return m_directory; }
    void SetDirectory(const std::string& directory) { m_directory = directory; }
    const std::string& GetDirectory1() const { return m_directory1; }
    void SetDirectory1(const std::string& directory) { m_directory1 = directory; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_directory;
    std::string m_directory1;
};

/// Creates the folder `Directory` with its missing parents: `Result` "0" when it exists then, else "1".
class TForceDirectories : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TForceDirectories)

    const std::string& GetDirectory() const { return m_directory; }
    void SetDirectory(const std::string& directory) { m_directory = directory; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_directory;
};
