/*
 * The message text is built once here, with the position in decimal.
 */
#include "platform/StreamError.h"

namespace platform {

StreamError::StreamError(const std::string& reason, std::uint64_t position)
    : Exception(reason + " (at byte " + std::to_string(position) + ")"), m_reason(reason), m_position(position)
{
}

} // namespace platform
