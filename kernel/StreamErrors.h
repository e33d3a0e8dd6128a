#pragma once

#include "platform/Exception.h"

#include <string>

namespace platform {
class StreamError;
} // namespace platform

/**
 * A stream that cannot be read: a missing file, an unknown file type, a broken or truncated record. The message
 * is the text shown to the user. Readers of the component stream turn the codec's platform::StreamError into
 * this class, keeping its text (reason and byte offset), so callers catch one class for every broken file.
 */
class EBadStream : public platform::Exception
{
public:
    using platform::Exception::Exception;

    /// "Soubor " + name + " neexistuje!"
    static EBadStream MissingFile(const std::string& fileName);
    /// name + " ... neznámý typ souboru"
    static EBadStream UnknownFileType(const std::string& fileName);
    /// The codec's fault with its reason and offset.
    static EBadStream FromStreamError(const platform::StreamError& error);
};

/** A stream reader was given no usable file name; the message names it. */
class EBadStreamName : public platform::Exception
{
public:
    using platform::Exception::Exception;

    /// "Chybné jméno souboru : " + name + " !" (the object-model stream reader)
    static EBadStreamName ForFile(const std::string& fileName);
    /// "Chybné jméno streamu : " + name + " !" (the component-stream reader)
    static EBadStreamName ForStream(const std::string& fileName);
};
