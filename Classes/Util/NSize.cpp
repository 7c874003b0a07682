#include "NSize.h"

NSize g_WndSize;
