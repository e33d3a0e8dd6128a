#include "TestFolder.h"

#include "platform/db/Session.h"
#include "platform/db/Table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace platform::db;

namespace {

/// What the C library reads from the text of a real field: the text without outer blanks, a decimal comma read
/// as a point; null when it is empty, only asterisks (dBase's overflow mark) or not wholly a number.
Value CLibraryReading(std::string text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos || text.find_first_not_of('*', first) == std::string::npos)
        return {};
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    std::replace(text.begin(), text.end(), ',', '.');
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() ? Value(value) : Value();
}

// Real fields hold whatever texts other programs wrote: every one must read as it always did, to the last bit,
// whichever road the reader takes for it (plain decimals, signs, exponents, hexadecimal, out of range, junk).
TEST(DbfRealFieldTexts, EveryTextReadsToTheSameValueAsTheCLibraryReadsIt)
{
    const std::vector<std::string> texts = {
        "5026.55",
        "0.1",
        "0.30000000000000004",
        "-1234567.125",
        "   42",
        "-0",
        "-0.0",
        "+12.5",
        "1e3",
        "1.5E-2",
        "-2.5e+10",
        ".5",
        "5.",
        "1,5",
        "0x1A",
        "9007199254740993",
        "123456789012345678901",
        "2.2250738585072011e-308",
        "4.9e-324",
        "1e-400",
        "1.7976931348623157e308",
        "1.7976931348623159e308",
        "1e400",
        "-1e400",
        "inf",
        "-Infinity",
        "1.5e",
        "12.34.5",
        "1 2",
        "abc",
        "-",
        ".",
        "*****",
        "",
    };
    constexpr int kWidth = 24;
    dbtest::TestFolder folder;
    Session session;
    const auto makeTable = [&] {
        auto table = std::make_unique<Table>(session);
        table->SetDatabaseName(folder.Path());
        table->SetTableName("REALNE.DBF");
        table->SetTableType(TableType::ttDBase);
        return table;
    };
    {
        auto table = makeTable();
        table->CreateTable({{"HODNOTA", FieldType::ftFloat, kWidth, 5}});
        table->Open();
        for (std::size_t i = 0; i < texts.size(); ++i)
        {
            table->Append();
            table->Post();
        }
    }
    // The texts go into the file as other programs leave them: right-aligned in the field's bytes.
    std::vector<unsigned char> bytes = dbtest::ReadBytes(folder.File("REALNE.DBF"));
    const std::size_t headerSize = bytes[8] | bytes[9] << 8;
    const std::size_t recordSize = bytes[10] | bytes[11] << 8;
    ASSERT_EQ(recordSize, 1u + kWidth);
    ASSERT_EQ(bytes.size(), headerSize + texts.size() * recordSize + 1); // the end-of-file mark
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        unsigned char* field = bytes.data() + headerSize + i * recordSize + 1;
        std::memset(field, ' ', kWidth);
        std::memcpy(field + kWidth - texts[i].size(), texts[i].data(), texts[i].size());
    }
    dbtest::WriteBytes(folder.File("REALNE.DBF"), bytes);

    auto table = makeTable();
    table->Open();
    ASSERT_EQ(table->RecordCount(), static_cast<int>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        SCOPED_TRACE("\"" + texts[i] + "\"");
        table->SetRecNo(static_cast<int>(i) + 1);
        const Value read = table->FieldByName("HODNOTA").AsValue();
        const Value expected = CLibraryReading(texts[i]);
        ASSERT_EQ(read.GetKind(), expected.GetKind());
        if (!expected.IsNull())
        {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(read.Float()), std::bit_cast<std::uint64_t>(expected.Float()))
                << read.Float() << " against " << expected.Float();
        }
    }
}

} // namespace
