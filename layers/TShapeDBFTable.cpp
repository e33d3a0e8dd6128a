#include "layers/TShapeDBFTable.h"

#include "kernel/FileNameParts.h"
#include "kernel/ValueText.h"
#include "platform/Exception.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>

QUORDA_DEFINE_ELEMENT_CLASS(TShapeDBFTable, TDatasetElement);

namespace {

/// The index of the field whose name equals `name`, both upper-cased: dBase writes upper-case names, but tables
/// written by other tools carry lower-case ones. −1 when none or the table is closed.
int FieldIndex(const platform::db::Table* table, const std::string& name)
{
    if (!table || !table->Active())
        return -1;
    // Asked for every attribute of every element read: compared in place, without upper-cased copies.
    const auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : int(c); };
    const auto& defs = table->FieldDefs();
    for (std::size_t i = 0; i < defs.size(); ++i)
    {
        const std::string& field = defs[i].name;
        if (field.size() == name.size() &&
            std::equal(field.begin(), field.end(), name.begin(), [&](char a, char b) {
                return upper(static_cast<unsigned char>(a)) == upper(static_cast<unsigned char>(b));
            }))
            return static_cast<int>(i);
    }
    return -1;
}

/**
 * Formats `value` by a format with exactly one integer conversion: "%", flags "-+ 0#", a width, a precision, then
 * "d", "u", "x" or "X". The conversion is checked before the C formatter sees it, so the format text cannot make
 * it read arguments that are not there.
 */
std::string FormatInteger(const std::string& format, std::int64_t value)
{
    std::string result;
    bool converted = false;
    for (std::size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] != '%')
        {
            result += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%')
        {
            result += '%';
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < format.size() && std::string_view("-+ 0#").find(format[end]) != std::string_view::npos)
            ++end;
        std::size_t digits = 0;
        while (end < format.size() && std::isdigit(static_cast<unsigned char>(format[end])) && digits < 3)
            ++end, ++digits;
        if (end < format.size() && format[end] == '.')
        {
            ++end;
            digits = 0;
            while (end < format.size() && std::isdigit(static_cast<unsigned char>(format[end])) && digits < 3)
                ++end, ++digits;
        }
        if (converted || end >= format.size() || std::string_view("duxX").find(format[end]) == std::string_view::npos)
            throw platform::Exception("Chybný formát čísla: " + format);
        const std::string conversion = format.substr(i, end - i) + "ll" + format[end];
        char buffer[1100];
        std::snprintf(buffer, sizeof buffer, conversion.c_str(), static_cast<long long>(value));
        result += buffer;
        converted = true;
        i = end;
    }
    if (!converted)
        throw platform::Exception("Chybný formát čísla: " + format);
    return result;
}

} // namespace

TShapeDBFTable::TShapeDBFTable() = default;

TShapeDBFTable::~TShapeDBFTable() = default;

void TShapeDBFTable::Create()
{
    TDatasetElement::Create();
    m_actualRecNo = -1;
}

