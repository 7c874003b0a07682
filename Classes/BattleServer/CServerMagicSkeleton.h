#pragma once
// The headless skeleton of a magic show: it plays the show's animation from the timeline of
// "PXMagic/<name>.skel" and turns the timeline's track events into the show's hits. Idle
// skeletons are pooled by name and reused; the pool is process-wide and belongs to the thread
// that runs headless battles (ClearPool runs at the headless level end, on that thread).
//
// A name's idle skeletons are reused first back, first out: a reused skeleton keeps what its
// timeline last played when the new animation is missing, so the order is part of a battle's
// outcome. The idle lists are linked through the skeletons themselves and every skeleton knows
// its name's list, so going back to the pool allocates nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "CServerLogicSkeleton.h"

struct Magic_Show_s;

class CServerMagicSkeleton : public CServerLogicSkeleton {
public:
    // The longest-idle pooled skeleton of that name (given the show), else a new one.
    static CServerMagicSkeleton* createWithName(const std::string& name, Magic_Show_s* show);
    // Back to the end of its name's idle list; null, or a skeleton already there, is ignored.
    static void BackToPool(CServerMagicSkeleton* skeleton);
    // Deletes every pooled skeleton (the headless level end).
    static void ClearPool();
    static int GetMagicCaCheNum(const std::string& name);
    static std::string SkelPathOf(const std::string& name) { return "PXMagic/" + name + ".skel"; }

    // Selects the named animation (kept as the show's animation either way); false when the
    // timeline has none.
    bool setAnimation(int32_t track, const std::string& name, bool loop) override;
    // A track event: the show's hit, shoe hit, knock-up, push-back or blink, by the first event
    // name it contains; true when it was one of them. A blink event without a number (or with
    // a number below 1) names no blink and is ignored.
    bool OnTrackEvent(int32_t track, const std::string& name) override;
    // The animation completed once.
    void OnTrackComplete(int32_t track, int32_t loopCount) override;
    // Either of the show's visual's black-screen marks is set.
    bool IsHeiPing() override;
    // False only for a show fixed at the screen centre.
    bool IsBaseOnBattel() override;

    const std::string& GetName() const { return m_name; }
    Magic_Show_s* GetShow() const { return m_show; }
    const std::string& GetAnimation() const { return m_animation; }

private:
    // The idle skeletons of one name, oldest first.
    struct IdleList {
        CServerMagicSkeleton* head = nullptr;
        CServerMagicSkeleton* tail = nullptr;
        int count = 0;
    };

    CServerMagicSkeleton(const std::string& name, Magic_Show_s* show, IdleList& idle);

    Magic_Show_s* m_show;
    std::string m_name;
    std::string m_animation;
    IdleList* m_idle;                          // its name's list
    CServerMagicSkeleton* m_nextIdle = nullptr; // while pooled
    bool m_pooled = false;

    // Entries stay once made (ClearPool only empties them), so a skeleton's list outlives it.
    static std::map<std::string, IdleList, std::less<>> s_mapSkeletonPool;
};
