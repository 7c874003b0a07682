#pragma once
// Casts magic from the definitions of "magicfile.xml": one reference record per cast and one
// show per live piece, kept in a linked live list. The client and the headless manager derive
// from it and make the records (from the map's pools) and the visuals; the logic is here.
//
// The definitions are process-wide and read-only while battles run: they are loaded on the main
// thread before any battle starts, and a reload is refused while any show of any manager still
// points into them.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MagicFileReader.h"
#include "MagicJitterRandom.h"
#include "Magic_Node_s.h"
#include "Magic_Root_s.h"
#include "Magic_Unit_s.h"

struct NPoint;
struct Magic_Ref_s;
struct Magic_Show_s;
class InterfaceCharacterMgr;
class InterfaceGameMap;

class InterfaceMagicSpriteMgr {
public:
    // The file the definitions are read from.
    static constexpr const char* kMagicFile = "magicfile.xml";
    // Child index of CreateMagic (show, index) that creates every child.
    static constexpr int kAllChildren = 255;
    // Cast ids. Automatic ids count up from kFirstAutoID and throw-away ids down from
    // kFirstUselessID; automatic ids skip the throw-away range and throw-away ids start again
    // at its top, so the two never meet however many casts a level makes.
    static constexpr int kFirstAutoID = 3000;
    static constexpr int kFirstUselessID = 65000;
    static constexpr int kLowestUselessID = 40000;

    InterfaceMagicSpriteMgr();
    InterfaceMagicSpriteMgr(const InterfaceMagicSpriteMgr&) = delete;
    InterfaceMagicSpriteMgr& operator=(const InterfaceMagicSpriteMgr&) = delete;

    // ---- Virtual operations, in slot order. Pure ones make the records and visuals; the
    // presentation slots do nothing here.
    virtual ~InterfaceMagicSpriteMgr();
    virtual Magic_Ref_s* CreateMagicRef_s() = 0;
    virtual void DeleteMagicRef_s(Magic_Ref_s* ref) = 0;
    virtual Magic_Show_s* CreateMagicShow_s() = 0;
    virtual void DeleteMagicShow_s(Magic_Show_s* show) = 0;
    // Takes the show's visual off its layer before the record goes.
    virtual void DeleteMagicShow(Magic_Show_s* show) = 0;
    virtual void AddMagicShow(Magic_Show_s* show) = 0;
    virtual InterfaceCharacterMgr* GetFitCharMgr();
    virtual InterfaceGameMap* GetFitGameMap();
    // A new show of the cast with its visual, put at the head of `list`; null when none could be
    // made. `variant` is the cast's side.
    virtual Magic_Show_s* CreateMagicShow(Magic_Show_s** list, int magicId, uint32_t flags, Magic_Unit_s* unit,
                                          int variant, Magic_Ref_s* ref) = 0;
    virtual void RemoveMagicParticle(Magic_Show_s* show);
    virtual void AdjustMagicRotation(Magic_Show_s* show);
    virtual void SetMagicScale(Magic_Show_s* show);
    virtual void PlayMagicSound(Magic_Show_s* show);
    virtual void OnlyHideSpine(Magic_Show_s* show);
    virtual int DealRotationByPoints(int x1, int y1, int x2, int y2);

    // ---- Definitions (process-wide).
    // = LoadXmlFile(kMagicFile).
    static int init();
    // Replaces every definition and unit with those of the file: 1 after reading, 0 when the
    // file has no root element (the old ones are gone then too), and 0 with a log line, the old
    // ones kept, while shows are live.
    static int LoadXmlFile(const std::string& path);
    static Magic_Root_s* GetMagicRoot(int magicId);
    static Magic_Unit_s* GetMagicUnit(int unitId);
    // The unit of the definition's first node.
    static Magic_Unit_s* GetMagicUnitByRoot(int magicId);
    // Depth first over children and siblings from `node`: the first node whose flags share a bit
    // with `bits`, or null.
    static Magic_Node_s* FindNodeByAttr(Magic_Node_s* node, uint32_t bits);
    // The definition whose tree the node belongs to, or null.
    static Magic_Root_s* MagicNode2Root(Magic_Node_s* node);
    static void DestroyNode(Magic_Node_s* node) { MagicFileReader::DestroyNode(node); }
    // Frees every definition and unit (refused, with a log line, while shows are live).
    static void Clear();
    static const MagicFileReader::RootMap& GetMagicRoots() { return m_MagicRoots; }
    static const MagicFileReader::UnitMap& GetMagicUnits() { return m_MagicUnits; }
    // Shows of every manager that point into the definitions now.
    static int GetLiveShowCount() { return s_liveShows.load(); }
    // Magic ids of casts that are never looked up again; they take throw-away ids.
    static bool IsUselessMagic(int magicId);

