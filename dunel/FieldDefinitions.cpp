/*
 * Turns templates into lists of field definitions and such lists into dBase tables. Both template
 * readers fill their list through AddDefinition, and the creating functions hand that list to
 * CreateTable. There TableFields checks the whole list before WriteTable touches the disk; the
 * table is then built under a draft name and committed over the target. A refused field or a table
 * error ends in a box and false, while other exceptions pass through CreateTable to its caller.
 */
#include "dunel/FieldDefinitions.h"

#include "kernel/ErrorSentence.h"
#include "kernel/PropInfo.h"
#include "kernel/TCtiRadekClass.h"
#include "kernel/TextFileLines.h"
#include "kernel/UnsignedProperty.h"
#include "platform/AtomicFile.h"
#include "platform/ErrorKind.h"
#include "platform/Notifier.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// SQLType has no setter because it is worked out from the type, size and decimals on each call.
constexpr kernel::PropInfo kFieldDefProperties[] = {
    kernel::Property<&TFieldDefElement::GetDbType, &TFieldDefElement::SetDbType>("dbType"),
    kernel::UnsignedProperty<&TFieldDefElement::GetDbSize, &TFieldDefElement::SetDbSize>("dbSize"),
    kernel::UnsignedProperty<&TFieldDefElement::GetDbDecimal, &TFieldDefElement::SetDbDecimal>("dbDecimal"),
    kernel::Property<&TFieldDefElement::GetSel, &TFieldDefElement::SetSel>("Sel"),
    kernel::ReadOnly<&TFieldDefElement::GetSQLType>("SQLType"),
};

/// The widest character field and the longest field name a dBase header holds.
constexpr int kMaxFieldWidth = 254;
constexpr std::size_t kMaxNameBytes = 10;

/// A field the table cannot hold; the text goes into the refusal box.
class RefusedField : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Both separators count, whichever comes last, so "a\b/c.CRT" gives "c.CRT". A path without one is
// returned whole.
std::string FileNameOnly(const std::string& storedPath)
{
    const std::size_t slash = storedPath.find_last_of("\\/");
    return slash == std::string::npos ? storedPath : storedPath.substr(slash + 1);
}

// The dot is sought in the file name only, so "data.old/TAB" has no extension. The result keeps
// its dot and its case, as in ".DBF".
std::string ExtensionOf(const std::string& storedPath)
{
    const std::string name = FileNameOnly(storedPath);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Only the bytes a to z change. The bytes of accented UTF-8 letters stay as they are, so names
// that differ in the case of such a letter still count as different.
std::string UpperAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
    return text;
}

TFieldDefElement* AddDefinition(TEntity& list, const std::string& name, char32_t type, std::uint16_t size,
                                std::uint16_t decimals)
{
    auto* definition = kernel::NewElement<TFieldDefElement>();
    definition->SetField(name, type, size, decimals);
    list.AddElement(definition);
    return definition;
}

