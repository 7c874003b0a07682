#include "GuideData.h"

#include "ConfigDataEx.h"
#include "CurrentWindow.h"
#include "Log.h"
#include "LuaFuncProxy.h"
#include "ScriptHandlerType.h"
#include "TableCell.h"
#include "WindowMessage.h"
#include "ZRUIWindow.h"

#include <cstdlib>

CGuideData g_GuideData;

namespace {

CGuideData::FlagsSink& flagsSink()
{
    static CGuideData::FlagsSink sink;
    return sink;
}

std::string bitString(uint32_t word)
{
    std::string bits(32, '0');
    for (int i = 0; i < 32; ++i)
        if (word & (uint32_t(1) << (31 - i)))
            bits[size_t(i)] = '1';
    return bits;
}

} // namespace

CGuideData* CGuideData::getInstance()
{
    return &g_GuideData;
}

void CGuideData::setFlagsSink(FlagsSink sink)
{
    flagsSink() = std::move(sink);
}

// ---- bits -----------------------------------------------------------------------------------

int CGuideData::convertToBitNo(int groupNo) const
{
    if (groupNo >= 1)
        return groupNo - 1;
    platform::log("convertToBitNo groupNo illegel! bitNo =%d,groupNo=%d", -1, groupNo);
    return -1;
}

int CGuideData::convertToGroupNo(int bitNo) const
{
    if (bitNo >= 0 && bitNo < 0x7fffffff)
        return bitNo + 1;
    platform::log("convertTogroupNo bitNo illegel! bitNo =%d", bitNo);
    return -1;
}

int CGuideData::setBitValue(FlagList& list, int bitNo, int value) const
{
    // A negative bit is refused before any shift: -1 / 32 truncates to word 0.
    if (bitNo < 0 || size_t(bitNo / 32) >= list.size()) {
        platform::log("setBit ,index  out of range,index=%d", bitNo);
        return -1;
    }
    const uint32_t mask = uint32_t(1) << (31 - bitNo % 32);
    if (value == 1)
        list[size_t(bitNo / 32)] |= mask;
    else
        list[size_t(bitNo / 32)] &= ~mask;
    return value;
}

int CGuideData::getBitValue(const FlagList& list, int bitNo) const
{
    if (bitNo < 0 || size_t(bitNo / 32) >= list.size()) {
        platform::log("getBit ,index  out of range,index=%d", bitNo);
        return -1;
    }
    return (list[size_t(bitNo / 32)] >> (31 - bitNo % 32)) & 1;
}

bool CGuideData::checkGroupHaveException(int groupNo) const
{
    if (m_openFlags.empty() || m_finishFlags.empty() || m_criticalFlags.empty())
        return true;
    // Group 0 passes here (its bit is -1); the bit operations then refuse it.
    if (groupNo == 0)
        return false;
    const int bitNo = convertToBitNo(groupNo);
    if (bitNo < 0)
        return true;
    if (size_t(bitNo / 32) >= m_openFlags.size()) {
        platform::log("checkGroupHaveException  ,index  out of range,index=%d,m_openFlags.size()=%d", bitNo / 32,
                      int(m_openFlags.size()));
        return true;
    }
    return false;
}

bool CGuideData::setGroupOpen(int groupNo)
{
    return setBitValue(m_openFlags, convertToBitNo(groupNo), 1) == 1;
}

bool CGuideData::setGroupFinish(int groupNo)
{
    return setBitValue(m_finishFlags, convertToBitNo(groupNo), 1) == 1;
}

bool CGuideData::setCriticalStepFinish(int groupNo)
{
    return setBitValue(m_criticalFlags, convertToBitNo(groupNo), 1) == 1;
}

// ---- tables ---------------------------------------------------------------------------------

const CTableCell* CGuideData::tableCell(const char* table, int number, const char* column)
{
    // Rows of tables with key columns are keyed by the text of the key; a table without one is
    // keyed by its first cell.
    const CTableCell* cell = g_ConfigEx.getValue(table, CTableCell(std::to_string(number)), column);
    return cell != nullptr ? cell : g_ConfigEx.getValue(table, CTableCell(number), column);
}

bool CGuideData::hasGroupRow(int groupNo)
{
    const std::string key = std::to_string(groupNo);
    return g_ConfigEx.getRowValue("guidegroup", CTableCell(key)) != nullptr ||
           g_ConfigEx.getRowValue("guidegroup", CTableCell(groupNo)) != nullptr;
}

int CGuideData::groupType(int groupNo)
{
    const CTableCell* type = groupCell(groupNo, "guideType");
    return type != nullptr ? type->getInt() : 0;
}

