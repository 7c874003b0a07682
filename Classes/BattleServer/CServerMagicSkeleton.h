#pragma once
// The headless skeleton of a magic show: it plays the show's animation as an event timeline and
// turns the timeline's track events into the show's hits. Idle skeletons are pooled by name and
// reused; the pool is process-wide and belongs to the thread that runs headless battles.
//
// The event timelines themselves are not read yet: until they are, setAnimation finds no
// animation and a headless magic skeleton raises no events (flights still hit on arrival).

#include <cstdint>
#include <list>
#include <map>
#include <string>

struct Magic_Show_s;

class CServerMagicSkeleton {
public:
    // An idle pooled skeleton of that name (given the show), else a new one.
    static CServerMagicSkeleton* createWithName(const std::string& name, Magic_Show_s* show);
    // Back to its name's idle list; null is ignored.
    static void BackToPool(CServerMagicSkeleton* skeleton);
    // Deletes every pooled skeleton (the headless level end).
    static void ClearPool();
    static int GetMagicCaCheNum(const std::string& name);

    // Selects the named animation; false when the timeline has none.
    bool setAnimation(int track, const std::string& name, bool loop);
    // One step at a speed given as a deviation from normal (ten-thousandths).
    void UpdateAnimation(int speed);
    // A track event: the show's hit, shoe hit, knock-up, push-back or blink, by the first
    // event name it contains; non-zero when it was one of them.
    int OnTrackEvent(int track, const std::string& name);
    // The animation completed once.
    void OnTrackComplete();
    // Either of the show's visual's black-screen marks is set.
    bool IsHeiPing() const;
    // False only for a show fixed at the screen centre.
    bool IsBaseOnBattel() const;

    const std::string& GetName() const { return m_name; }
    Magic_Show_s* GetShow() const { return m_show; }
    const std::string& GetAnimation() const { return m_animation; }

private:
    CServerMagicSkeleton(const std::string& name, Magic_Show_s* show) : m_show(show), m_name(name) {}

    Magic_Show_s* m_show;
    std::string m_name;
    std::string m_animation;

    static std::map<std::string, std::list<CServerMagicSkeleton*>> s_mapSkeletonPool;
};
