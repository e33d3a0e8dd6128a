#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dbtest {

/** A table as pxlib's own reading functions see it: the independent check of the files the layer writes. */
struct PxlibView
{
    bool opened = false;
    bool indexAccepted = false; ///< pxlib took the primary-index file as the table's index
    /// What pxlib printed on the standard error while it opened the table (its consistency warnings).
    std::string warnings;
    int recordCount = 0;
    std::vector<std::string> fieldNames;
    /// pxlib's type code (pxfAlpha 1, pxfDate 2, pxfLong 4, pxfNumber 6 ...) and length of each field.
    std::vector<char> fieldTypes;
    std::vector<int> fieldLengths;
    /// Per record: each field as pxlib decodes it (texts as stored bytes, numbers as decimal text, "" for empty).
    std::vector<std::vector<std::string>> records;
};

PxlibView ReadWithPxlib(const std::string& dataPath, const std::string& indexPath = {});

struct PxlibField
{
    std::string name;
    char type;
    int length;
};

/// Writes an unkeyed table with pxlib's own writing functions; values as for `PxlibView::records`.
void WriteWithPxlib(const std::string& path, const std::vector<PxlibField>& fields,
                    const std::vector<std::vector<std::string>>& records, const char* password = nullptr);

} // namespace dbtest
