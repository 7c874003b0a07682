#pragma once
// The window native code addresses as "the current window": the screen the shell shows now
// (it sets and clears the pointer as screens change; nothing here owns the window). Null while
// no window is shown. Main thread only.

class ZRUIWindow;

extern ZRUIWindow* g_pControl;