bool TShapeDBFTable::FieldExists(const std::string& name) const
{
    try
    {
        return FieldIndex(GetTable(), name) >= 0;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

std::vector<std::string> TShapeDBFTable::FieldNames() const
{
    std::vector<std::string> names;
    const platform::db::Table* table = GetTable();
    if (!table || !table->Active())
        return names;
    for (const auto& def : table->FieldDefs())
        names.push_back(def.name);
    return names;
}

std::string TShapeDBFTable::GetFieldAsString(const std::string& name)
{
    try
    {
        const int index = FieldIndex(GetTable(), name);
        return index < 0 ? std::string() : GetTable()->Fields(index).AsString();
    }
    catch (const std::exception&)
    {
        return {};
    }
}

void TShapeDBFTable::SetFieldAsString(const std::string& name, const std::string& value)
{
    platform::db::Table* table = GetTable();
    try
    {
        const int index = FieldIndex(table, name);
        if (index < 0)
            return;
        if (table->State() == platform::db::DataSetState::dsInsert)
        {
            table->Fields(index).SetAsString(value);
            return;
        }
        table->Edit();
        table->Fields(index).SetAsString(value);
        table->Post();
    }
    catch (const std::exception&)
    {
        try
        {
            if (table && table->State() != platform::db::DataSetState::dsBrowse && table->Active())
                table->Cancel();
        }
        catch (const std::exception&)
        {
        }
    }
}

void TShapeDBFTable::FieldAsStringAndInteger(const std::string& name, std::string& text, bool& ok, std::int32_t& value)
{
    value = 0;
    ok = false;
    if (!GetTable())
        throw platform::db::DbError("Field '" + name + "' not found");
    text = GetTable()->FieldByName(name).AsString();
    std::int32_t number = 0;
    // TryStrToLongInt allows the blanks around the number that the field's padding leaves.
    ok = kernel::TryStrToLongInt(text, number);
    value = ok ? number : 0;
}

std::string TShapeDBFTable::IntegerFieldAsFormatedString(const std::string& name, const std::string& format)
{
    if (!GetTable())
        throw platform::db::DbError("Field '" + name + "' not found");
    return FormatInteger(format, GetTable()->FieldByName(name).AsInteger());
}

bool TShapeDBFTable::OpenAttached()
{
    return !m_path.empty() && OpenIfPresent();
}

bool TShapeDBFTable::SetForName(const std::string& path)
{
    platform::db::Table* table = GetTable();
    if (!table)
        return false;
    if (path != m_path)
    {
        table->Close();
        m_actualRecNo = -1;
        m_path = path;
        m_pathBlock.clear();
        table->SetExclusive(false);
        SetReadOnly(true);
        SetTableName(path);
    }
    return OpenAttached();
}

bool TShapeDBFTable::OpenForAppend(const std::string& path)
{
    platform::db::Table* table = GetTable();
    if (!table)
        return false;
    table->Close();
    m_actualRecNo = -1;
    m_path.clear();
    m_pathBlock.clear();
    SetReadOnly(false);
    table->SetExclusive(true);
    table->SetLossyText(true);
    SetTableName(path);
    try
    {
        table->Open();
    }
    catch (const std::exception&)
    {
        return false;
    }
    return table->Active();
}

void TShapeDBFTable::AppendRow()
{
    platform::db::Table* table = GetTable();
    if (!table || !table->Active())
        throw platform::db::DbError("Tabulka " + GetTableName() + " není otevřena");
    table->Append();
}

void TShapeDBFTable::PostRow()
{
    platform::db::Table* table = GetTable();
    if (table && table->Active() && table->State() != platform::db::DataSetState::dsBrowse)
        table->Post();
}

bool TShapeDBFTable::SetForNameRecNo(const std::string& path, std::int32_t recNo)
{
    return SetForName(path) && SetRecordForRecNo(recNo);
}

bool TShapeDBFTable::SetForBlockRecNo(const std::string& blockName, std::int32_t recNo)
{
    if (blockName.empty() || blockName != m_pathBlock)
    {
        if (!SetForName(kernel::ChangeFileExt(blockName, ".DBF")))
            return false;
        m_pathBlock = blockName;
    }
    else if (!GetTable() || !OpenAttached())
        return false;
    return SetRecordForRecNo(recNo);
}

bool TShapeDBFTable::SetRecordForRecNo(std::int32_t recNo)
{
    if (recNo == m_actualRecNo)
        return true;
    if (!OpenAttached())
        return false;
    platform::db::Table* table = GetTable();
    const int count = table->PhysicalRecordCount();
    if (count <= 0 || recNo < 0 || recNo > count)
        return false;
    try
    {
        if (recNo >= 1)
        {
            table->SetRecNo(recNo);
            if (table->RecNo() == recNo)
            {
                m_actualRecNo = recNo;
                return true;
            }
        }
    }
    catch (const std::exception&)
    {
    }
    m_actualRecNo = -1;
    return false;
}