std::vector<int> CGuideData::parseSteps(const std::string& text)
{
    std::vector<int> steps;
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find(',', begin);
        if (end == std::string::npos)
            end = text.size();
        const std::string piece = text.substr(begin, end - begin);
        if (!piece.empty())
            steps.push_back(std::atoi(piece.c_str()));
        begin = end + 1;
    }
    return steps;
}

// ---- queries --------------------------------------------------------------------------------

bool CGuideData::isGroupFinish(int groupNo) const
{
    if (!hasGroupRow(groupNo))
        return false;
    if (groupType(groupNo) == kUntrackedGroupType)
        return m_curGroupId == -1;
    return getBitValue(m_finishFlags, convertToBitNo(groupNo)) == 1;
}

bool CGuideData::isGroupOpen(int groupNo) const
{
    if (!hasGroupRow(groupNo) || groupType(groupNo) == kUntrackedGroupType || isGroupFinish(groupNo))
        return false;
    return getBitValue(m_openFlags, convertToBitNo(groupNo)) == 1;
}

bool CGuideData::IsCriticalStepFinish(int groupNo) const
{
    return getBitValue(m_criticalFlags, convertToBitNo(groupNo)) == 1;
}

bool CGuideData::isGroupDoing(int groupNo) const
{
    return m_curGroupId != -1 && m_curGroupId == groupNo;
}

int CGuideData::stepIndex(int stepNo) const
{
    for (size_t i = 0; i < m_steps.size(); ++i)
        if (m_steps[i].first == stepNo)
            return int(i);
    return -1;
}

bool CGuideData::isStepOpen(int groupNo, int stepNo) const
{
    const int i = stepIndex(stepNo);
    return isGroupDoing(groupNo) && stepNo == m_curStepId && i >= 0 && m_steps[size_t(i)].second == kStepOpen;
}

bool CGuideData::IsStepFinish(int groupNo, int stepNo) const
{
    const int i = stepIndex(stepNo);
    return isGroupDoing(groupNo) && i >= 0 && m_steps[size_t(i)].second == kStepFinished;
}

bool CGuideData::isStepAllFinished() const
{
    for (const auto& step : m_steps)
        if (step.second != kStepFinished)
            return false;
    return true;
}

void CGuideData::SetCurOpenGroupNo(int groupNo)
{
    m_curOpenGroupId = groupNo;
    platform::log("m_curOpenGroupId = %d", m_curOpenGroupId);
}

// ---- progress -------------------------------------------------------------------------------

bool CGuideData::checkLoaded() const
{
    if (!m_isInitServerData)
        platform::log(" m_isInitServerData == false ,return ");
    return m_isInitServerData;
}

void CGuideData::sendMsg(uint32_t id, uint32_t a) const
{
    ZRUIWindow* window = g_pControl;
    if (window == nullptr) {
        platform::log("CGuideData: no current window for message %u (%u)", id, a);
        return;
    }
    window->sendMsg(id, a, 0, nullptr);
}

void CGuideData::setFlagsData(const FlagList& openFlags, const FlagList& finishFlags, const FlagList& criticalFlags)
{
    platform::log("setFlagsData");
    if (openFlags.size() != finishFlags.size()) {
        platform::log("setFlagsData ,openflags.size() != finishflags.size()");
        return;
    }
    m_openFlags = openFlags;
    m_finishFlags = finishFlags;
    m_criticalFlags = criticalFlags;
    m_isInitServerData = true;
    logFlags();
    checkFinish_CriticalStepFinished_Group();
}

int CGuideData::firstOpenUnfinishedGroup(bool criticalDone) const
{
    const int bits = int(m_openFlags.size() * 32);
    for (int bit = 0; bit < bits; ++bit) {
        if (getBitValue(m_openFlags, bit) != 1 || getBitValue(m_finishFlags, bit) != 0)
            continue;
        if (criticalDone && getBitValue(m_criticalFlags, bit) != 1)
            continue;
        return convertToGroupNo(bit);
    }
    return -1;
}

void CGuideData::checkFinish_CriticalStepFinished_Group()
{
    platform::log("checkFinish_CriticalStepFinished_Group");
    const int groupNo = firstOpenUnfinishedGroup(true);
    if (groupNo != -1) {
        setGroupFinish(groupNo);
        openNextGroup(groupNo);
        SendGuidData(groupNo);
        logFlags();
    }
    CheckCurOpenGroup();
}

void CGuideData::CheckCurOpenGroup()
{
    const int groupNo = firstOpenUnfinishedGroup(false);
    if (groupNo != -1)
        m_curOpenGroupId = groupNo;
}

