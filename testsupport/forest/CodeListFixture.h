#pragma once

#include "kernel/PathHelpers.h"
#include "platform/db/Table.h"
#include "testsupport/TempFolder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace codelists_test {

using Rows = std::vector<std::vector<std::string>>;

/// Text fields of 40 characters named by `names`.
inline std::vector<platform::db::FieldDef> TextFields(const std::vector<std::string>& names)
{
    std::vector<platform::db::FieldDef> fields;
    for (const std::string& name : names)
        fields.push_back({name, platform::db::FieldType::ftString, 40});
    return fields;
}

/// A Paradox table written by the table layer: its fields, the leading fields of its key and its rows as texts.
inline void WriteTable(const std::string& path, const std::vector<platform::db::FieldDef>& fields,
                       const std::vector<std::string>& key, const Rows& rows)
{
    platform::db::Table table;
    table.SetTableName(path);
    table.CreateTable(fields, key);
    table.Open();
    for (const auto& row : rows)
    {
        table.Append();
        for (std::size_t i = 0; i < row.size(); ++i)
            table.Fields(static_cast<int>(i)).SetAsString(row[i]);
        table.Post();
    }
    table.Close();
}

/// A table opened on a file of the folder.
inline std::unique_ptr<platform::db::Table> OpenTable(const std::string& path)
{
    auto table = std::make_unique<platform::db::Table>();
    table->SetTableName(path);
    table->Open();
    return table;
}

/**
 * A program folder of its own: the kernel's root points at a temporary folder holding "ciselnik", whose files
 * the tests write with upper-case names, as old installations have them.
 */
class CodeListFolder
{
public:
    CodeListFolder() : m_previousRoot(kernel::RootDirectory)
    {
        kernel::RootDirectory = m_root.Path() + "/";
        std::filesystem::create_directory(Ciselnik());
    }
    ~CodeListFolder() { kernel::RootDirectory = m_previousRoot; }
    CodeListFolder(const CodeListFolder&) = delete;
    CodeListFolder& operator=(const CodeListFolder&) = delete;

    std::string Ciselnik() const { return m_root / "ciselnik"; }
    std::string File(const std::string& name) const { return Ciselnik() + "/" + name; }
    std::string Other(const std::string& name) const { return m_root / name; }

    /// A code list of KOD and POPIS keyed by KOD.
    void WriteCodeList(const std::string& name, const Rows& rows) const
    {
        WriteTable(File(name), TextFields({"KOD", "POPIS"}), {"KOD"}, rows);
    }

private:
    testsupport::TempFolder m_root;
    std::string m_previousRoot;
};

} // namespace codelists_test
