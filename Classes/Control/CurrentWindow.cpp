#include "CurrentWindow.h"

ZRUIWindow* g_pControl = nullptr;