bool CGuideData::OpenGroup(int groupNo)
{
    platform::log("OpenGroup %d", groupNo);
    if (!checkLoaded() || checkGroupHaveException(groupNo))
        return false;
    if (!hasGroupRow(groupNo)) {
        platform::log("OpenGroup, no groupNo %d", groupNo);
        return false;
    }
    if (isGroupFinish(groupNo))
        return false;
    if (getBitValue(m_openFlags, convertToBitNo(groupNo)) == 1)
        return true;
    if (!setGroupOpen(groupNo))
        return false;
    m_curOpenGroupId = groupNo;
    SendGuidData(groupNo);
    sendMsg(WM_GUIDE_GROUP_OPENED, kMsgWord);
    logFlags();
    return true;
}

bool CGuideData::openNextGroup(int groupNo)
{
    platform::log("OpenNextGroup");
    const CTableCell* next = groupCell(groupNo, "nextGroup");
    if (next == nullptr || next->getTag() != CTableCell::TAG_INT || next->getInt() == 0)
        return false;
    platform::log("nextGroupId %d ", next->getInt());
    return OpenGroup(next->getInt());
}

bool CGuideData::DoGroup(int groupNo)
{
    platform::log("DoGroup %d", groupNo);
    if (!checkLoaded())
        return false;
    if (isGroupDoing(groupNo)) {
        platform::log("guidegroup[%d] is doing.. ,return ", groupNo);
        return true;
    }
    const CTableCell* type = groupCell(groupNo, "guideType");
    if (type == nullptr)
        return false;
    const bool tracked = type->getInt() != kUntrackedGroupType;
    // Every refusal comes before the running group's window is closed, so that a failed call
    // never leaves the windows and the data telling different stories.
    if (tracked) {
        const int bitNo = convertToBitNo(groupNo);
        if (getBitValue(m_finishFlags, bitNo) == 1 || getBitValue(m_openFlags, bitNo) != 1)
            return false;
    }
    const CTableCell* steps = groupCell(groupNo, "steps");
    if (steps == nullptr)
        return false;
    if (tracked && m_curGroupId != -1) {
        platform::log("groupNo[%d] != m_curGroupId [%d],CLOSE_LAST_GUIDEGROUP_WND", groupNo, m_curGroupId);
        sendMsg(WM_GUIDE_CLOSE_GROUP_WINDOW, uint32_t(m_curGroupId));
    }
    m_steps.clear();
    for (int step : parseSteps(steps->stringValue()))
        m_steps.emplace_back(step, kStepClosed);
    m_curGroupId = groupNo;
    if (tracked)
        SendGuidData(groupNo);
    // Before any group was done the last done group is -1, which the window receives as
    // 0xFFFFFFFF.
    if (groupNo != m_lastDoGroupId)
        sendMsg(WM_GUIDE_CLOSE_GROUP_WINDOW, uint32_t(m_lastDoGroupId));
    sendMsg(WM_GUIDE_STATE_CHANGED, kMsgWord);
    return true;
}

bool CGuideData::TryOpenStep(int groupNo, int stepNo)
{
    platform::log("TryOpenStep %d %d", groupNo, stepNo);
    if (!checkLoaded() || !isGroupDoing(groupNo))
        return false;
    const int i = stepIndex(stepNo);
    if (i < 0)
        return false;
    int& state = m_steps[size_t(i)].second;
    if (i > 0) {
        if (state == kStepOpen) {
            m_curStepId = stepNo;
            return true;
        }
        if (m_steps[size_t(i - 1)].second != kStepFinished)
            return false;
    }
    if (state == kStepFinished)
        return false;
    state = kStepOpen;
    m_curStepId = stepNo;
    return true;
}

bool CGuideData::FinishStep(int groupNo, int stepNo, bool notify)
{
    platform::log("FinishStep %d %d", groupNo, stepNo);
    if (!checkLoaded() || !isGroupDoing(groupNo) || stepNo != m_curStepId)
        return false;
    const int i = stepIndex(stepNo);
    if (i < 0 || m_steps[size_t(i)].second == kStepFinished)
        return false;
    // The row is looked up before the state changes: a step without one stays open, so the
    // group can still finish once the table is mended, instead of hanging with every step done.
    const CTableCell* type = tableCell("guidespeak", stepNo, "stepType");
    if (type == nullptr) {
        platform::log("FinishStep, no stepType for step %d", stepNo);
        return false;
    }
    m_steps[size_t(i)].second = kStepFinished;
    if (type->getTag() == CTableCell::TAG_INT && type->getInt() == kCriticalStepType && !IsCriticalStepFinish(groupNo)) {
        setCriticalStepFinish(groupNo);
        platform::log("setCriticalStepFinish %d %d", groupNo, stepNo);
        logFlags();
        SendGuidData(groupNo);
    }
    if (notify)
        sendMsg(WM_GUIDE_STATE_CHANGED, kMsgWord);
    if (size_t(i) + 1 == m_steps.size())
        FinishGroup(groupNo, true);
    return true;
}

