/*
 * Lets the rows of a table, text file or SQL query be walked as child elements, opening the data
 * set on first access and dropping it when the source settings change. Get moves the cursor
 * relative to the row it returned last, which is remembered both as an index and as a mark in the
 * data set. Searches move the same cursor and raise a flag, so that the next Get can go back to
 * the mark. A virtual element stores an address and no field values: reading a field asks its
 * class, which looks the row up again by that address.
 */
#include "persistence/TDatabaseClass.h"

#include "kernel/CzechCollation.h"
#include "persistence/DatabaseDataSets.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <exception>
#include <stdexcept>

namespace {

// Setting one of the three source properties by name runs its setter and so closes an open data
// set; reading a read-only one may open it.
constexpr kernel::PropInfo kDatabaseClassProperties[] = {
    kernel::Property<&TDatabaseClass::GetDataSourcePath, &TDatabaseClass::SetDataSourcePath>("DataSourcePath"),
    kernel::Property<&TDatabaseClass::GetDataSourceType, &TDatabaseClass::SetDataSourceType>("DataSourceType"),
    kernel::Property<&TDatabaseClass::GetDataSource, &TDatabaseClass::SetDataSource>("DataSource"),
    kernel::Property<&TDatabaseClass::GetAdressField, &TDatabaseClass::SetAdressField>("AdressField"),
    kernel::Property<&TDatabaseClass::GetNameField, &TDatabaseClass::SetNameField>("NameField"),
    kernel::ReadOnly<&TDatabaseClass::GetPropertyCount>("PropertyCount"),
    kernel::ReadOnly<&TDatabaseClass::GetRecordSize>("RecordSize"),
};

constexpr kernel::PropInfo kVirtualElementProperties[] = {
    kernel::Property<&TVirtualElement::GetElementAdress, &TVirtualElement::SetElementAdress>("ElementAdress"),
    kernel::ReadOnly<&TVirtualElement::GetPropertyCount>("PropertyCount"),
};

std::string JoinLines(const std::vector<std::string>& lines)
{
    // Every line gets its own newline, so the last word of one line and the first of the next stay
    // separate words in the query.
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDatabaseClass, TOwnerEntity, kDatabaseClassProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TVirtualElement, TOwnerElement, kVirtualElementProperties);

// --- TDatabaseClass ---

// The data set is an incomplete type in the header: the class is made and unmade where it is complete.
TDatabaseClass::TDatabaseClass() = default;
TDatabaseClass::~TDatabaseClass() = default;

void TDatabaseClass::Destroy()
{
    // The virtual element nobody took is the class's own; one an entity holds belongs to that entity.
    if (TVirtualElement* current = m_current.Get(); current && current->NoOwners())
        kernel::Free(current);
    m_current.Reset();
    Close();
    TOwnerEntity::Destroy();
}

void TDatabaseClass::SetDataSourcePath(const std::string& path)
{
    m_dataSourcePath = path;
    Close();
}

void TDatabaseClass::SetDataSourceType(TDSType type)
{
    m_dataSourceType = type;
    Close();
}

void TDatabaseClass::SetDataSource(const std::string& source)
{
    m_dataSource = source;
    Close();
}

void TDatabaseClass::SetSQLLines(std::vector<std::string> lines)
{
    m_sqlLines = std::move(lines);
    Close();
}

std::string TDatabaseClass::ListField(const std::string& list, int n)
{
    // Skips n - 1 separators, then takes the text up to the next one. For "KOD;DRUH" and n = 2,
    // begin becomes 4 and the rest, "DRUH", is returned. For "12;A;" and n = 3, begin equals the
    // size, 5, which substr still accepts and answers with an empty string.
    std::size_t begin = 0;
    for (int field = 1; field < n; ++field)
    {
        const std::size_t separator = list.find(';', begin);
        if (separator == std::string::npos)
            return {};
        begin = separator + 1;
    }
    if (n < 1 || begin > list.size())
        return {};
    const std::size_t end = list.find(';', begin);
    return list.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

void TDatabaseClass::Close() const
{
    // The index goes back to 0 together with the data set, because Open puts the next one on its
    // first row. The virtual element is kept and can serve the next data set.
    m_dataSet.reset();
    m_lastGet = 0;
    m_cursorMoved = false;
}

bool TDatabaseClass::Open() const
{
    // SetIndexName closes nothing, so a changed index is noticed here and the data set is opened
    // again with it.
    if (m_dataSet && m_openIndexName == m_indexName)
        return true;
    Close();
    try
    {
        switch (m_dataSourceType)
        {
        case dstTable:
            m_dataSet = persistence::OpenTableDataSet(m_dataSourcePath, m_dataSource, m_indexName);
            break;
        case dstText:
            m_dataSet = persistence::OpenTextDataSet(m_dataSourcePath, m_dataSource);
            break;
        case dstSQL:
        case dstSQLdef:
            if (m_sqlLines.empty())
                throw std::runtime_error("no SQL lines");
            m_dataSet = persistence::OpenSqlDataSet(m_dataSourcePath, JoinLines(m_sqlLines));
            break;
        case dstQBE:
            // Leaves without a beep: this kind counts as having no rows, not as an error.
            return false;
        }
    }
    catch (const std::exception&)
    {
        m_dataSet.reset();
        platform::Notify().Beep();
        return false;
    }
    m_openIndexName = m_indexName;
    // The mark must name the same row as m_lastGet, which Close has just set to 0; Get counts its
    // steps from that pair.
    m_dataSet->First();
    m_dataSet->SaveMark();
    return true;
}

std::int32_t TDatabaseClass::GetPropertyCount() const
{
    return Open() ? m_dataSet->FieldCount() : 0;
}

std::int32_t TDatabaseClass::GetRecordSize() const
{
    if (!Open())
        return 0;
    std::int32_t size = 0;
    for (int i = 0; i < m_dataSet->FieldCount(); ++i)
        size += m_dataSet->FieldDataSize(i);
    return size;
}

int TDatabaseClass::ElementsCount() const
{
    return Open() ? m_dataSet->RecordCount() : 0;
}

bool TDatabaseClass::NoElements() const
{
    return ElementsCount() < 1;
}

void TDatabaseClass::FreeAll()
{
}

int TDatabaseClass::GetWholeSize()
{
    return ElementsCount() * GetRecordSize();
}

std::vector<std::string> TDatabaseClass::KeyFieldNames() const
{
    std::vector<std::string> names;
    for (int n = 1;; ++n)
    {
        // The first empty name ends the list, so "KOD;DRUH" and "KOD;DRUH;" both give two names.
        std::string name = ListField(m_adressField, n);
        if (name.empty())
            return names;
        names.push_back(std::move(name));
    }
}

std::string TDatabaseClass::AddressOfCurrentRow() const
{
    std::string address;
    for (const std::string& name : KeyFieldNames())
    {
        // A name the data set lacks still adds its ";", so the later parts keep their positions.
        // KOD 12 and DRUH A give "12;A;", which ListField takes apart again by the same numbers.
        const int field = m_dataSet->FieldIndex(name);
        address += (field >= 0 ? m_dataSet->FieldText(field) : std::string()) + ";";
    }
    return address;
}

std::string TDatabaseClass::NameOfCurrentRow() const
{
    const int field = m_dataSet->FieldIndex(m_nameField);
    return field >= 0 ? m_dataSet->FieldText(field) : std::string();
}

TVirtualElement* TDatabaseClass::CurrentRowElement() const
{
    TVirtualElement* element = m_current.Get();
    // An element without owners is overwritten with the new row's name and address, so a pointer
    // from an earlier Get or search changes its row unless an entity holds the element.
    if (!element || !element->NoOwners())
    {
        element = kernel::NewElement<TVirtualElement>();
        element->SetDatabaseClass(const_cast<TDatabaseClass*>(this));
        m_current = element;
    }
    element->SetName(NameOfCurrentRow());
    element->SetElementAdress(AddressOfCurrentRow());
    return element;
}

TElement* TDatabaseClass::Get(int index) const
{
    if (!Open() || index < 0 || index >= m_dataSet->RecordCount())
        return nullptr;
    if (index == 0)
    {
        m_dataSet->First();
    }
    else
    {
        // The searches moved the cursor: Get goes on from the row it returned last.
        if (m_cursorMoved)
            m_dataSet->RestoreMark();
        // With row 3 returned last, Get(5) moves by 2 and Get(1) by -2. This holds only while the
        // cursor stands on row m_lastGet, hence the return to the mark above.
        m_dataSet->MoveBy(index == m_lastGet + 1 ? 1 : index - m_lastGet);
    }
    m_lastGet = index;
    m_cursorMoved = false;
    m_dataSet->SaveMark();
    return CurrentRowElement();
}

void TDatabaseClass::StepWrapping() const
{
    m_dataSet->MoveBy(1);
    if (m_dataSet->Eof())
        m_dataSet->First();
}

TElement* TDatabaseClass::FindElementName(const std::string& name) const
{
    if (!Open())
        return nullptr;
    const int count = m_dataSet->RecordCount();
    const int field = m_dataSet->FieldIndex(m_adressField);
    if (count < 1 || field < 0)
        return nullptr;
    // Neither the mark nor m_lastGet is touched, so the list position survives the search.
    m_cursorMoved = true;
    // Exactly count rows are compared, wherever the search starts: from row 3 of 5 the order is 3,
    // 4, 0, 1, 2.
    for (int row = 0; row < count; ++row, StepWrapping())
        if (kernel::SameText(m_dataSet->FieldText(field), name))
            return CurrentRowElement();
    return nullptr;
}

int TDatabaseClass::IndexOf(const TElement* element) const
{
    const auto* virtualElement = dynamic_cast<const TVirtualElement*>(element);
    if (!virtualElement || !Open())
        return -1;
    const std::vector<std::string> names = KeyFieldNames();
    std::vector<int> fields;
    for (const std::string& name : names)
        fields.push_back(m_dataSet->FieldIndex(name));
    const std::string& address = virtualElement->GetElementAdress();
    const int count = m_dataSet->RecordCount();
    m_cursorMoved = true;
    // Starting at the first row makes the loop counter the row's index.
    m_dataSet->First();
    for (int row = 0; row < count; ++row, m_dataSet->MoveBy(1))
    {
        bool equal = true;
        // A key field the data set lacks has index -1 and matches no row.
        for (std::size_t i = 0; equal && i < fields.size(); ++i)
            equal = fields[i] >= 0 &&
                    kernel::SameText(m_dataSet->FieldText(fields[i]), ListField(address, static_cast<int>(i) + 1));
        if (equal)
            return row;
    }
    return -1;
}

TElement* TDatabaseClass::FindElementClass(const kernel::ElementClass& cls) const
{
    // The rows are no child list: only a virtual element can be of the class asked for.
    if (!TVirtualElement::StaticClass().InheritsFrom(cls) || !Open() || m_dataSet->RecordCount() < 1)
        return nullptr;
    // Goes through Get so that a cursor moved by a search returns to the marked row first; on a
    // freshly opened data set this is row 0.
    return Get(m_lastGet);
}

bool TDatabaseClass::HasField(const std::string& name) const
{
    return Open() && m_dataSet->FieldIndex(name) >= 0;
}

std::string TDatabaseClass::FieldValueOfAddress(const std::string& address, const std::string& name) const
{
    if (!Open())
        return {};
    const int field = m_dataSet->FieldIndex(name);
    const int count = m_dataSet->RecordCount();
    if (field < 0 || count < 1)
        return {};
    const std::vector<std::string> names = KeyFieldNames();
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < names.size(); ++i)
        parts.push_back(ListField(address, static_cast<int>(i) + 1));
    m_cursorMoved = true;
    if (m_dataSourceType == dstTable && m_dataSet->IndexFieldCount() > 0)
    {
        // The key values go to the index by position, so AdressField has to name its fields in
        // index order. Parts beyond the index's fields are cut off: with "KOD;DRUH" on an index
        // over KOD alone, only the first part is searched for.
        if (parts.size() > static_cast<std::size_t>(m_dataSet->IndexFieldCount()))
            parts.resize(static_cast<std::size_t>(m_dataSet->IndexFieldCount()));
        return !parts.empty() && m_dataSet->FindKey(parts) ? m_dataSet->FieldText(field) : std::string();
    }
    std::vector<int> fields;
    for (const std::string& keyName : names)
        fields.push_back(m_dataSet->FieldIndex(keyName));
    // An IndexOf without a match steps past the last row; the scan needs a real row to start from.
    // Right after a Get the cursor is on the row of the element returned, so its address usually
    // matches at the first comparison.
    if (m_dataSet->Eof())
        m_dataSet->First();
    for (int row = 0; row < count; ++row, StepWrapping())
    {
        bool equal = true;
        for (std::size_t i = 0; equal && i < fields.size(); ++i)
            equal = fields[i] >= 0 && m_dataSet->FieldText(fields[i]) == parts[i];
        if (equal)
            return m_dataSet->FieldText(field);
    }
    return {};
}

// --- TVirtualElement ---

std::int32_t TVirtualElement::GetPropertyCount() const
{
    const TDatabaseClass* cls = GetDatabaseClass();
    return cls ? cls->GetPropertyCount() : 0;
}

std::string TVirtualElement::GetPropertyStringByName(const std::string& name)
{
    TDatabaseClass* cls = GetDatabaseClass();
    if (!cls)
        return {};
    // A field of the data set hides a published property of the same name. Once the field exists
    // its value is final, even when it is empty or no row has the address.
    if (cls->HasField(name))
        return cls->FieldValueOfAddress(m_address, name);
    return TOwnerElement::GetPropertyStringByName(name);
}

int TVirtualElement::GetInstanceSize() const
{
    const TDatabaseClass* cls = GetDatabaseClass();
    return cls ? cls->GetRecordSize() : 0;
}

std::string TDatabaseClass::CurrentRowField(const std::string& name) const
{
    if (!Open())
        return {};
    // Reads wherever the cursor stands and does not go back to the mark, so after a successful
    // search this is the row found, not the one Get returned last.
    const int field = m_dataSet->FieldIndex(name);
    if (field < 0 || m_dataSet->RecordCount() == 0 || m_dataSet->Eof())
        return {};
    return m_dataSet->FieldText(field);
}
