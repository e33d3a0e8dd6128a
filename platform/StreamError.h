#pragma once

#include "platform/Exception.h"

#include <cstdint>
#include <string>

namespace platform {

/**
 * A component stream that cannot be read or written: a broken or truncated value, a bad signature, a length
 * that runs past the data, a sink that refuses bytes. `Position()` is the byte offset in the stream of the
 * value at fault (the offset of its tag byte; for a signature, where the signature starts); `what()` carries
 * the reason followed by that offset, so a message shown as it stands still says where the file is broken.
 */
class StreamError : public Exception
{
public:
    StreamError(const std::string& reason, std::uint64_t position);

    std::uint64_t Position() const { return m_position; }
    /// The reason without the position.
    const std::string& Reason() const { return m_reason; }

private:
    std::string m_reason;
    std::uint64_t m_position;
};

} // namespace platform
