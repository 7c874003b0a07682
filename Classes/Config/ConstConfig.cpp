#include "ConstConfig.h"

#include "ProcessDataGuard.h"

#include "Log.h"
#include "XmlLoader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

CConstConfig GCONST;

CConstConfig* CConstConfig::GetInstance()
{
    return &GCONST;
}

namespace {

enum class Kind { Int, Byte, Float, TruncatedInt };

struct Field {
    const char* name;
    Kind kind;
    int32_t CConstConfig::*asInt;
    uint8_t CConstConfig::*asByte;
    float CConstConfig::*asFloat;
};

constexpr Field I(const char* n, int32_t CConstConfig::*m) { return {n, Kind::Int, m, nullptr, nullptr}; }
constexpr Field T(const char* n, int32_t CConstConfig::*m) { return {n, Kind::TruncatedInt, m, nullptr, nullptr}; }
constexpr Field B(const char* n, uint8_t CConstConfig::*m) { return {n, Kind::Byte, nullptr, m, nullptr}; }
constexpr Field F(const char* n, float CConstConfig::*m) { return {n, Kind::Float, nullptr, nullptr, m}; }

using C = CConstConfig;

// The names a "constant" element may carry, in declaration order.
const Field kFields[] = {
    I("CHARACTERMOVESPEED", &C::CHARACTERMOVESPEED),
    B("VELOCITYITERATIONS", &C::VELOCITYITERATIONS),
    B("POSITIONITERATIONS", &C::POSITIONITERATIONS),
    B("MAGICFLYSPEED", &C::MAGICFLYSPEED),
    B("MAGICDPLAYSPEED", &C::MAGICDPLAYSPEED),
    I("MAGICSHOTRANGE", &C::MAGICSHOTRANGE),
    I("MAX_WINDOW_LIMIT", &C::MAX_WINDOW_LIMIT),
    B("HUMANRADIUS", &C::HUMANRADIUS),
    I("CHARACTERZORDER", &C::CHARACTERZORDER),
    I("TargetHintFixH", &C::TargetHintFixH),
    I("HurtNumFixH", &C::HurtNumFixH),
    I("MAPBLOCKWIDTH", &C::MAPBLOCKWIDTH),
    I("MAPBLOCKHEIGHT", &C::MAPBLOCKHEIGHT),
    B("GOODMOVESPEED", &C::GOODMOVESPEED),
    B("GOODARRIVEDISTANT", &C::GOODARRIVEDISTANT),
    B("GOODACTIVEDISTANT", &C::GOODACTIVEDISTANT),
    B("BASEFRAMEPERSECOND", &C::BASEFRAMEPERSECOND),
    B("CURRENTFRAMEPERSECOND", &C::CURRENTFRAMEPERSECOND),
    F("CHARACTORSCALEFACTOR", &C::CHARACTORSCALEFACTOR),
    B("CHARACTERLAYERNUMBER", &C::CHARACTERLAYERNUMBER),
    F("COVERSCALEFACTOR", &C::COVERSCALEFACTOR),
    F("DYNAMICNPCSCALEFACTOR", &C::DYNAMICNPCSCALEFACTOR),
    I("BACKMOVEFRAME", &C::BACKMOVEFRAME),
    I("XIYINBACKMOVEFRAME", &C::XIYINBACKMOVEFRAME),
    F("GAMESCENELAYERSCALE", &C::GAMESCENELAYERSCALE),
    F("CHARDEADZORDER", &C::CHARDEADZORDER),
    T("PosTargetHintFixH", &C::PosTargetHintFixH),
    F("PosTipsHintWidthFactor", &C::PosTipsHintWidthFactor),
    F("PosTipsHintHeightFactor", &C::PosTipsHintHeightFactor),
    F("MONSTERSCALEFACTOR", &C::MONSTERSCALEFACTOR),
    T("CORPSELASTFRAME", &C::CORPSELASTFRAME),
    F("WORLDBOSSSCENELAYERSCALE", &C::WORLDBOSSSCENELAYERSCALE),
    I("HeadTopFixH", &C::HeadTopFixH),
    I("HeadTopBuffFixH", &C::HeadTopBuffFixH),
    F("BUILDSCALEFACTOR", &C::BUILDSCALEFACTOR),
    I("PVPMSGINTERVAL", &C::PVPMSGINTERVAL),
    I("GOODHPHEIGHT", &C::GOODHPHEIGHT),
    I("PVPCHENGFA", &C::PVPCHENGFA),
    I("LIUXUEPERCENT", &C::LIUXUEPERCENT),
    I("CAMERAWIDTH", &C::CAMERAWIDTH),
    I("CAMERAHEIGHT", &C::CAMERAHEIGHT),
    I("WARNINGDISTANT", &C::WARNINGDISTANT),
    I("HEIPINGTIME", &C::HEIPINGTIME),
    I("LIANJIRATE", &C::LIANJIRATE),
    I("HEIPINGOPACITY", &C::HEIPINGOPACITY),
    I("ALLIDLETIME", &C::ALLIDLETIME),
    I("CAMERAMOVEFRAME", &C::CAMERAMOVEFRAME),
    F("ZOOMINWIDTH", &C::ZOOMINWIDTH),
    F("ZOOMINHEIGHT", &C::ZOOMINHEIGHT),
    I("CAMERASTARTZOOM", &C::CAMERASTARTZOOM),
    I("MOUNDLASTFRAME", &C::MOUNDLASTFRAME),
    I("FLOATSINKSPEED", &C::FLOATSINKSPEED),
    I("FOOTWIDE", &C::FOOTWIDE),
    I("FOOTLENGTH", &C::FOOTLENGTH),
    I("HOSTILITYFACTOR", &C::HOSTILITYFACTOR),
    I("RELIVEMOUNDFRAME", &C::RELIVEMOUNDFRAME),
    I("OUTOFBATTLEWIDTH", &C::OUTOFBATTLEWIDTH),
    I("SLOWMOTIONSPEED", &C::SLOWMOTIONSPEED),
    I("SLOWMOTIONTIME", &C::SLOWMOTIONTIME),
    I("RELIVEDELAYTIME", &C::RELIVEDELAYTIME),
    I("CAMERAMOVESPEED", &C::CAMERAMOVESPEED),
    I("LIANGCHEMOVEFRAMES", &C::LIANGCHEMOVEFRAMES),
    I("LIANGCHESTAYFRAMES", &C::LIANGCHESTAYFRAMES),
    I("LIANXIEADD", &C::LIANXIEADD),
    I("FORCEATTACKFRAMES", &C::FORCEATTACKFRAMES),
    I("SUPERSKILLCD", &C::SUPERSKILLCD),
    I("LINKSKILLCD", &C::LINKSKILLCD),
    I("LINKSKILLMAXENERGE", &C::LINKSKILLMAXENERGE),
    I("LINKREFRESHCOST", &C::LINKREFRESHCOST),
    I("ANGERADDBYHP", &C::ANGERADDBYHP),
    I("ANGERADDBYKILLCREEP", &C::ANGERADDBYKILLCREEP),
    I("ANGERADDBYKILLHERO", &C::ANGERADDBYKILLHERO),
    I("BAOYIHPPERCENT", &C::BAOYIHPPERCENT),
    I("NPCBORNDELAY", &C::NPCBORNDELAY),
    I("NPCBORNCAMERAMOVESPEED", &C::NPCBORNCAMERAMOVESPEED),
    I("MOUNDDISAPPEARFADEOUT", &C::MOUNDDISAPPEARFADEOUT),
    I("FORCEATTACKLEVELLIMIT", &C::FORCEATTACKLEVELLIMIT),
    F("HPBARMOBILESPEED", &C::HPBARMOBILESPEED),
    I("SKILLSLOWDOWNSPEED", &C::SKILLSLOWDOWNSPEED),
    I("GROUPATTACKINTERTIME", &C::GROUPATTACKINTERTIME),
    F("MUSICVOLUMESTEP", &C::MUSICVOLUMESTEP),
    I("POPUPJUQING", &C::POPUPJUQING),
    I("DEBUGFLAG", &C::DEBUGFLAG),
    I("FORBIDDENAFTERHEIPING", &C::FORBIDDENAFTERHEIPING),
    I("LIANXIELEVELLIMIT", &C::LIANXIELEVELLIMIT),
    I("ADDANGERBYLUCKY", &C::ADDANGERBYLUCKY),
    I("ADDANGERBYLUCKYTIMING", &C::ADDANGERBYLUCKYTIMING),
    I("POWERFORCEPARAM1", &C::POWERFORCEPARAM1),
    I("POWERFORCEPARAM2", &C::POWERFORCEPARAM2),
    I("REPLAYSPEED", &C::REPLAYSPEED),
};

constexpr size_t kFieldCount = sizeof(kFields) / sizeof(kFields[0]);
static_assert(kFieldCount == 90, "ConstConfig.xml names 90 constants");

int32_t clampToInt32(long long v)
{
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// Integer fields read like atoi ("12.9" is 12, text that is no number is 0), without its
// undefined overflow.
long long parseInteger(const char* text)
{
    return std::strtoll(text, nullptr, 10);
}

double parseDecimal(const char* text)
{
    double v = std::strtod(text, nullptr);
    return std::isnan(v) ? 0.0 : v;
}

int32_t truncateToInt32(double v)
{
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return int32_t(v); // toward zero
}

// Narrowing a double beyond the float range is undefined; such values become infinities.
float narrowToFloat(double v)
{
    if (v > double(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    if (v < -double(std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::infinity();
    return float(v);
}

void store(CConstConfig& c, const Field& f, const char* text)
{
    switch (f.kind) {
    case Kind::Int: c.*f.asInt = clampToInt32(parseInteger(text)); break;
    case Kind::TruncatedInt: c.*f.asInt = truncateToInt32(parseDecimal(text)); break;
    case Kind::Byte: c.*f.asByte = uint8_t(static_cast<unsigned long long>(parseInteger(text)) & 0xFFu); break;
    case Kind::Float: c.*f.asFloat = narrowToFloat(parseDecimal(text)); break;
    }
}

// The text of the element's first attribute when that attribute is named "value"; later
// attributes are never looked at.
const char* firstValueAttribute(XmlElement e)
{
    XmlAttribute a = e.FirstAttribute();
    if (!a || std::strcmp(a.Name(), "value") != 0)
        return nullptr;
    return a.Value();
}

} // namespace

int CConstConfig::init()
{
    const ProcessDataGuard::ReloadScope reload("CConstConfig init");
    if (!reload.Granted())
        return -1;
    // The loader's line names the file when it is missing or refused.
    XmlLoader doc;
    if (!doc.LoadFromFile("ConstConfig.xml"))
        return -1;
    const XmlElement root = doc.Root();
    if (!root.FirstChild()) {
        platform::log("CConstConfig: ConstConfig.xml has no constants; constants unchanged");
        return -1;
    }

    bool set[kFieldCount + 1] = {};
    for (XmlElement group : root.Children()) {
        const char* groupName = group.Name();
        if (std::strcmp(groupName, "constant") == 0) {
            for (XmlElement e : group.Children()) {
                const char* text = firstValueAttribute(e);
                if (text == nullptr)
                    continue;
                for (size_t i = 0; i < kFieldCount; ++i) {
                    if (std::strcmp(e.Name(), kFields[i].name) == 0) {
                        store(*this, kFields[i], text);
                        set[i] = true;
                        break;
                    }
                }
            }
        } else if (std::strcmp(groupName, "Resolution") == 0) {
            if (const char* text = firstValueAttribute(group)) {
                Resolution = clampToInt32(parseInteger(text));
                set[kFieldCount] = true;
            }
        }
    }

    if (CURRENTFRAMEPERSECOND == 0) {
        platform::log("CConstConfig: CURRENTFRAMEPERSECOND is 0 after reading ConstConfig.xml; using %d",
                      kFallbackFramesPerSecond);
        CURRENTFRAMEPERSECOND = uint8_t(kFallbackFramesPerSecond);
    }
    LOGICSTEP = 1.0 / double(CURRENTFRAMEPERSECOND);
    CURRENTSCALE = GAMESCENELAYERSCALE;

    int count = 0;
    for (bool b : set)
        count += b ? 1 : 0;
    return count;
}
