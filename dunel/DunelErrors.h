#pragma once

#include "platform/Exception.h"

/**
 * A block file that cannot be read or written as it stands: a broken record file, a value the format cannot hold,
 * a text line beyond any sane length. The message names the file or value in the system's words.
 */
class EDunelFile : public platform::Exception
{
public:
    using platform::Exception::Exception;
};