void CGuideData::closeGroup(int groupNo, const std::string& stepsText)
{
    if (!stepsText.empty()) {
        m_lastDoGroupId = m_curGroupId;
        platform::log("m_lastDoGroupId %d", m_lastDoGroupId);
    }
    m_curGroupId = -1;
    m_steps.clear();
    m_curStepId = -1;
    logFlags();
    sendMsg(WM_GUIDE_GROUP_FINISHED, uint32_t(groupNo));
}

bool CGuideData::FinishGroup(int groupNo, bool openNext)
{
    platform::log("FinishGroup %d ", groupNo);
    if (!checkLoaded())
        return false;
    const CTableCell* type = groupCell(groupNo, "guideType");
    const CTableCell* steps = groupCell(groupNo, "steps");
    if (type == nullptr || steps == nullptr)
        return false;
    const std::string stepsText = steps->stringValue();
    if (type->getInt() == kUntrackedGroupType) {
        closeGroup(groupNo, stepsText);
        return true;
    }
    const int bitNo = convertToBitNo(groupNo);
    if (getBitValue(m_openFlags, bitNo) != 1)
        return false;
    if (getBitValue(m_finishFlags, bitNo) == 1)
        return true;
    if (!setGroupFinish(groupNo))
        return false;
    m_curOpenGroupId = -1;
    SendGuidData(groupNo);
    closeGroup(groupNo, stepsText);
    CheckCurOpenGroup();
    if (openNext)
        openNextGroup(groupNo);
    return true;
}

bool CGuideData::CancelDoGroup(int groupNo)
{
    if (!checkLoaded())
        return false;
    if (!isGroupDoing(groupNo)) {
        platform::log("GetCurGroupNo()[%d] != groupNo[%d] ,return ", m_curGroupId, groupNo);
        return false;
    }
    m_curGroupId = -1;
    m_steps.clear();
    sendMsg(WM_GUIDE_CLOSE_GROUP_WINDOW, uint32_t(groupNo));
    return true;
}

int CGuideData::TestSkipGuide(int groupNo, int targetGroupNo)
{
    if (groupNo != m_curOpenGroupId && m_curOpenGroupId != -1)
        FinishGroup(m_curOpenGroupId, false);
    OpenGroup(groupNo);
    for (int i = 0; i < kMaxSkippedGroups && m_curOpenGroupId != -1; ++i) {
        if (m_curOpenGroupId == targetGroupNo)
            return targetGroupNo;
        FinishGroup(m_curOpenGroupId, true);
    }
    return m_curOpenGroupId;
}

// ---- other ----------------------------------------------------------------------------------

void CGuideData::logFlags() const
{
    platform::log("logFlags");
    for (size_t i = 0; i < m_openFlags.size(); ++i) {
        platform::log("oFlags,%s,%u", bitString(m_openFlags[i]).c_str(), m_openFlags[i]);
        if (i < m_finishFlags.size())
            platform::log("fFlags,%s,%u", bitString(m_finishFlags[i]).c_str(), m_finishFlags[i]);
        if (i < m_criticalFlags.size())
            platform::log("sFlags,%s,%u", bitString(m_criticalFlags[i]).c_str(), m_criticalFlags[i]);
    }
}

void CGuideData::SendGuidData(int groupNo) const
{
    if (!m_isInitServerData || checkGroupHaveException(groupNo))
        return;
    if (flagsSink())
        flagsSink()(m_openFlags, m_finishFlags, m_criticalFlags);
}

void CGuideData::ClearStepData()
{
    m_curGroupId = -1;
    m_curStepId = -1;
    m_curOpenGroupId = -1;
    m_lastDoGroupId = -1;
    m_steps.clear();
}

void CGuideData::ClearAllData()
{
    m_isInitServerData = false;
    m_openFlags.clear();
    m_finishFlags.clear();
    m_criticalFlags.clear();
    ClearStepData();
}

void CGuideData::update(float dt)
{
    if (m_curGroupId != -1 || m_queueSize == 0)
        return;
    LuaFuncProxy proxy(ScriptHandlerType::kGuideIdleTick, 0);
    proxy.executeFunction(scriptIdentity(), "f", dt);
}
