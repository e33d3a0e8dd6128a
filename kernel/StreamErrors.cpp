/*
 * Builds the exceptions for unreadable streams with their Czech user messages; each factory
 * returns its exception by value, so the caller has to throw it, and a codec error passes on
 * nothing but its what() text.
 */
#include "kernel/StreamErrors.h"

#include "platform/StreamError.h"

EBadStream EBadStream::MissingFile(const std::string& fileName)
{
    return EBadStream("Soubor " + fileName + " neexistuje!");
}

EBadStream EBadStream::UnknownFileType(const std::string& fileName)
{
    return EBadStream(fileName + " ... neznámý typ souboru");
}

EBadStream EBadStream::FromStreamError(const platform::StreamError& error)
{
    return EBadStream(error.what());
}

EBadStreamName EBadStreamName::ForFile(const std::string& fileName)
{
    return EBadStreamName("Chybné jméno souboru : " + fileName + " !");
}

EBadStreamName EBadStreamName::ForStream(const std::string& fileName)
{
    return EBadStreamName("Chybné jméno streamu : " + fileName + " !");
}
