#include "CServerGameMap.h"

#include <new>

#include "CServerGroupHeader.h"
#include "CServerMagicSkeleton.h"
#include "ClassCache.h"
#include "ClassCachePool.h"
#include "InterfaceCmdMgr.h"
#include "Log.h"

CServerGameMap g_ServerGameMap;

namespace {

using classcache::DeleteToPool;
using classcache::MakePool;
using classcache::PoolDebugInfo;

template <typename T>
T* NewFromPool(CClassCache* pool)
{
    return classcache::NewFromPool<T>(pool, "ServerGameMap");
}

} // namespace

CServerGameMap::CServerGameMap()
    : m_poolServerBaseCharacter(MakePool<CServerBaseCharacter>("CServerBaseCharacter")),
      m_poolServerGroupHeader(MakePool<CServerGroupHeader>("CServerGroupHeader")),
      m_buffMgr(std::make_unique<CServerBuffManager>(this)),
      m_damageMgr(std::make_unique<CServerDamageManager>(this)),
      m_camera(std::make_unique<CServerCamera>(this)),
      m_magicSpriteMgr(std::make_unique<CServerMagicSpriteMgr>(this)),
      m_magicMgr(std::make_unique<CServerMagicManager>(this)),
      m_charSpriteMgr(std::make_unique<CServerCharacterSpriteMgr>()),
      m_charMgr(std::make_unique<CServerCharacterMgr>(this))
{
    m_charMgr->Clear();
}

CServerGameMap::~CServerGameMap()
{
    // Units first (they go back to the pool), then the rest of the managers, then the pools.
    if (m_magicSpriteMgr)
        m_magicSpriteMgr->FinishAllMagic();
    m_charMgr.reset();
    m_charSpriteMgr.reset();
    m_magicMgr.reset();
    m_magicSpriteMgr.reset();
    m_camera.reset();
    if (m_damageMgr)
        m_damageMgr->ClearAllChar();
    m_damageMgr.reset();
    m_buffMgr.reset();
    CloseBattleLog();
    Clear();
}

void CServerGameMap::Clear()
{
    if (m_charMgr)
        m_charMgr->Clear();
    m_poolServerBaseCharacter.reset();
    m_poolServerGroupHeader.reset();
    InterfaceGameMap::Clear();
}

void CServerGameMap::OpenBattleLog(const std::string& path, const std::string&)
{
    CloseBattleLog();
    m_battleLogPath = path;
    if (path.empty())
        return;
    m_battleLog = std::fopen(path.c_str(), "w+");
    if (m_battleLog == nullptr)
        platform::log("ServerGameMap: cannot open the battle log %s", path.c_str());
}

void CServerGameMap::CloseBattleLog()
{
    if (m_battleLog != nullptr) {
        std::fclose(m_battleLog);
        m_battleLog = nullptr;
    }
}

void CServerGameMap::SetLevelStart(bool start)
{
    if (start) {
        m_levelStart = true;
        ResetAutoID();
        ResetAllMapFrames();
        m_camera->SetX(0);
        SetMapRandSeed(m_randomSeedText);
        g_ServerCmdMgr.Clear();
        m_levelEnd = false;
        m_logicLevelEnd = false;
        m_buildCreated = false;
        m_heroBorn = false;
        m_luckyAngerGiven = false;
        m_everyoneIdle = 0;
        m_camera->ResumeCamera(true);
        // A second battle on this map must not inherit the first one's counters.
        m_blockGrid.Clear();
        m_charMgr->ClearAlertGrid();
        return;
    }
    m_levelStart = false;
    // Live shows end first, so that their skeletons are back in the pool before it is emptied
    // and the next level starts with an empty pool.
    m_magicSpriteMgr->FinishAllMagic();
    CServerMagicSkeleton::ClearPool();
    m_damageMgr->ClearAllChar();
    m_inheritHp.clear();
    m_playerLevel = 0;
    m_castleNumber = 0;
    m_castleParameter = 0;
    m_animFrameOffset = 0;
    m_battleBuffs.clear();
    m_registerData.clear();
    m_levelPause = 0;
    m_linkSkillPause = 0;
    m_luckyAngerGiven = false;
    m_armyCreated[0] = 0;
    m_armyCreated[1] = 0;
    m_synWithClient = false;
    m_luck.Reset();
    m_qianLiBuffType = 0;
    m_qianLiBuffValue = 0;
    m_specialBossHeroId = 0;
    m_specialBossHpMax = 0;
    m_specialBossHp = 0;
}

void CServerGameMap::DeleteGroupHeader(InterfaceBaseCharacter* header)
{
    DEL_CServerGroupHeader(static_cast<CServerGroupHeader*>(header));
}

void CServerGameMap::DeleteBaseCharacter(InterfaceBaseCharacter* character)
{
    DEL_CServerBaseCharacter(static_cast<CServerBaseCharacter*>(character));
}

bool CServerGameMap::StartPrepare()
{
    ClearMap();
    m_buffMgr->Clear();
    if (!LoadPXMap(m_mapName, m_mapTmxData)) {
        platform::log("ServerGameMap: map %s cannot be loaded", m_mapName.c_str());
        return false;
    }
    InitCamera();
    if (!ReadPXLevel(m_chapter, m_level, m_copyType, m_levelData)) {
        platform::log("ServerGameMap: level %d-%d (copy type %d) cannot be read", m_chapter, m_level, m_copyType);
        return false;
    }
    return true;
}

void CServerGameMap::SetSynWithClient(bool synchronised)
{
    m_synWithClient = synchronised;
    if (!synchronised)
        SetAutoFight(true);
}

CServerBaseCharacter* CServerGameMap::NEW_CServerBaseCharacter()
{
    return NewFromPool<CServerBaseCharacter>(m_poolServerBaseCharacter.get());
}

void CServerGameMap::DEL_CServerBaseCharacter(CServerBaseCharacter* unit)
{
    DeleteToPool(m_poolServerBaseCharacter.get(), unit);
}

void CServerGameMap::CLR_CServerBaseCharacter()
{
    if (m_poolServerBaseCharacter)
        m_poolServerBaseCharacter->Clear();
}

void CServerGameMap::GetDebugInfo_CServerBaseCharacter(uint32_t& inUse, uint32_t& peak, uint32_t& peakBytes)
{
    PoolDebugInfo(m_poolServerBaseCharacter.get(), inUse, peak, peakBytes);
}

CServerGroupHeader* CServerGameMap::NEW_CServerGroupHeader()
{
    return NewFromPool<CServerGroupHeader>(m_poolServerGroupHeader.get());
}

void CServerGameMap::DEL_CServerGroupHeader(CServerGroupHeader* leader)
{
    DeleteToPool(m_poolServerGroupHeader.get(), leader);
}

void CServerGameMap::CLR_CServerGroupHeader()
{
    if (m_poolServerGroupHeader)
        m_poolServerGroupHeader->Clear();
}

void CServerGameMap::GetDebugInfo_CServerGroupHeader(uint32_t& inUse, uint32_t& peak, uint32_t& peakBytes)
{
    PoolDebugInfo(m_poolServerGroupHeader.get(), inUse, peak, peakBytes);
}
