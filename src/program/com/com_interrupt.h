#pragma once
#include "pc/machine.h"

// The interrupt entry of slot slotNumber (1 to 4): a handler of the machine's
// that takes what the slot's UART received into its ring buffer, registered at
// its first use.
pc::FarPointer ComInterruptEntry(int slotNumber);
