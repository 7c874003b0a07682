#include "InterfacePreload.h"

int InterfacePreload::UpdatePreload(float)
{
    return m_nPercent;
}

bool InterfacePreload::IsOnPreloading()
{
    return m_bOnPreloading;
}

bool InterfacePreload::IsFinishPreloading()
{
    return m_bFinishPreloading;
}

void InterfacePreload::SetFinishPreloading(bool finished)
{
    m_bFinishPreloading = finished;
}

int InterfacePreload::GetPercent()
{
    return m_nPercent;
}

void InterfacePreload::SetPercent(int percent)
{
    m_nPercent = percent;
}

uint32_t InterfacePreload::GetStartPreloadFrame()
{
    return m_nStartPreloadFrame;
}

void InterfacePreload::SetStartPreloadFrame(uint32_t frame)
{
    m_nStartPreloadFrame = frame;
}
