#pragma once

#include "graphics/TessanPackage.h"
#include "kernel/ComponentRecords.h"
#include "testsupport/kernel/StreamRoundTrip.h"

#include <sstream>
#include <string>

namespace streams {

using testsupport::WriteStream;

/// One record's bytes without signature or list.
inline std::string Record(TElement& element)
{
    std::ostringstream out;
    platform::ComponentWriter writer(out);
    element.Save(writer);
    return out.str();
}

/// The elements of a stream read back with the Tessan classes registered; freed with it.
using Loaded = testsupport::LoadedStream<Tessan_Initialize>;

} // namespace streams
