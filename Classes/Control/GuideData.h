#pragma once
// Tutorial progress: which tutorial groups are open, finished and have their critical step
// done (three bit-flag lists the server stores), which group runs now and the state of its
// steps. The tutorial scripts drive it; it tells the current window about every change with a
// window message and asks the scripts for the next group when none runs. Progress operations
// change nothing until the server's flags have been set. Main thread only.
//
// Group g is bit g - 1; bit b lives in word b / 32 at bit position 31 - b % 32, so the lowest
// group of each word is its most significant bit. Groups and steps are described by the typed
// tables "guidegroup" ("guideType", "steps", "nextGroup") and "guidespeak" ("stepType").

#include "ZRLuaHandler.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CTableCell;
class ZRUIWindow;

class CGuideData : public ZRLuaHandler {
public:
    // The first word of the state-changed and group-opened window messages (WindowMessage.h);
    // the group-finished and close-window messages carry the group instead.
    static constexpr uint32_t kMsgWord = 0x50000;
    // "guideType" of a group that the flags do not track; "stepType" of a critical step.
    static constexpr int kUntrackedGroupType = 1;
    static constexpr int kCriticalStepType = 1;
    // Step states.
    static constexpr int kStepClosed = 0;
    static constexpr int kStepOpen = 1;
    static constexpr int kStepFinished = 2;
    // TestSkipGuide stops after this many groups.
    static constexpr int kMaxSkippedGroups = 1000;

    using FlagList = std::vector<uint32_t>;

    CGuideData() = default;
    ~CGuideData() override = default;

    static CGuideData* getInstance();

    // ---- bits
    int convertToBitNo(int groupNo) const;
    int convertToGroupNo(int bitNo) const;
    // 1 sets the bit, any other value clears it; answers value, or -1 for a bit outside list.
    int setBitValue(FlagList& list, int bitNo, int value) const;
    // 0 or 1; -1 for a bit outside list.
    int getBitValue(const FlagList& list, int bitNo) const;
    // True when a list is empty, the group is negative or its word lies beyond the open flags.
    bool checkGroupHaveException(int groupNo) const;
    bool setGroupOpen(int groupNo);
    bool setGroupFinish(int groupNo);
    bool setCriticalStepFinish(int groupNo);

    // ---- queries
    bool isGroupFinish(int groupNo) const;
    bool isGroupOpen(int groupNo) const;
    bool IsCriticalStepFinish(int groupNo) const;
    bool isGroupDoing(int groupNo) const;
    bool isStepOpen(int groupNo, int stepNo) const;
    bool IsStepFinish(int groupNo, int stepNo) const;
    bool isStepAllFinished() const;
    int GetCurGroupNo() const { return m_curGroupId; }
    int GetCurStepNo() const { return m_curStepId; }
    int GetCurOpenGroup() const { return m_curOpenGroupId; }
    int GetLastDoGroup() const { return m_lastDoGroupId; }
    void SetCurOpenGroupNo(int groupNo);
    int GetQueueSize() const { return m_queueSize; }
    void SetQueueSize(int size) { m_queueSize = size; }
    bool IsInitServerData() const { return m_isInitServerData; }
    const FlagList& GetOpenFlags() const { return m_openFlags; }
    const FlagList& GetFinishFlags() const { return m_finishFlags; }
    const FlagList& GetCriticalFlags() const { return m_criticalFlags; }
    // The current group's steps as (step, state).
    const std::vector<std::pair<int, int>>& GetSteps() const { return m_steps; }

    // ---- progress
    // The server's flags; taken only when the open and finished lists have the same length.
    void setFlagsData(const FlagList& openFlags, const FlagList& finishFlags, const FlagList& criticalFlags);
    void checkFinish_CriticalStepFinished_Group();
    void CheckCurOpenGroup();
    bool OpenGroup(int groupNo);
    bool openNextGroup(int groupNo);
    bool DoGroup(int groupNo);
    bool TryOpenStep(int groupNo, int stepNo);
    bool FinishStep(int groupNo, int stepNo, bool notify);
    bool FinishGroup(int groupNo, bool openNext);
    bool CancelDoGroup(int groupNo);
    // A development jump: finishes groups one after another until target is the open group.
    int TestSkipGuide(int groupNo, int targetGroupNo);

    // ---- other
    void logFlags() const;
    // Hands the three lists to the network object, which stores nothing yet: progress is kept
    // only as far as the scripts send it themselves.
    void SendGuidData(int groupNo) const;
    void ClearStepData();
    void ClearAllData();
    // Each battle-window frame: with no group running and groups queued, asks the scripts for
    // the next one (handler 10078, the frame time).
    void update(float dt);

    // The messages go to the current window (g_pControl); while there is none they are only
    // logged.
    // Stands in for the network object's SEND_GuideData, which sends nothing either.
    using FlagsSink = std::function<void(const FlagList&, const FlagList&, const FlagList&)>;
    static void setFlagsSink(FlagsSink sink);

    // The object scripts register their handlers on.
    const void* scriptIdentity() const { return static_cast<const ZRLuaHandler*>(this); }

private:
    bool checkLoaded() const;
    void sendMsg(uint32_t id, uint32_t a) const;
    // The closing of a finished or untracked group: the running group stops.
    void closeGroup(int groupNo, const std::string& stepsText);
    int stepIndex(int stepNo) const;
    // The cell of the row for number in a tutorial table, or null.
    static const CTableCell* tableCell(const char* table, int number, const char* column);
    static const CTableCell* groupCell(int groupNo, const char* column) { return tableCell("guidegroup", groupNo, column); }
    static bool hasGroupRow(int groupNo);
    static int groupType(int groupNo);
    // The step numbers of a "steps" text "a,b,c"; empty pieces are skipped.
    static std::vector<int> parseSteps(const std::string& text);
    // The first group whose bits say open and not finished (critical done too when asked).
    int firstOpenUnfinishedGroup(bool criticalDone) const;

    // Server state.
    bool m_isInitServerData = false;
    FlagList m_openFlags;
    FlagList m_finishFlags;
    FlagList m_criticalFlags;
    // The running group and its steps.
    int m_curGroupId = -1;
    int m_curStepId = -1;
    int m_curOpenGroupId = -1;
    int m_lastDoGroupId = -1;
    std::vector<std::pair<int, int>> m_steps;
    int m_queueSize = 0;
};

extern CGuideData g_GuideData;
