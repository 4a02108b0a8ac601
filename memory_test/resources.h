// The program's resource script: dialog templates, the menu and the icon.
#pragma once
#include "platform/window/window.h"

extern const ResourceScript MemoryTestResources;
