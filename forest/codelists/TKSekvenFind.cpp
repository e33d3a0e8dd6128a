/*
 * Scans an open table from record to record, either for the first match or to count the matches.
 * Both methods move the table's own cursor, so they bookmark a record beforehand and return to it
 * only while that bookmark is still valid.
 */
#include "forest/codelists/TKSekvenFind.h"

#include "kernel/CzechCollation.h"
#include "platform/db/Table.h"

bool TKSekvenFind::Najdi(const std::string& text, bool caseSensitive)
{
    platform::db::Table* table = dataSource;
    if (!table || !table->Active() || dataField.empty() || !table->FindField(dataField))
        return false;
    platform::db::Bookmark start;
    if (toBack)
        start = table->GetBookmark();
    // At the beginning of the table FromNext does not step, so that the first record is tested too
    // and not skipped.
    if (findStyle == TFindStyle::FromTop)
        table->First();
    else if (findStyle == TFindStyle::FromNext && !table->Bof())
        table->Next();
    const std::string wanted = caseSensitive ? text : kernel::UpperCase(text);
    // Taken after the move above, unlike the toBack bookmark, which has to be taken before it to
    // remember the caller's record.
    if (!toBack)
        start = table->GetBookmark();
    auto back = [&] {
        if (start.valid && table->BookmarkValid(start))
            table->GotoBookmark(start);
    };
    while (!table->Eof())
    {
        const std::string value = table->FieldByName(dataField).AsString();
        if ((caseSensitive ? value : kernel::UpperCase(value)) == wanted)
        {
            if (toBack)
                back();
            return true;
        }
        table->Next();
    }
    back();
    return false;
}

std::int32_t TKSekvenFind::PocetVyskytu(const std::string& text)
{
    platform::db::Table* table = dataSource;
    if (!table || !table->Active() || dataField.empty() || !table->FindField(dataField))
        return 0;
    const platform::db::Bookmark start = table->GetBookmark();
    std::int32_t count = 0;
    // The count covers the whole table whatever findStyle says, and case matters here.
    for (table->First(); !table->Eof(); table->Next())
        if (table->FieldByName(dataField).AsString() == text)
            ++count;
    if (start.valid && table->BookmarkValid(start))
        table->GotoBookmark(start);
    return count;
}
