#pragma once

#include "platform/db/ParadoxFormat.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::db::pxlib {

/**
 * What this layer takes from pxlib: the table header of a new data file, the primary-index file, and the
 * password checksum and block ciphers of protected tables. Everything pxlib reports goes into `DbError`s naming
 * the file; nothing is printed.
 */

/// The key a password opens: protected tables keep it in their header.
std::uint32_t PasswordChecksum(std::string_view password);
void DecryptDataBlock(std::uint8_t* block, std::size_t size, std::uint32_t key, int blockNumber);
void EncryptDataBlock(std::uint8_t* block, std::size_t size, std::uint32_t key, int blockNumber);
/// Decrypts a whole memo file in place (its length rounded down to the cipher's 256-byte chunks).
void DecryptMemoFile(std::uint8_t* data, std::size_t size, std::uint32_t key);

/**
 * Writes the header of a new, empty data file at `path` (replacing a file there): the fields, the leading
 * `keyFieldCount` of them as primary key, the code page, and the key of `password` when one is given. The header
 * names the table `tableName`, else after the file (for a file written under a temporary name first).
 */
void CreateTableFile(const std::string& path, const std::vector<paradox::RawField>& fields, int keyFieldCount,
                     int codePageNumber, const std::optional<std::string>& password, platform::CodePage codePage,
                     const std::string& tableName = {});

/// Writes the primary-index file `indexPath` of the keyed data file `dataPath`, whose records are in key order.
void WritePrimaryIndex(const std::string& dataPath, const std::string& indexPath,
                       const std::vector<paradox::RawField>& keyFields, platform::CodePage codePage);

} // namespace platform::db::pxlib
