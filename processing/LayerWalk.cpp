/*
 * Handles pending messages under life guards set beforehand; a null layer never stops the walk.
 */
#include "processing/LayerWalk.h"

#include "kernel/MessagePump.h"
#include "kernel/Ref.h"

bool processing::PumpKeepsAlive(TElement& tool, TElement* layer)
{
    const kernel::Alive toolAlive(&tool);
    const kernel::Alive layerAlive(layer);
    kernel::PumpMessages();
    return toolAlive && (!layer || layerAlive);
}
