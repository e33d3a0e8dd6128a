/*
 * Holds what the table stores share: telling registered listeners about record changes, refusing
 * read-only tables and texts the code page cannot hold, and comparing records with a search key.
 * The notices and checks are protected, so a derived store has to call them around its own writes.
 * A key from PrepareKey goes to CompareWithPrepared, which leaves each field to the store's
 * CompareWithKey. Two free functions order decoded values and word the message about number cells
 * that were not read.
 */
#include "platform/db/RecordStore.h"

#include "platform/ErrorKind.h"
#include "platform/TextCodec.h"
#include "platform/db/DbError.h"

#include <algorithm>
#include <cstdio>

namespace platform::db {

RecordStore::RecordStore(std::string path, std::vector<FieldDef> fields, int keyFieldCount, Collation collation,
                         bool writable)
    : m_path(std::move(path)), m_fields(std::move(fields)), m_keyFieldCount(keyFieldCount), m_collation(collation),
      m_writable(writable)
{
}

RecordStore::~RecordStore() = default;

// The list keeps plain pointers and owns nothing, so a listener must be removed before it is
// destroyed. One added twice is told twice.
void RecordStore::AddListener(StoreListener* listener)
{
    m_listeners.push_back(listener);
}

void RecordStore::RemoveListener(StoreListener* listener)
{
    // Drops every entry of the listener; one that is not in the list changes nothing.
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void RecordStore::NotifyInserted(RowId row)
{
    // Walks the list itself, so a callback must not add or remove listeners: that would invalidate
    // the loop's iterators. The other notices do the same.
    for (StoreListener* listener : m_listeners)
        listener->RowInserted(row);
}

void RecordStore::NotifyRemoving(RowId row)
{
    for (StoreListener* listener : m_listeners)
        listener->RowRemoving(row);
}

void RecordStore::NotifyUpdating(RowId row)
{
    for (StoreListener* listener : m_listeners)
        listener->RowUpdating(row);
}

void RecordStore::NotifyUpdated(RowId row)
{
    for (StoreListener* listener : m_listeners)
        listener->RowUpdated(row);
}

void RecordStore::NotifyReset()
{
    for (StoreListener* listener : m_listeners)
        listener->StoreReset();
}

// When given, `changed` is indexed like `values` and needs an entry for each field reached.
void RecordStore::CheckTextsFit(const std::vector<Value>& values, const std::vector<bool>* changed) const
{
    const platform::CodePage codePage = TextCodePage();
    if (m_lossyText || codePage == platform::CodePage::Utf8)
        return;
    for (std::size_t i = 0; i < values.size() && i < m_fields.size(); ++i)
    {
        const FieldType type = m_fields[i].type;
        if ((changed && !(*changed)[i]) || values[i].IsNull() ||
            (type != FieldType::ftString && type != FieldType::ftMemo && type != FieldType::ftFmtMemo))
            continue;
        const std::string& text = values[i].Text();
        for (std::size_t at = 0; at < text.size();)
        {
            const std::size_t start = at;
            // A byte below 0x80 is a whole character in UTF-8 and passes without a lookup.
            if (static_cast<unsigned char>(text[at]) < 0x80)
            {
                ++at;
                continue;
            }
            // Decoding moves `at` past the whole character while `start` stays on its first byte,
            // so the message can quote it. A leading "Ω" takes two bytes: `start` is 0, `at`
            // becomes 2, and Windows-1250 lacks it, so the code reads U+03A9.
            const char32_t c = platform::DecodeUtf8(text, at);
            if (platform::EncodeChar(c, codePage) >= 0)
                continue;
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            throw UnencodableText("Znak \"" + text.substr(start, at - start) + "\" (" + code +
                                  ") nelze zapsat do pole \"" + m_fields[i].name + "\" tabulky " + m_path +
                                  ": kódová stránka " + platform::CodePageName(codePage) + " jej nemá");
        }
    }
}

void RecordStore::RequireWritable() const
{
    if (!m_writable)
        throw platform::Named<DbError>(platform::ErrorKind::NoPermission, m_path, "Table is read only: " + m_path);
}

// The shorter list sets the key's length. `stored` stays empty here, for stores without a prepared
// form.
RecordStore::PreparedKey RecordStore::PrepareKey(const std::vector<int>& fields, const std::vector<Value>& values) const
{
    PreparedKey key;
    for (std::size_t i = 0; i < values.size() && i < fields.size(); ++i)
    {
        key.fields.push_back(fields[i]);
        key.values.push_back(values[i]);
    }
    return key;
}

// The first differing field decides. A key on the leading fields alone equals every record that
// shares them, and an empty key equals all.
int RecordStore::CompareWithPrepared(RowId row, const PreparedKey& key) const
{
    for (std::size_t i = 0; i < key.values.size(); ++i)
        if (const int c = CompareWithKey(row, key.fields[i], key.values[i]); c != 0)
            return c;
    return 0;
}

int CompareValues(const Value& a, const Value& b, Collation collation)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
    const auto kindA = a.GetKind();
    const auto kindB = b.GetKind();
    if (kindA == Value::Kind::Text || kindB == Value::Kind::Text || kindA == Value::Kind::Bytes)
    {
        // Bytes are compared as they are, without conversion or collation.
        if (kindA == Value::Kind::Bytes || kindB == Value::Kind::Bytes)
            return a.Text().compare(b.Text()) < 0 ? -1 : (a.Text() == b.Text() ? 0 : 1);
        // Both texts are converted to Windows-1250 for the collation, whatever code page the
        // table's file uses.
        return CompareText(platform::FromUtf8(a.Text(), platform::CodePage::Windows1250),
                           platform::FromUtf8(b.Text(), platform::CodePage::Windows1250), collation);
    }
    // One float is enough to compare both as doubles: 3 against 2.5 gives 1.
    if (kindA == Value::Kind::Float || kindB == Value::Kind::Float)
    {
        const double x = a.Float();
        const double y = b.Float();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (kindA == Value::Kind::Boolean)
        return static_cast<int>(a.Boolean()) - static_cast<int>(b.Boolean());
    // Compared rather than subtracted, since a 64-bit difference could overflow or lose its sign
    // in an int.
    const std::int64_t x = a.Integer();
    const std::int64_t y = b.Integer();
    return x < y ? -1 : (x > y ? 1 : 0);
}

std::string DescribeNumbersNotRead(const std::string& file, const NumbersNotRead& numbers)
{
    if (numbers.count == 0 || numbers.first.empty())
        return {};
    const auto cell = [](const NumberNotRead& n) {
        return "na řádku " + std::to_string(n.recNo) + " není v číselné položce " + n.field + " číslo: \"" + n.text +
               "\"";
    };
    std::string text = "V souboru " + file + " " + cell(numbers.first.front());
    for (std::size_t i = 1; i < numbers.first.size(); ++i)
        text += "; " + cell(numbers.first[i]);
    // With 5 cells counted and 3 listed, the text ends with "a v dalších 2 položkách". The test
    // also keeps the unsigned subtraction from wrapping.
    if (numbers.count > numbers.first.size())
        text += " a v dalších " + std::to_string(numbers.count - numbers.first.size()) + " položkách";
    return text;
}

} // namespace platform::db
