/*
 * Tools that read the field definitions of a table from a file and that create a table.
 * TDBTableDefinitionFromFile hands the list it reads to the running script and points Output at
 * it. TCreateTable gathers its definition through writes to NextFieldDef, either a file name or
 * one field per write, and DoIt then creates the table from the file if one was named, else from
 * the gathered fields. Its fields live in a child list named "DBF_Def", which is shared by the
 * setter and DoIt and not emptied after a run.
 */
#include "shell/scripttools/TableTools.h"

#include "dunel/FieldDefinitions.h"
#include "kernel/CzechCollation.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/StringHelpers.h"
#include "kernel/TStringListElement.h"
#include "outside/zarvo/ScriptRun.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "shell/scripttools/ScriptToolText.h"

#include <charconv>
#include <optional>
#include <vector>

using scripttools::NameAtNumber;

namespace {

constexpr kernel::PropInfo kDefinitionFromFileProperties[] = {
    kernel::Property<&TDBTableDefinitionFromFile::GetFileName, &TDBTableDefinitionFromFile::SetFileName>("FileName"),
};

constexpr kernel::PropInfo kCreateTableProperties[] = {
    kernel::Property<&TCreateTable::GetTableName, &TCreateTable::SetTableName>("TableName"),
    kernel::Property<&TCreateTable::GetCRTFileName, &TCreateTable::SetCRTFileName>("CRTFileName"),
    kernel::WriteOnly<&TCreateTable::SetNextFieldDef>("NextFieldDef"),
};

/// An item read as a whole 32-bit integer; nothing for any other text.
std::optional<std::int32_t> WholeNumber(const std::string& text)
{
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes a leading minus but no plus sign or spaces, and the check on where it
    // stopped refuses trailing text: "10" gives 10, while "10 " and "10a" give nothing. A number
    // beyond 32 bits sets the error.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || text.empty())
        return std::nullopt;
    return value;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDBTableDefinitionFromFile, TTool, kDefinitionFromFileProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCreateTable, TResultTool, kCreateTableProperties);

void TDBTableDefinitionFromFile::DoIt()
{
    TTool::DoIt();
    SetError(0);
    bool ok = false;
    const std::string path = kernel::GetAbsolutePath(m_fileName);
    FieldDefinitions definitions = NactiDefiniciZeSouboru(path, ok, false);
    if (!ok)
    {
        // A file that gave no field is said here; the reader has said each bad line it skipped.
        SetError(1);
        // Cleared so that a script does not take the list of an earlier run for this one.
        SetOutput(nullptr);
        platform::Notify().ShowError("Ze souboru " + path + " nelze načíst definici polí tabulky.");
        return;
    }
    // The local holder gives the list up here, so the script must adopt it next. This comes after
    // the check of ok, so on failure the holder still has the list.
    TElement* list = definitions.release();
    zarvo::AdoptIntoRunningScript(list);
    SetOutput(list);
}

std::string TDBTableDefinitionFromFile::NumberToPropertyName(int)
{
    return "FileName";
}

TStringListElement* TCreateTable::Definitions()
{
    // A child of that name but of another type does not count, and a new list is made beside it.
    if (auto* list = dynamic_cast<TStringListElement*>(FindElementName("DBF_Def")))
        return list;
    auto* list = kernel::NewElement<TStringListElement>();
    list->SetName("DBF_Def");
    AddElement(list);
    return list;
}

void TCreateTable::SetNextFieldDef(const std::string& text)
{
    const std::string upper = kernel::UpperCase(text);
    // Either extension anywhere in the text makes the whole text a file name, so a field
    // definition must not contain them. A later file name replaces the earlier one.
    if (upper.find(".CRT") != std::string::npos || upper.find(".DBF") != std::string::npos)
    {
        m_crtFileName = upper;
        return;
    }
    const std::vector<std::string> items = kernel::SplitCommaText(text);
    if (items.size() < 3)
    {
        // DoIt answers with this code before trying to create anything, so one short definition
        // stops the whole table.
        SetError(3);
        return;
    }
    // Widths and decimals beyond a header's 16 bits wrap as they did; the table creation refuses them anyway.
    const std::int32_t size = WholeNumber(items[2]).value_or(3);
    // "NAME,N,10,2" gives width 10 and 2 decimals. An unreadable width becomes 3, and missing or
    // unreadable decimals become 0.
    const std::int32_t decimals = items.size() > 3 ? WholeNumber(items[3]).value_or(0) : 0;
    auto* definition = kernel::NewElement<TFieldDefElement>();
    // The cast to unsigned char keeps a byte above 127 from being sign-extended into a huge
    // char32_t value.
    const char32_t type = items[1].empty() ? U'\0' : static_cast<unsigned char>(items[1][0]);
    definition->SetField(items[0], type, static_cast<std::uint16_t>(size), static_cast<std::uint16_t>(decimals));
    Definitions()->AddElement(definition);
}

// Keeps Error and Result on the same number: 0 created, 1 no table name or no fields, 2 creation
// failed, 3 a field definition with fewer than three items.
void TCreateTable::Answer(std::int32_t error)
{
    SetError(error);
    SetResult(std::to_string(error));
}

void TCreateTable::DoIt()
{
    TTool::DoIt();
    if (GetError() > 0)
        return Answer(GetError());
    if (m_tableName.empty())
        return Answer(1);
    // A named file takes precedence, and fields gathered through NextFieldDef are then ignored.
    if (!m_crtFileName.empty())
    {
        bool ok = false;
        VytvorDBFDle(kernel::GetAbsolutePath(m_crtFileName), m_tableName, ok);
        return Answer(ok ? 0 : 2);
    }
    TStringListElement* definitions = Definitions();
    // Definitions makes an empty list when there is none, so missing fields show as a count of 0
    // and not as null.
    if (definitions->ElementsCount() == 0)
        return Answer(1);
    Answer(CreateTable(m_tableName, definitions) ? 0 : 2);
}

std::string TCreateTable::NumberToPropertyName(int number)
{
    // Each number but 0 stands for NextFieldDef, so the options after the table name can each add
    // a field.
    return number == 0 ? "TableName" : "NextFieldDef";
}
