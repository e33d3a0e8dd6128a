#pragma once

// The input-event messages moved down to the device library, beside the device tool that posts them.
#include "device/TMevraShiftEvent.h"
