#pragma once
// The two camps of a battle. Sides 0 and 2 stand together and walk toward larger x; sides 1 and
// 3 stand together and walk toward smaller x. Any other side belongs to neither camp.

// 0 for sides 0 and 2, 1 for sides 1 and 3, -1 for a side of neither camp.
constexpr int SideGroup(int side)
{
    return (side == 0 || side == 2) ? 0 : (side == 1 || side == 3) ? 1 : -1;
}

// A side that walks the other way, for road queries against the walking direction: 1 for the
// camp of sides 0 and 2, else 0.
constexpr int ReverseSide(int side)
{
    return SideGroup(side) == 0 ? 1 : 0;
}
