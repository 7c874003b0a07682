#pragma once
// The tunable numbers shared by the battle, its presentation and the shell, read from
// "ConstConfig.xml" into the one object GCONST, and the helpers that compose and split the
// 32-bit object ids of characters (top three bits the kind, low 29 bits the number).
// Owned by the main thread; it must not be read again while a headless battle runs.

#include <cstdint>

class CConstConfig {
public:
    CConstConfig() = default;
    virtual ~CConstConfig() {}

    static CConstConfig* GetInstance();

    // Reads "ConstConfig.xml" through the platform search paths. Constants the file does not
    // set keep their value. Returns the number of constants stored by this read (Resolution
    // included), or -1 when the file is missing, not XML, or has no root or no child element
    // (nothing changes then).
    int init();
    // Back to the state at process start (every constant 0), for tests.
    void Reset() { *this = CConstConfig(); }

    // Script getters.
    float GetGAMESCENELAYERSCALE() const { return GAMESCENELAYERSCALE; }
    int GetBASEFRAMEPERSECOND() const { return BASEFRAMEPERSECOND; }
    int GetMAPBLOCKWIDTH() const { return MAPBLOCKWIDTH; }
    int GetMAPBLOCKHEIGHT() const { return MAPBLOCKHEIGHT; }

    // Object ids.
    uint32_t GetIDPart(uint32_t id) const { return id & 0x1FFFFFFFu; }
    uint32_t GetTypePart(uint32_t id) const { return id & 0xE0000000u; }
    uint32_t FormatSeverCharID(uint32_t id) const { return id; }
    uint32_t FormatSeverNpcID(uint32_t id) const { return id | 0x20000000u; }
    uint32_t FormatClientID(uint32_t id) const { return id | 0x40000000u; }
    bool IsClientID(uint32_t id) const { return GetTypePart(id) == 0x40000000u; }
    bool IsCrossServerID(uint32_t id) const { return GetTypePart(id) == 0x60000000u; }

    // The frame rate used when a read leaves CURRENTFRAMEPERSECOND at 0: half the system
    // divides by it.
    static const int kFallbackFramesPerSecond = 30;

    // Constants in file order. The 8-bit ones hold the value read cut to its low 8 bits.
    int32_t CHARACTERMOVESPEED = 0;
    uint8_t VELOCITYITERATIONS = 0;
    uint8_t POSITIONITERATIONS = 0;
    uint8_t MAGICFLYSPEED = 0;
    uint8_t MAGICDPLAYSPEED = 0;
    int32_t MAGICSHOTRANGE = 0;
    int32_t MAX_WINDOW_LIMIT = 0;
    uint8_t HUMANRADIUS = 0;
    int32_t CHARACTERZORDER = 0;
    int32_t TargetHintFixH = 0;
    int32_t HurtNumFixH = 0;
    int32_t MAPBLOCKWIDTH = 0;
    int32_t MAPBLOCKHEIGHT = 0;
    uint8_t GOODMOVESPEED = 0;
    uint8_t GOODARRIVEDISTANT = 0;
    uint8_t GOODACTIVEDISTANT = 0;
    uint8_t BASEFRAMEPERSECOND = 0;
    uint8_t CURRENTFRAMEPERSECOND = 0; // logic frames per second of the battle
    float CHARACTORSCALEFACTOR = 0;
    uint8_t CHARACTERLAYERNUMBER = 0;
    float COVERSCALEFACTOR = 0;
    float DYNAMICNPCSCALEFACTOR = 0;
    int32_t BACKMOVEFRAME = 0;
    int32_t XIYINBACKMOVEFRAME = 0;
    float GAMESCENELAYERSCALE = 0;
    float CHARDEADZORDER = 0;
    int32_t PosTargetHintFixH = 0; // written as a decimal, truncated toward zero
    float PosTipsHintWidthFactor = 0;
    float PosTipsHintHeightFactor = 0;
    float MONSTERSCALEFACTOR = 0;
    int32_t CORPSELASTFRAME = 0; // written as a decimal, truncated toward zero
    float WORLDBOSSSCENELAYERSCALE = 0;
    int32_t HeadTopFixH = 0;
    int32_t HeadTopBuffFixH = 0;
    float BUILDSCALEFACTOR = 0;
    int32_t PVPMSGINTERVAL = 0;
    int32_t GOODHPHEIGHT = 0;
    int32_t PVPCHENGFA = 0;
    int32_t LIUXUEPERCENT = 0;
    int32_t CAMERAWIDTH = 0;
    int32_t CAMERAHEIGHT = 0;
    int32_t WARNINGDISTANT = 0;
    int32_t HEIPINGTIME = 0;
    int32_t LIANJIRATE = 0;
    int32_t HEIPINGOPACITY = 0;
    int32_t ALLIDLETIME = 0;
    int32_t CAMERAMOVEFRAME = 0;
    float ZOOMINWIDTH = 0;
    float ZOOMINHEIGHT = 0;
    int32_t CAMERASTARTZOOM = 0;
    int32_t MOUNDLASTFRAME = 0;
    int32_t FLOATSINKSPEED = 0;
    int32_t FOOTWIDE = 0;
    int32_t FOOTLENGTH = 0;
    int32_t HOSTILITYFACTOR = 0;
    int32_t RELIVEMOUNDFRAME = 0;
    int32_t OUTOFBATTLEWIDTH = 0;
    int32_t SLOWMOTIONSPEED = 0;
    int32_t SLOWMOTIONTIME = 0;
    int32_t RELIVEDELAYTIME = 0;
    int32_t CAMERAMOVESPEED = 0;
    int32_t LIANGCHEMOVEFRAMES = 0;
    int32_t LIANGCHESTAYFRAMES = 0;
    int32_t LIANXIEADD = 0;
    int32_t FORCEATTACKFRAMES = 0;
    int32_t SUPERSKILLCD = 0;
    int32_t LINKSKILLCD = 0;
    int32_t LINKSKILLMAXENERGE = 0;
    int32_t LINKREFRESHCOST = 0;
    int32_t ANGERADDBYHP = 0;
    int32_t ANGERADDBYKILLCREEP = 0;
    int32_t ANGERADDBYKILLHERO = 0;
    int32_t BAOYIHPPERCENT = 0;
    int32_t NPCBORNDELAY = 0;
    int32_t NPCBORNCAMERAMOVESPEED = 0;
    int32_t MOUNDDISAPPEARFADEOUT = 0;
    int32_t FORCEATTACKLEVELLIMIT = 0;
    float HPBARMOBILESPEED = 0;
    int32_t SKILLSLOWDOWNSPEED = 0;
    int32_t GROUPATTACKINTERTIME = 0;
    float MUSICVOLUMESTEP = 0;
    int32_t POPUPJUQING = 0;
    int32_t DEBUGFLAG = 0;
    int32_t FORBIDDENAFTERHEIPING = 0;
    int32_t LIANXIELEVELLIMIT = 0;
    int32_t ADDANGERBYLUCKY = 0;
    int32_t ADDANGERBYLUCKYTIMING = 0;
    int32_t POWERFORCEPARAM1 = 0;
    int32_t POWERFORCEPARAM2 = 0;
    int32_t REPLAYSPEED = 0;
    int32_t Resolution = 0; // desktop window-size choice, a child of the root, not a "constant"

    // Derived on every read.
    double LOGICSTEP = 0;     // seconds per logic frame: 1 / CURRENTFRAMEPERSECOND
    float CURRENTSCALE = 0;   // the scene scale in force; the map loader replaces it
};

extern CConstConfig GCONST;
