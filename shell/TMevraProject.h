#pragma once

#include "kernel/TOwnerEntity.h"

#include <string>

/// A named project element with a comment and an author.
class TMevraProject : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TMevraProject)

    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    const std::string& GetAuthor() const { return m_author; }
    void SetAuthor(const std::string& author) { m_author = author; }

private:
    std::string m_comment;
    std::string m_author;
};

/**
 * A forest project: the element stored whole in the project file, with the folders its data come from and go to.
 * The data file lies in `DataDirectory` and takes the project's name with ".mev". Writing `Modified` (either way)
 * clears `LastChangesExported`.
 *
 * Folders stored by the old program may use "\" and drive letters; they are read through the platform's path
 * helpers. A name that is no plain file name (shell::IsPlainFileName) names no data file.
 */
class TMevraLHCProject : public TMevraProject
{
public:
    QUORDA_ELEMENT_CLASS(TMevraLHCProject)

    const std::string& GetSymbolsDirectory() const { return m_symbolsDirectory; }
    void SetSymbolsDirectory(const std::string& folder) { m_symbolsDirectory = folder; }
    const std::string& GetExternalDataDirectory() const { return m_externalDataDirectory; }
    void SetExternalDataDirectory(const std::string& folder) { m_externalDataDirectory = folder; }
    const std::string& GetDataDirectory() const { return m_dataDirectory; }
    void SetDataDirectory(const std::string& folder) { m_dataDirectory = folder; }
    bool GetLastChangesExported() const { return m_lastChangesExported; }
    void SetLastChangesExported(bool value) { m_lastChangesExported = value; }
    bool GetModified() const { return m_modified; }
    void SetModified(bool value);
    const std::string& GetExternalParcelDirectory() const { return m_externalParcelDirectory; }
    void SetExternalParcelDirectory(const std::string& folder) { m_externalParcelDirectory = folder; }
    const std::string& GetExportDataDirectory() const { return m_exportDataDirectory; }
    void SetExportDataDirectory(const std::string& folder) { m_exportDataDirectory = folder; }
    const std::string& GetExportParcelDirectory() const { return m_exportParcelDirectory; }
    void SetExportParcelDirectory(const std::string& folder) { m_exportParcelDirectory = folder; }

    /// `DataDirectory`, the name and ".mev", made absolute; empty when the name is no plain file name.
    std::string GetDataFileName() const;
    /// The data file exists (in any letter case).
    bool GetDataFileExists() const;
    /// A folder "DET.BLK" exists in `ExternalDataDirectory`.
    bool GetExternalDataExists() const;

private:
    std::string m_symbolsDirectory;
    std::string m_externalDataDirectory;
    std::string m_dataDirectory;
    std::string m_externalParcelDirectory;
    std::string m_exportDataDirectory;
    std::string m_exportParcelDirectory;
    bool m_lastChangesExported = false;
    bool m_modified = false;
};