    // ---- Casting.
    // Casts magic `magicId`; returns its first show, or null when nothing could be shown (no
    // reference is left behind then). The three unnamed integers are carried for callers and
    // read by nobody. Virtual so that recording fakes can stand in for a caster's suite.
    virtual Magic_Show_s* CreateMagic(int magicId, uint32_t flags, int, uint32_t ownerId,
                                      uint32_t targetId, int skillId, int, const NPoint& startPoint,
                                      const NPoint& targetPoint, int, int offsetX, int offsetY,
                                      int side);
    // Sets up one new show of `ref` for `node` and `unit`.
    void CreateMagic(Magic_Show_s* show, Magic_Ref_s* ref, Magic_Node_s* node, Magic_Unit_s* unit);
    // Creates the shows of the children of the show's node: every child for kAllChildren, else
    // the child at that position; returns the last one created.
    Magic_Show_s* CreateMagic(Magic_Show_s* show, int index);

    // ---- Finding (the first live show not marked delete later whose cast matches).
    virtual Magic_Show_s* FindMagicByCreatedID(int id);
    // Magic id 0 matches any, owner -1 matches any.
    Magic_Show_s* FindMagicByAll(int magicId, int ownerId, Magic_Show_s* after);
    // Owner -1 never matches.
    Magic_Show_s* FindMagicBySkillID(int ownerId, int skillId, Magic_Show_s* after);
    Magic_Show_s* FindMagicByOwner(int ownerId, Magic_Show_s* after);

    // ---- Ending.
    // Asks for the show's end: off the ultimate's black screen, finish requested, spine hidden.
    void SetNeedFinishMagic(Magic_Show_s* show);
    // The cast's live count goes down, then RemoveMagicShow.
    void FinishMagic(Magic_Show_s* show);
    void FinishAllMagic();
    // Unlinks and frees the show (and its cast when no show of it is live). While the live list
    // is being walked the show is only marked and freed when the walk ends, so the walk never
    // holds a freed successor.
    void RemoveMagicShow(Magic_Show_s* show);
    // A walk of the live list in which shows may be removed; walks nest.
    void BeginListWalk() { ++m_walkDepth; }
    void EndListWalk();

    Magic_Show_s* GetMagicShowList() const { return m_pMagicShowList; }

    // ---- What the magic manager's end pass needs to know to pass over a headless step in which
    // it has nothing to do: whether an end was asked for (SetNeedFinishMagic) since the pass
    // last began, and the earliest level frame at which a show waiting for removal falls due
    // (as the pass last found it). Shows only start waiting in that pass, so between passes the
    // frame can only be early, never late.
    bool IsEndRequested() const { return m_endRequested; }
    uint32_t GetFirstDueFrame() const { return m_firstDueFrame; }
    void ClearEndRequest() { m_endRequested = false; }
    void SetFirstDueFrame(uint32_t frame) { m_firstDueFrame = frame; }
    // The end pass's mark: the show waits for removal from that level frame on.
    void MarkDeleteLater(Magic_Show_s* show, uint32_t deleteFrame);
    // At least as many as the listed set-up shows that neither wait for removal nor are being
    // removed (only a script writing the marks back could make it too small; headless runs have
    // none). New shows go to the head of the list, so a walk from the head that has met this
    // many of them has met them all.
    int GetRunningShowBound() const { return m_liveShows - m_endedShows; }

    // ---- Ids.
    void ResetAutoID();
    int GetAutoID();
    int GetUselessID();

    // The generator of the curves' drawn heights: visual only, never the battle stream, one per
    // manager so that no two threads share it.
    MagicJitterRandom& GetJitterRandom() { return m_jitter; }

protected:
    // ======== Per-battle state. ========
    int m_autoId = 0;
    int m_uselessId = kFirstUselessID;
    Magic_Show_s* m_pMagicShowList = nullptr; // head of the live list

    // ======== Walk bookkeeping: shows removed during a walk, freed when it ends. ========
    int m_walkDepth = 0;
    std::vector<Magic_Show_s*> m_pendingRemoval;
    // The shows EndListWalk is freeing, and whether it is freeing them now.
    std::vector<Magic_Show_s*> m_removalBuffer;
    bool m_freeingRemoval = false;
    // Shows of this manager that point into the definitions.
    int m_liveShows = 0;
    // Listed set-up shows marked delete later or being removed, counted as they are marked.
    int m_endedShows = 0;
    // The end pass's hints; the first pass always runs.
    bool m_endRequested = true;
    uint32_t m_firstDueFrame = 0;

    // ======== Presentation only. ========
    MagicJitterRandom m_jitter;

    static MagicFileReader::RootMap m_MagicRoots;
    static MagicFileReader::UnitMap m_MagicUnits;
    static std::atomic<int> s_liveShows;

private:
    void UnlinkAndFree(Magic_Show_s* show, bool mayFreeCast);
};
