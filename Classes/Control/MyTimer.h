#pragma once
// One script timer counted in battle frames: it calls its script function every total-frames
// ticks (once, or repeatedly) with its id, its type and the whole seconds it counted. Timers are
// owned and recycled by TimerManager. Main thread only.

#include <cstdint>

class MyTimer {
public:
    MyTimer() = default;
    MyTimer(const MyTimer&) = delete;
    MyTimer& operator=(const MyTimer&) = delete;

    // Sets the timer up afresh with a new id. Seconds become frames at the battle's frame rate,
    // rounded to the nearest frame; a negative or not-a-number duration is 0 frames (the timer
    // then fires on every tick). The function is a script function reference (0: none) that the
    // timer now holds.
    void init(int function, int type, float seconds, bool repeat);
    // One frame: counts it and, when due, calls the function (when it has one) and restarts or
    // finishes.
    void update();
    // Releases the script function reference (a finished, recycled or deleted timer).
    void releaseFunction();

    int getId() const { return m_id; }
    int getType() const { return m_type; }
    bool isFinished() const { return m_finished; }
    void setFinished() { m_finished = true; }
    uint32_t getTotalFrames() const { return m_totalFrames; }
    int getElapsedFrames() const { return m_elapsed; }
    int getFunction() const { return m_function; }
    bool isRepeat() const { return m_repeat; }

    // The frames a duration counts at the battle's frame rate (see init).
    static uint32_t framesFor(float seconds);
    // The battle's frames per second (the configured rate, or the fallback while unset).
    static int framesPerSecond();

    // The last id given out; ids start at 1 (and start again at 1 after the largest int).
    static int g_timerid;
    static int generateTimerid();

private:
    uint32_t m_totalFrames = 0;
    int m_function = 0;
    bool m_repeat = false;
    int m_elapsed = 0;
    int m_id = 0;
    bool m_finished = false;
    int m_type = 0;
};