/// The table layer's definition of one field, or RefusedField when a dBase header cannot hold it.
platform::db::FieldDef TableField(const TFieldDefElement& definition)
{
    using platform::db::FieldType;
    // The length limit is measured on the Windows-1250 bytes, not on the UTF-8 ones: "ŠÍŘKA" takes
    // 8 bytes in UTF-8 but counts as 5. The name is also refused when it holds a control character
    // or a character that Windows-1250 lacks.
    const std::string name = definition.GetName();
    const std::string encoded = platform::FromUtf8(name, platform::CodePage::Windows1250);
    if (name.empty() || encoded.size() > kMaxNameBytes ||
        std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 32 || c == 127; }) ||
        !platform::CanEncode(name, platform::CodePage::Windows1250))
        throw RefusedField("Špatné jméno položky \"" + name + "\"");
    platform::db::FieldDef field;
    field.name = name;
    field.size = definition.GetDbSize();
    field.precision = definition.GetDbDecimal();
    switch (definition.GetDbType())
    {
    case U'C':
        field.type = FieldType::ftString;
        break;
    case U'N':
        // Nine digits is the widest whole number that always fits 32 bits (999999999 is below
        // 2147483647). Ten digits may not, so wider fields become ftLargeint; any decimals at all
        // make the field a float.
        field.type =
            field.precision > 0 ? FieldType::ftFloat : (field.size <= 9 ? FieldType::ftInteger : FieldType::ftLargeint);
        break;
    case U'L':
        field.type = FieldType::ftBoolean;
        break;
    case U'D':
        field.type = FieldType::ftDate;
        break;
    default:
        throw RefusedField("Položka " + name + " má typ, který tabulka neumí uložit");
    }
    // Logical and date fields have a width fixed by their type, so whatever the definition says
    // about it is not checked. For the others the decimals must stay below the width: N(5,4)
    // passes and N(5,5) is refused.
    const bool sized = field.type != FieldType::ftBoolean && field.type != FieldType::ftDate;
    if (sized && (field.size < 1 || field.size > kMaxFieldWidth || field.precision >= field.size))
        throw RefusedField("Položka " + name + " nemůže mít šířku " + std::to_string(field.size) + " a " +
                           std::to_string(field.precision) + " desetinných míst");
    return field;
}

std::vector<platform::db::FieldDef> TableFields(TEntity* definitions)
{
    std::vector<platform::db::FieldDef> fields;
    // A null list has no fields and so ends in the refusal below. Children that are not field
    // definitions are passed over.
    for (int i = 0; definitions && i < definitions->ElementsCount(); ++i)
        if (const auto* definition = dynamic_cast<const TFieldDefElement*>(definitions->Get(i)))
        {
            fields.push_back(TableField(*definition));
            // Compares the newest field with those before it, so a clash is found as soon as its
            // second field arrives. "Cislo" and "CISLO" clash, because ASCII case is ignored.
            for (std::size_t j = 0; j + 1 < fields.size(); ++j)
                if (UpperAscii(fields[j].name) == UpperAscii(fields.back().name))
                    throw RefusedField("Položka " + fields.back().name + " je uvedena dvakrát");
        }
    if (fields.empty())
        throw RefusedField("Tabulka nemá žádnou položku");
    return fields;
}

/// The dBase file a table path names, as the table layer resolves it.
std::string TablePath(const std::string& storedPath)
{
    // This table object only resolves the name; no table is created or opened through it here.
    platform::db::Table table;
    table.SetTableType(platform::db::TableType::ttDBase);
    table.SetTableName(storedPath);
    return table.FilePath();
}

/// Removes the drafts `WriteTable` of an earlier version named ".<table>.<pid>.new.DBF" left in the target's folder
/// by processes that are gone (killed while writing): nothing else takes them away.
void RemoveOldStyleDrafts(const fs::path& final)
{
    const std::string prefix = "." + final.filename().string() + ".";
    constexpr std::string_view suffix = ".new.DBF";
    // A folder that cannot be listed ends the loop quietly: the clean-up is a courtesy and must
    // not keep the new table from being written.
    std::error_code error;
    for (fs::directory_iterator it(final.parent_path().empty() ? fs::path(".") : final.parent_path(), error), end;
         !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        // The name must be longer than prefix and suffix together, so that at least one character
        // is left between them and the length taken below cannot wrap. For the table TN.DBF,
        // ".TN.DBF.1234.new.DBF" leaves "1234".
        if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
            continue;
        const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        // At most nine digits keep the number within the range of std::stol and of a 32-bit pid_t.
        if (number.size() > 9 ||
            !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const pid_t process = static_cast<pid_t>(std::stol(number));
        std::error_code ignored;
        // Signal 0 delivers nothing and only asks whether the process exists. ESRCH alone proves
        // that it is gone; a refusal for lack of rights means it is running, so its draft stays.
        // Zero is excluded because kill would then address the caller's own process group.
        if (process > 0 && process != ::getpid() && ::kill(process, 0) != 0 && errno == ESRCH &&
            it->is_regular_file(ignored))
            fs::remove(it->path(), ignored);
    }
}

/// Writes the table beside the target under a draft name of the program's whole-file writers, and puts it in place
/// once it is whole: a draft a killed process left there is removed by the next write of the table or the next
/// start, as every writer's is.
void WriteTable(const std::string& target, const std::vector<platform::db::FieldDef>& fields)
{
    const fs::path final(target);
    const std::string folder = final.has_parent_path() ? final.parent_path().string() : std::string(".");
    platform::RemoveStaleTemporaries(folder, final.filename().string());
    RemoveOldStyleDrafts(final);
    const std::string fresh = platform::TemporaryNameFor(target);
    try
    {
        platform::db::Table table;
        table.SetTableType(platform::db::TableType::ttDBase);
        table.SetTableName(fresh);
        table.CreateTable(fields);
        // Reported as a DbError, the kind that CreateTable turns into a box, and under the name of
        // the target rather than of the draft.
        if (const std::error_code error = platform::CommitTemporary(fresh, target))
            throw platform::Named<platform::db::DbError>(
                platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed), target,
                "Cannot replace " + target + ": " + error.message());
    }
    catch (...)
    {
        // The draft goes whatever the exception was. A failure to remove it is ignored, so that
        // the first error is the one passed on.
        std::error_code ignored;
        fs::remove(fresh, ignored);
        throw;
    }
}

