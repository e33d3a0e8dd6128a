/*
 * Reads Paradox tables through pxlib into plain strings and writes them from plain strings.
 * Reading opens the table while standard error is captured, attaches a primary index if one is
 * given, copies the field descriptions and then decodes each record field by field. Writing fills
 * a record buffer in the same way, with a running offset that grows by each field's length. Both
 * directions get their document from NewDoc, whose memory functions rest on the C heap, so memory
 * from pxlib and memory handed to it can be released with std::free.
 */
#include "testsupport/db/PxlibReader.h"

// The library's header has no C++ linkage block of its own.
extern "C" {
#include <paradox.h>
}

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace dbtest {

namespace {

void* Allocate(pxdoc_t*, std::size_t size, const char*)
{
    // A request for zero bytes still gets one byte, since calloc may answer a zero size with null,
    // which looks like a lack of memory.
    return std::calloc(1, size == 0 ? 1 : size);
}
void* Reallocate(pxdoc_t*, void* memory, std::size_t size, const char*)
{
    return std::realloc(memory, size);
}
void Free(pxdoc_t*, void* memory)
{
    std::free(memory);
}
// Drops pxlib's error messages; the reading code goes by return values instead.
void Quiet(pxdoc_t*, int, const char*, void*)
{
}

/// Collects what is written to the standard error while it lives: pxlib prints some warnings there itself.
class StandardErrorCapture
{
public:
    StandardErrorCapture() : m_file(std::tmpfile())
    {
        // Flushed before descriptor 2 is switched, so earlier output still reaches its old target.
        std::fflush(stderr);
        m_saved = ::dup(2);
        if (m_file != nullptr && m_saved >= 0)
            ::dup2(::fileno(m_file), 2);
    }
    ~StandardErrorCapture()
    {
        // Covers the case that Text was not called; after Text this does nothing, because m_saved
        // is already -1.
        Restore();
        if (m_file != nullptr)
            std::fclose(m_file);
    }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    std::string Text()
    {
        // Asking for the text ends the capture: later output goes to the real standard error
        // again. A second call returns the same text, as the file is read from its start.
        Restore();
        std::string text;
        if (m_file == nullptr)
            return text;
        std::rewind(m_file);
        char buffer[256];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
            text.append(buffer, n);
        return text;
    }

private:
    void Restore()
    {
        if (m_saved < 0)
            return;
        // Whatever is still buffered has to reach the temporary file before descriptor 2 points
        // back to the original.
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }

    std::FILE* m_file;
    // A copy of the original descriptor 2 while the capture runs, and -1 once it is restored or if
    // dup failed.
    int m_saved = -1;
};

pxdoc_t* NewDoc()
{
    return PX_new3(Quiet, Allocate, Reallocate, Free, nullptr);
}

// Decodes what pxlib decodes, without its long decoder, which reads past its four-byte buffer.
std::string Decode(pxdoc_t* doc, const pxfield_t& field, char* data)
{
    switch (field.px_ftype)
    {
    case pxfAlpha: {
        char* text = nullptr;
        // An empty field and a failed read both come out as an empty string.
        if (PX_get_data_alpha(doc, data, field.px_flen, &text) <= 0 || text == nullptr)
            return "";
        std::string result(text);
        doc->free(doc, text);
        return result;
    }
    case pxfShort: {
        short value = 0;
        return PX_get_data_short(doc, data, field.px_flen, &value) > 0 ? std::to_string(value) : "";
    }
    case pxfLong:
    case pxfAutoInc:
    case pxfDate: {
        const auto* p = reinterpret_cast<unsigned char*>(data);
        // Paradox stores these integers with the high byte first and the sign bit flipped. The
        // bytes 80 00 00 05 give 5 and 7F FF FF FF gives -1, while four zero bytes mean an empty
        // field, not the number 0.
        const std::uint32_t raw =
            (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
        return raw == 0 ? "" : std::to_string(static_cast<std::int32_t>(raw ^ 0x80000000u));
    }
    case pxfNumber:
    case pxfCurrency: {
        double value = 0;
        if (PX_get_data_double(doc, data, field.px_flen, &value) <= 0)
            return "";
        char buffer[64];
        // Fifteen digits hide binary rounding: the double nearest to 0.1 reads as 0.1, and 250 has
        // no decimal point.
        std::snprintf(buffer, sizeof buffer, "%.15g", value);
        return buffer;
    }
    case pxfLogical: {
        char value = 0;
        return PX_get_data_byte(doc, data, field.px_flen, &value) > 0 ? std::to_string(static_cast<int>(value)) : "";
    }
    default:
        // Marks a field type that is not decoded here, as distinct from an empty field.
        return "?";
    }
}

} // namespace

PxlibView ReadWithPxlib(const std::string& dataPath, const std::string& indexPath)
{
    PxlibView view;
    pxdoc_t* doc = NewDoc();
    StandardErrorCapture capture;
    const int opened = PX_open_file(doc, dataPath.c_str());
    // Only the opening of the table is captured; what pxlib prints while it handles the index is
    // not part of the warnings. They are returned even when the table did not open.
    view.warnings = capture.Text();
    if (opened < 0)
    {
        PX_delete(doc);
        return view;
    }
    view.opened = true;
    pxdoc_t* index = nullptr;
    if (!indexPath.empty())
    {
        index = NewDoc();
        // Adding an index drops, without freeing, the block list pxlib built when it opened the table.
        void* ownBlockList = doc->px_indexdata;
        // The index counts as accepted only if all three steps return 0. Otherwise indexAccepted
        // stays false and the records are read all the same. The old block list is freed only on
        // success, when the table has let go of it.
        if (PX_open_file(index, indexPath.c_str()) == 0 && PX_read_primary_index(index) == 0 &&
            PX_add_primary_index(doc, index) == 0)
        {
            view.indexAccepted = true;
            std::free(ownBlockList);
        }
    }
    view.recordCount = PX_get_num_records(doc);
    const int fieldCount = PX_get_num_fields(doc);
    for (int i = 0; i < fieldCount; ++i)
    {
        const pxfield_t* field = PX_get_field(doc, i);
        view.fieldNames.emplace_back(field->px_fname);
        view.fieldTypes.push_back(static_cast<char>(field->px_ftype));
        view.fieldLengths.push_back(field->px_flen);
    }
    std::vector<char> record(static_cast<std::size_t>(PX_get_recordsize(doc)));
    for (int r = 0; r < view.recordCount; ++r)
    {
        // A failed read ends the loop but leaves recordCount as pxlib reported it, so fewer
        // entries in records than recordCount reveals the failure.
        if (PX_get_record(doc, r, record.data()) == nullptr)
            break;
        std::vector<std::string> values;
        int offset = 0;
        for (int i = 0; i < fieldCount; ++i)
        {
            const pxfield_t& field = *PX_get_field(doc, i);
            values.push_back(Decode(doc, field, record.data() + offset));
            // Fields lie one after another without gaps: lengths 10, 4 and 8 start at offsets 0,
            // 10 and 14.
            offset += field.px_flen;
        }
        view.records.push_back(std::move(values));
    }
    PX_delete(doc);
    if (index != nullptr)
    {
        // pxlib frees neither an added index with its table nor the key copies it read.
        auto* entries = static_cast<pxpindex_t*>(index->px_data);
        // The key copies are reached through px_data, so they are released before the index itself
        // is deleted.
        for (int i = 0; entries != nullptr && i < index->px_datalen; ++i)
            std::free(entries[i].data);
        PX_delete(index);
    }
    return view;
}

// Each record needs a value for every field, in field order; an empty string stands for an empty
// field.
void WriteWithPxlib(const std::string& path, const std::vector<PxlibField>& fields,
                    const std::vector<std::vector<std::string>>& records, const char* password)
{
    pxdoc_t* doc = NewDoc();
    // pxlib takes over this array and its names, so they come from calloc and strdup, which match
    // the std::free behind Free.
    auto* list = static_cast<pxfield_t*>(std::calloc(fields.size(), sizeof(pxfield_t)));
    int recordSize = 0;
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        list[i].px_fname = strdup(fields[i].name.c_str());
        list[i].px_ftype = fields[i].type;
        list[i].px_flen = fields[i].length;
        recordSize += fields[i].length;
    }
    FILE* file = std::fopen(path.c_str(), "w+b");
    PX_create_fp(doc, list, static_cast<int>(fields.size()), file, pxfFileTypNonIndexDB);
    // Makes pxlib close the file it was handed, as nothing here calls fclose.
    doc->px_stream->close = px_true;
    doc->px_head->px_doscodepage = 1250;
    if (password != nullptr)
        PX_set_parameter(doc, "password", password);
    PX_set_tablename(doc, "T");
    std::vector<char> record(static_cast<std::size_t>(recordSize));
    for (const auto& values : records)
    {
        // The buffer is reused, so it is cleared for each record. Zero bytes also mark an empty
        // field, which is why empty values can be skipped below, whereas "0" in a long field is
        // stored as 80 00 00 00.
        std::memset(record.data(), 0, record.size());
        int offset = 0;
        for (std::size_t i = 0; i < fields.size(); ++i)
        {
            char* at = record.data() + offset;
            const std::string& value = values[i];
            if (!value.empty())
                switch (fields[i].type)
                {
                case pxfAlpha:
                    PX_put_data_alpha(doc, at, fields[i].length, const_cast<char*>(value.c_str()));
                    break;
                case pxfShort:
                    // The sizes for the numeric and logical types are fixed, so the length given
                    // for the field has to agree: 2 for short, 4 for long and date, 8 for number,
                    // 1 for logical.
                    PX_put_data_short(doc, at, 2, static_cast<short>(std::atoi(value.c_str())));
                    break;
                case pxfLong:
                case pxfDate:
                    PX_put_data_long(doc, at, 4, std::atoi(value.c_str()));
                    break;
                case pxfNumber:
                    PX_put_data_double(doc, at, 8, std::atof(value.c_str()));
                    break;
                case pxfLogical:
                    PX_put_data_byte(doc, at, 1, static_cast<char>(std::atoi(value.c_str())));
                    break;
                // Other types stay zeroed and so empty, including currency and auto-increment,
                // which Decode can read.
                default:
                    break;
                }
            offset += fields[i].length;
        }
        PX_put_record(doc, record.data());
    }
    PX_delete(doc);
}

} // namespace dbtest
