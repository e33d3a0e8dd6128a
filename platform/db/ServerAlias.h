#pragma once

#include <string>

namespace platform::db {

/// Where a client/server database lives: libpq's host (a name, an address or a socket folder), port, database and
/// user. Empty fields take libpq's defaults.
struct PgAddress
{
    std::string host;
    std::string port;
    std::string database;
    std::string user;
};

/**
 * The named connections of the program ("LHP" for the forest-plan server database, "Trumo" for the enterprise's
 * tables): each alias maps to an address and, where the database was reached with a fixed login, its password.
 * A password of a setting is only handed to libpq; it is never shown or logged.
 */
struct ServerAlias
{
    PgAddress address;
    std::string password;
};

} // namespace platform::db