/// Reads a .CRT file's lines into `list`; answers whether a line gave a definition. A line that gives no field is
/// said in a box (file, line, why) and skipped, so one mistyped line does not cost the template its other fields.
bool ReadCrtLines(const std::vector<std::string>& lines, const std::string& path, TEntity& list,
                  std::uint16_t cisloWidth)
{
    const std::string fileName = FileNameOnly(path);
    bool read = false;
    bool cisloMet = false;
    TCtiRadekClass scanner;
    for (std::size_t index = 0; index < lines.size(); ++index)
    {
        const std::string& line = lines[index];
        const std::string lineNumber = std::to_string(index + 1);
        // Empty lines and lines starting with one of these signs are skipped without a box. The
        // test looks at the very first character, so an indented sign does not mark a line to
        // skip.
        if (line.empty() || line.front() == '(' || line.front() == ';' || line.front() == '{')
            continue;
        // The scanner keeps its place between calls, so the order of the reads below is the order
        // of the columns: "NAZEV C 30 0" gives the name, the type C, the width 30 and no decimals.
        scanner.NovyString(line);
        scanner.PreskocMezery();
        const std::string name = scanner.DejStringPoZnak(U' ');
        if (name.empty())
        {
            ShowDefinitionError(fileName + ": Spatne jmeno polozky, radek c." + lineNumber);
            continue;
        }
        // Noted before the type and widths are checked, so a CISLO line that is refused further
        // down still keeps the default CISLO from being added.
        if (!cisloMet && UpperAscii(name) == "CISLO")
            cisloMet = true;
        scanner.PreskocMezery();
        // A line that ends after its name gives a zero type, which the letter test below refuses,
        // so nothing is read past the end.
        char32_t type = scanner.KonecRadku() ? U'\0' : scanner.DejChar();
        if (type >= U'a' && type <= U'z')
            type -= 32;
        if (type != U'C' && type != U'D' && type != U'L' && type != U'N')
        {
            ShowDefinitionError(fileName + ": Spatny typ polozky, radek c." + lineNumber);
            continue;
        }
        const std::int32_t width = scanner.DejLongInt();
        const std::int32_t decimals = scanner.DejLongInt();
        // Must come before the casts to 16 bits, where 65536 would silently become 0.
        if (width < 0 || width > 65535 || decimals < 0 || decimals > 65535)
        {
            ShowDefinitionError(fileName + ": Spatna sirka nebo pocet desetinnych mist polozky " + name + ", radek c." +
                                lineNumber);
            continue;
        }
        AddDefinition(list, name, type, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(decimals));
        read = true;
    }
    // The default CISLO goes after the fields of the file, and only when the file gave at least
    // one. A file without any usable line therefore stays an empty list instead of becoming a
    // table of CISLO alone.
    if (read && !cisloMet)
        AddDefinition(list, "CISLO", U'N', cisloWidth, 0);
    return read;
}

