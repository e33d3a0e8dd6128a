/*
 * Wraps one owned dBase table and gives access to its name, record position and record count under
 * two failure contracts. Create makes the table and fixes the contract from the global switch, so
 * it has to run before the table is used. With m_noBDE on, record calls go through RequireTable
 * and exceptions pass to the caller; with it off, they check the table's state first and report
 * through m_error.
 */
#include "space/TDatasetElement.h"

#include "kernel/KernelSwitches.h"
#include "platform/ErrorKind.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"

QUORDA_DEFINE_ELEMENT_CLASS(TDatasetElement, TOwnerEntity);

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

// Defined here because the header only forward-declares Table, and a constructor may have to
// destroy the unique_ptr member, which needs the full type.
TDatasetElement::TDatasetElement() = default;

platform::db::Table& TDatasetElement::RequireTable() const
{
    if (!m_table)
        throw platform::Named<platform::db::DbError>(platform::ErrorKind::ProgramFault, {},
                                                     "Dataset element has no table");
    return *m_table;
}

void TDatasetElement::Create()
{
    TOwnerEntity::Create();
    m_error = 0;
    m_noBDE = kernel::NoBDE;
    auto table = std::make_unique<platform::db::Table>();
    table->SetTableType(platform::db::TableType::ttDBase);
    m_table = std::move(table);
}

void TDatasetElement::Destroy()
{
    // The table's destructor closes it (a pending, unposted edit is dropped as closing drops it).
    m_table.reset();
    TOwnerEntity::Destroy();
}

void TDatasetElement::SetTable(std::unique_ptr<platform::db::Table> table)
{
    m_table = std::move(table);
}

std::string TDatasetElement::GetTableName() const
{
    if (!m_table)
        return {};
    if (!m_noBDE)
        return m_table->TableName();
    std::string path = m_table->DatabaseName();
    // Folder "data" and file "roads.dbf" give "data/roads.dbf". A folder already ending in either
    // separator is left as it is, and an empty one adds nothing.
    if (!path.empty() && !IsSeparator(path.back()))
        path += '/';
    return path + m_table->TableName();
}

void TDatasetElement::SetTableName(const std::string& name)
{
    if (!m_table)
        return;
    if (!m_noBDE)
    {
        m_table->SetTableName(name);
        return;
    }
    // The own reader keeps the folder apart: a path in the name moves the table to that folder.
    const auto cut = name.find_last_of("/\\");
    if (cut == std::string::npos)
    {
        m_table->SetTableName(name);
        return;
    }
    // "maps/roads.dbf" becomes name "roads.dbf" and folder "maps/". Keeping the separator with the
    // folder lets GetTableName join the two unchanged.
    m_table->SetTableName(name.substr(cut + 1));
    m_table->SetDatabaseName(name.substr(0, cut + 1));
}

bool TDatasetElement::GetReadOnly() const
{
    return m_table && m_table->ReadOnly();
}

void TDatasetElement::SetReadOnly(bool flag)
{
    if (m_table)
        m_table->SetReadOnly(flag);
}

std::int32_t TDatasetElement::GetRecNo()
{
    m_error = dbe_OK;
    if (m_noBDE)
        return RequireTable().RecNo();
    if (!m_table || !m_table->Active())
    {
        m_error = dbe_InvalidHandle;
        return -1;
    }
    const int recNo = m_table->RecNo();
    if (recNo <= 0)
    {
        m_error = dbe_NoCurrentRecord;
        return -1;
    }
    return recNo;
}

void TDatasetElement::SetRecNo(std::int32_t recNo)
{
    if (m_noBDE)
    {
        RequireTable().SetRecNo(recNo);
        return;
    }
    if (!m_table || !m_table->Active())
    {
        m_error = dbe_InvalidHandle;
        return;
    }
    // With 10 physical records, 1 to 10 are accepted, 0 gives dbe_BOF and 11 gives dbe_EOF.
    if (recNo < 1)
    {
        m_error = dbe_BOF;
        return;
    }
    if (recNo > m_table->PhysicalRecordCount())
    {
        m_error = dbe_EOF;
        return;
    }
    m_table->SetRecNo(recNo);
}

std::int32_t TDatasetElement::GetRecordCount()
{
    m_error = dbe_OK;
    if (m_noBDE)
        return RequireTable().PhysicalRecordCount();
    if (!m_table || !m_table->Active())
    {
        m_error = dbe_InvalidHandle;
        return -1;
    }
    return m_table->PhysicalRecordCount();
}

bool TDatasetElement::OpenIfPresent()
{
    platform::db::Table* table = GetTable();
    if (!table)
        return false;
    if (table->Active())
        return true;
    // The existence check sits inside the try as well, so its exceptions also answer false.
    // m_error is not touched.
    try
    {
        if (!table->Exists())
            return false;
        table->Open();
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}
