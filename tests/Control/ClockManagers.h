#pragma once
// Every timer, clock and UI-queue manager back to its start, with no current window: the
// state each clock or queue test starts from, whichever suite drives the managers.

void resetClockManagers();