int ChildDefinitions(TEntity* list)
{
    int count = 0;
    for (int i = 0; list && i < list->ElementsCount(); ++i)
        count += dynamic_cast<TFieldDefElement*>(list->Get(i)) != nullptr;
    return count;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TFieldDefElement, TOwnerElement, kFieldDefProperties);

// Nothing is checked here: any name, letter or width is kept, and TableField refuses what does not
// fit when a table is made.
void TFieldDefElement::SetField(const std::string& name, char32_t type, std::uint16_t size, std::uint16_t decimals)
{
    SetName(name);
    m_type = type;
    m_size = size;
    m_decimals = decimals;
}

std::string TFieldDefElement::GetSQLType() const
{
    switch (m_type)
    {
    case U'C':
        return "char(" + std::to_string(m_size) + ")";
    case U'N':
        return "decimal(" + std::to_string(m_size) + "," + std::to_string(m_decimals) + ")";
    case U'L':
        return "boolean";
    case U'D':
        return "date";
    default:
        return {};
    }
}

void ShowDefinitionError(const std::string& text)
{
    platform::Notify().ShowError(text);
}

bool CreateTable(const std::string& path, TEntity* definitions)
{
    // Resolved outside the try block, so an exception from finding the file name goes to the
    // caller and shows no box.
    const std::string target = TablePath(path);
    try
    {
        // TableFields runs to its end before WriteTable is entered, so a refused field leaves the
        // folder untouched, old drafts included.
        WriteTable(target, TableFields(definitions));
        return true;
    }
    catch (const std::exception& error)
    {
        // Anything that is neither a refusal nor a table error is rethrown with its own type.
        if (!dynamic_cast<const RefusedField*>(&error) && !dynamic_cast<const platform::db::DbError*>(&error))
            throw;
        platform::Notify().ShowError("Nemohu vytvořit tabulku " + path + "\r\nChybové hlášení: \r\n" +
                                     kernel::SayError(error));
        return false;
    }
}

FieldDefinitions NactiDefiniciZCRT(const std::string& path, bool& ok, std::uint16_t cisloWidth)
{
    ok = false;
    if (path.empty())
        return nullptr;
    const std::optional<std::vector<std::string>> lines = kernel::ReadTextFileLines(path);
    if (!lines)
        return nullptr;
    FieldDefinitions list(kernel::NewElement<TOwnerEntity>());
    try
    {
        ok = ReadCrtLines(*lines, path, *list, cisloWidth);
    }
    catch (const std::exception& error)
    {
        // Bad lines are skipped where they are met; what is left here is a failure of the reading itself, after
        // which the rest of the file is unknown: the definition is refused whole.
        ok = false;
        platform::Notify().ShowError("Definici polí ze souboru " + path +
                                     " nelze přečíst celou: " + kernel::SayError(error));
    }
    return list;
}

FieldDefinitions DefinitionsFromDbfHeader(const std::string& bytes)
{
    FieldDefinitions list(kernel::NewElement<TOwnerEntity>());
    constexpr std::size_t kBlock = 32;
    if (bytes.size() < kBlock)
        return list;
    // Bytes 8 and 9 hold the header length, low byte first. They are widened through unsigned char
    // because a plain char of 128 or more may be negative and would spoil the sum.
    const auto headerLength =
        static_cast<std::size_t>(static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8);
    if (headerLength < 2 * kBlock)
        return list;
    // Block 0 is the file header and the field descriptors follow it. Two fields give a length of
    // 32 + 2 * 32 + 1 = 97, and 97 / 32 = 3, so blocks 1 and 2 are read and the closing byte is
    // left out. The second condition stops at the bytes really present, so a header cut short
    // still gives its whole descriptors.
    for (std::size_t block = 1; block < headerLength / kBlock && (block + 1) * kBlock <= bytes.size(); ++block)
    {
        const char* descriptor = bytes.data() + block * kBlock;
        // The search is bounded because a name that fills all 11 bytes has no closing zero.
        const std::string raw(descriptor, std::find(descriptor, descriptor + 11, '\0'));
        AddDefinition(*list, platform::ToUtf8(raw, platform::CodePage::Windows1250),
                      static_cast<unsigned char>(descriptor[11]), static_cast<unsigned char>(descriptor[16]),
                      static_cast<unsigned char>(descriptor[17]));
    }
    return list;
}

