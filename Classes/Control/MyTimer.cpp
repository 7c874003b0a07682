#include "MyTimer.h"

#include "ConstConfig.h"
#include "LuaFuncProxy.h"
#include "ScriptHandlerType.h"
#include "ZRLuaEngine.h"

#include <cmath>
#include <limits>

int MyTimer::g_timerid = 0;

int MyTimer::generateTimerid()
{
    g_timerid = g_timerid == std::numeric_limits<int>::max() ? 1 : g_timerid + 1;
    return g_timerid;
}

int MyTimer::framesPerSecond()
{
    int fps = GCONST.CURRENTFRAMEPERSECOND;
    return fps > 0 ? fps : CConstConfig::kFallbackFramesPerSecond;
}

uint32_t MyTimer::framesFor(float seconds)
{
    // Rounded, not truncated: 0.7 s at 30 frames per second is 21 frames, although 0.7f x 30
    // lies just below 21. Whole seconds are exact either way.
    double frames = std::round(double(seconds) * double(framesPerSecond()));
    if (!(frames > 0))
        return 0;
    // The elapsed count is a signed 32-bit number: at most that many frames (about two years).
    if (frames >= double(std::numeric_limits<int32_t>::max()))
        return uint32_t(std::numeric_limits<int32_t>::max());
    return uint32_t(frames);
}

void MyTimer::init(int function, int type, float seconds, bool repeat)
{
    m_totalFrames = framesFor(seconds);
    m_function = function;
    m_repeat = repeat;
    m_elapsed = 0;
    m_id = generateTimerid();
    m_finished = false;
    m_type = type;
}

void MyTimer::update()
{
    ++m_elapsed;
    if (uint32_t(m_elapsed) < m_totalFrames)
        return;
    if (m_function != 0) {
        // Copies: the call may cancel, recycle or clear timers (never delete this one; see
        // TimerManager::update).
        int id = m_id;
        int type = m_type;
        int seconds = m_elapsed / framesPerSecond();
        LuaFuncProxy proxy(ScriptHandlerType::kCallByReferenceOrName, 0);
        proxy.executeFunction(m_function, "ddd", id, type, seconds);
    }
    m_elapsed = 0;
    if (!m_repeat)
        m_finished = true;
}

void MyTimer::releaseFunction()
{
    g_LuaEngine.removeScriptHandlerReference(m_function);
}
