#pragma once

#include "platform/Exception.h"

#include <string>
#include <utility>

namespace platform::db {

/**
 * A failure of the table layer: a file that cannot be opened, read or written, a broken header, a value that
 * does not fit its field, an operation in the wrong state. The message names the table file.
 */
class DbError : public platform::Exception
{
public:
    using platform::Exception::Exception;
};

/// A posted record whose primary key another record already has.
class KeyViolation : public DbError
{
public:
    using DbError::DbError;
};

/// The table is opened exclusively elsewhere, or is open while an operation needs it closed.
class TableBusy : public DbError
{
public:
    using DbError::DbError;
};

/// The table is encrypted and the session knows no password that opens it.
class PasswordRequired : public DbError
{
public:
    using DbError::DbError;
};

/// The file is not a table of its kind or contradicts itself (truncated, counts or sizes out of bounds).
class CorruptTable : public DbError
{
public:
    using DbError::DbError;
};

/// A text holding a character the table's code page cannot hold, posted without lossy writing.
class UnencodableText : public DbError
{
public:
    using DbError::DbError;
};

/// A value a field cannot take (a text that is no number for a numeric field, a number out of the field's range).
class InvalidValue : public DbError
{
public:
    InvalidValue(const std::string& message, std::string field, std::string value)
        : DbError(message), m_field(std::move(field)), m_value(std::move(value))
    {
    }
    const std::string& Field() const { return m_field; }
    const std::string& Value() const { return m_value; }

private:
    std::string m_field;
    std::string m_value;
};

} // namespace platform::db