FieldDefinitions NactiDefiniciZDBF(const std::string& path, bool& ok)
{
    ok = false;
    if (path.empty())
        return nullptr;
    const std::string file = kernel::ResolveStoredPath(path);
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        return nullptr;
    std::ifstream in(file, std::ios::binary);
    // The first 32 bytes are read alone to learn the length of the whole header. A file shorter
    // than that leaves a short buffer, from which DefinitionsFromDbfHeader makes an empty list.
    std::string header(32, '\0');
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    header.resize(static_cast<std::size_t>(in.gcount()));
    if (header.size() == 32)
    {
        const std::size_t length = static_cast<unsigned char>(header[8]) | static_cast<unsigned char>(header[9]) << 8;
        // The floor of 32 keeps the count of remaining bytes from wrapping when the stored length
        // is smaller.
        header.resize(std::max<std::size_t>(length, 32));
        in.read(header.data() + 32, static_cast<std::streamsize>(header.size() - 32));
        // Cut to what was really read, so that the zero filling of a truncated file is not taken
        // for descriptors.
        header.resize(32 + static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    }
    FieldDefinitions list = DefinitionsFromDbfHeader(header);
    ok = list->ElementsCount() > 0;
    return list;
}

FieldDefinitions NactiDefiniciZeSouboru(const std::string& path, bool& ok, bool)
{
    ok = false;
    const std::string extension = UpperAscii(ExtensionOf(path));
    if (extension == ".DBF")
        return NactiDefiniciZDBF(path, ok);
    // CISLO gets the default width of 8 on this path, whereas VytvorDBDleCRT asks for 6.
    if (extension == ".CRT")
        return NactiDefiniciZCRT(path, ok);
    return nullptr;
}

void VytvorDBDleCRT(const std::string& templatePath, const std::string& target, bool& ok)
{
    ok = false;
    if (templatePath.empty() || target.empty())
        return;
    try
    {
        bool read = false;
        FieldDefinitions list = NactiDefiniciZCRT(templatePath, read, 6);
        // More than one definition is needed, and an added CISLO counts: a template with the
        // single field NAZEV makes a table of two fields, while one with CISLO alone makes none.
        if (read && ChildDefinitions(list.get()) > 1)
            ok = CreateTable(target, list.get());
    }
    catch (const std::exception&)
    {
        // Catches what CreateTable lets through. VytvorDBDleDBF has no such handler, so there the
        // same exceptions reach the caller.
        ok = false;
        platform::Notify().ShowInformation("Problém s vytvořením DBF dle " + templatePath);
    }
}

void VytvorDBDleDBF(const std::string& templatePath, const std::string& target, bool& ok)
{
    ok = false;
    if (templatePath.empty() || target.empty())
        return;
    bool read = false;
    FieldDefinitions list = NactiDefiniciZDBF(templatePath, read);
    // A list of more than one definition implies that `read` is true, so only the pointer and the
    // count are tested.
    if (list && ChildDefinitions(list.get()) > 1)
        ok = CreateTable(target, list.get());
}

void VytvorDBFDle(const std::string& templatePath, const std::string& target, bool& ok)
{
    ok = false;
    const std::string extension = ExtensionOf(templatePath);
    if (extension == ".DBF")
        VytvorDBDleDBF(templatePath, target, ok);
    else if (extension == ".CRT")
        VytvorDBDleCRT(templatePath, target, ok);
}
