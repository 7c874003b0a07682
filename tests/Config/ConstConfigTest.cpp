/*
 * Checks how CConstConfig reads its constants from ConstConfig.xml and how it composes object ids.
 * Most tests build XML text, write it to a temporary folder that is the sole search path, run init
 * and then inspect both the returned count and the fields. A read works on top of the values
 * already held, so calling it twice without Reset shows what a reload keeps, while Reset gives a
 * clean start. After a usable read the logic step and current scale are derived again from their
 * source fields. The id checks at the end need no file and use the global instance.
 */
#include "ConstConfig.h"
#include "FileUtils.h"
#include "Log.h"
#include "TableWriter.h"
#include "TempDir.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

class ConstConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::FileUtils::GetInstance().reset();
        platform::FileUtils::GetInstance().setSearchPaths({dir.path()});
        config.Reset();
    }
    void TearDown() override { platform::FileUtils::GetInstance().reset(); }

    // Returns what init returns: the number of constants stored, or -1 for an unusable file. Each
    // call overwrites the same file but keeps the same config object, so successive calls behave
    // as reloads.
    int readXml(const std::string& text)
    {
        testsupport::writeFile(dir.file("ConstConfig.xml"), text);
        return config.init();
    }
    // The extra text lands beside the constant element, directly under the root, which is where
    // Resolution and further constant elements belong.
    static std::string wrap(const std::string& constants, const std::string& extra = "")
    {
        return "<?xml version=\"1.0\"?><config><constant>" + constants + "</constant>" + extra + "</config>";
    }

    testsupport::TempDir dir;
    // The fixture's own instance, so fields changed by these tests are not those of GCONST.
    CConstConfig config;
};

TEST_F(ConstConfigTest, ParsesEachKindOfField)
{
    struct Case {
        const char* element;
        // Returning double lets one table cover the integer and floating fields; each expected
        // value here is exactly representable, including 2147483647.
        std::function<double(const CConstConfig&)> get;
        double expected;
    };
    // The field's type decides how the text is read. The first two rows wrap to 8 bits: 300 - 256
    // = 44, and -1 becomes 255. Integer fields drop the fraction toward zero, so -3.7 gives -3,
    // and stop at the first character that is not a digit, so "1e3" gives 1. ZOOMINWIDTH reads the
    // same text as a floating number and gives 1000.
    const Case cases[] = {
        {"<VELOCITYITERATIONS value=\"300\"/>", [](const CConstConfig& c) { return c.VELOCITYITERATIONS; }, 44},
        {"<HUMANRADIUS value=\"-1\"/>", [](const CConstConfig& c) { return c.HUMANRADIUS; }, 255},
        {"<CORPSELASTFRAME value=\"12.9\"/>", [](const CConstConfig& c) { return c.CORPSELASTFRAME; }, 12},
        {"<PosTargetHintFixH value=\"-3.7\"/>", [](const CConstConfig& c) { return c.PosTargetHintFixH; }, -3},
        {"<CAMERAWIDTH value=\"12.9\"/>", [](const CConstConfig& c) { return c.CAMERAWIDTH; }, 12},
        {"<CAMERAWIDTH value=\" 5\"/>", [](const CConstConfig& c) { return c.CAMERAWIDTH; }, 5},
        {"<CAMERAWIDTH value=\"1e3\"/>", [](const CConstConfig& c) { return c.CAMERAWIDTH; }, 1},
        {"<CAMERAWIDTH value=\"abc\"/>", [](const CConstConfig& c) { return c.CAMERAWIDTH; }, 0},
        {"<CAMERAWIDTH value=\"99999999999\"/>", [](const CConstConfig& c) { return c.CAMERAWIDTH; }, 2147483647},
        {"<ZOOMINWIDTH value=\"1e3\"/>", [](const CConstConfig& c) { return c.ZOOMINWIDTH; }, 1000},
        {"<HPBARMOBILESPEED value=\"0.5\"/>", [](const CConstConfig& c) { return c.HPBARMOBILESPEED; }, 0.5},
        {"<REPLAYSPEED value=\"-20\"/>", [](const CConstConfig& c) { return c.REPLAYSPEED; }, -20},
    };
    for (const Case& k : cases) {
        // Clears the previous row's value, since several rows use the same field and a read keeps
        // what it does not set.
        config.Reset();
        EXPECT_EQ(readXml(wrap(k.element)), 1) << k.element;
        EXPECT_DOUBLE_EQ(k.get(config), k.expected) << k.element;
    }
}

TEST_F(ConstConfigTest, DerivesLogicStepAndCurrentScale)
{
    // The count is 2 because only values taken from the file are counted, not the two fields
    // derived from them.
    EXPECT_EQ(readXml(wrap("<CURRENTFRAMEPERSECOND value=\"30\"/><GAMESCENELAYERSCALE value=\"0.75\"/>")), 2);
    EXPECT_EQ(config.CURRENTFRAMEPERSECOND, 30);
    EXPECT_DOUBLE_EQ(config.LOGICSTEP, 1.0 / 30.0);
    EXPECT_FLOAT_EQ(config.GAMESCENELAYERSCALE, 0.75f);
    EXPECT_FLOAT_EQ(config.CURRENTSCALE, 0.75f);
    EXPECT_FLOAT_EQ(config.GetGAMESCENELAYERSCALE(), 0.75f);

    // The map loader replaces the current scale; the next read puts it back.
    config.CURRENTSCALE = 2.0f;
    // Set directly and absent from the next file, so it survives that read and the step becomes
    // 1/60. The scale likewise returns to 0.75 from the GAMESCENELAYERSCALE kept since the first
    // read.
    config.CURRENTFRAMEPERSECOND = 60;
    EXPECT_EQ(readXml(wrap("<HEIPINGTIME value=\"4\"/>")), 1);
    EXPECT_DOUBLE_EQ(config.LOGICSTEP, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(config.CURRENTSCALE, 0.75f);
}

TEST_F(ConstConfigTest, AMissingOrZeroFrameRateFallsBackToThirtyWithALogLine)
{
    // Three ways to end up with a rate of zero: never set, 256 cut to 8 bits, and an explicit 0.
    // The fallback matters because the logic step is one divided by this rate.
    for (const char* constants : {"<HEIPINGTIME value=\"1\"/>", "<CURRENTFRAMEPERSECOND value=\"256\"/>",
                                  "<CURRENTFRAMEPERSECOND value=\"0\"/>"}) {
        config.Reset();
        // Created before the read so that it catches the line init logs, and anew on each pass so
        // that every input has to produce its own.
        platform::ScopedLogCapture capture;
        readXml(wrap(constants));
        EXPECT_EQ(config.CURRENTFRAMEPERSECOND, 30) << constants;
        EXPECT_DOUBLE_EQ(config.LOGICSTEP, 1.0 / 30.0);
        EXPECT_TRUE(capture.contains("CURRENTFRAMEPERSECOND")) << constants;
    }
}

TEST_F(ConstConfigTest, OnlyAFirstAttributeNamedValueCounts)
{
    // Only WARNINGDISTANT and HEIPINGTIME are stored. The others fail because value is not the
    // first attribute, there is no attribute, the name is unknown, its case differs, or it belongs
    // under the root. HEIPINGTIME appears twice but counts once, hence a result of 2.
    const int stored = readXml(wrap("<CAMERAWIDTH name=\"x\" value=\"5\"/>"
                                    "<CAMERAHEIGHT/>"
                                    "<WARNINGDISTANT value=\"7\" name=\"y\"/>"
                                    "<NOSUCHCONSTANT value=\"8\"/>"
                                    "<camerawidth value=\"9\"/>"
                                    "<Resolution value=\"3\"/>"
                                    "<HEIPINGTIME value=\"1\"/><HEIPINGTIME value=\"2\"/>"));
    EXPECT_EQ(config.CAMERAWIDTH, 0);
    EXPECT_EQ(config.CAMERAHEIGHT, 0);
    EXPECT_EQ(config.WARNINGDISTANT, 7);
    EXPECT_EQ(config.Resolution, 0) << "Resolution inside constant is an unknown constant";
    EXPECT_EQ(config.HEIPINGTIME, 2) << "a repeated name keeps the later value";
    EXPECT_EQ(stored, 2);
}

TEST_F(ConstConfigTest, ResolutionIsAChildOfTheRootAndOtherElementsAreSkipped)
{
    // The three stored values are HEIPINGTIME, Resolution and LIANJIRATE. The HEIPINGTIME inside
    // the other element is neither counted nor applied, so the field stays 1 instead of becoming
    // 5.
    EXPECT_EQ(readXml(wrap("<HEIPINGTIME value=\"1\"/>",
                           "<Resolution value=\"2\"/><other><HEIPINGTIME value=\"5\"/></other>"
                           "<constant><LIANJIRATE value=\"6\"/></constant>")),
              3);
    EXPECT_EQ(config.Resolution, 2);
    EXPECT_EQ(config.HEIPINGTIME, 1);
    EXPECT_EQ(config.LIANJIRATE, 6) << "several constant elements are read";
}

TEST_F(ConstConfigTest, ALaterReadKeepsWhatItDoesNotSet)
{
    readXml(wrap("<HEIPINGTIME value=\"40\"/><LIANJIRATE value=\"3\"/><CURRENTFRAMEPERSECOND value=\"30\"/>"));
    // Names only LIANJIRATE, so the remaining fields must come through from the first read.
    readXml(wrap("<LIANJIRATE value=\"4\"/>"));
    EXPECT_EQ(config.HEIPINGTIME, 40);
    EXPECT_EQ(config.LIANJIRATE, 4);
    EXPECT_EQ(config.CURRENTFRAMEPERSECOND, 30);
    EXPECT_EQ(config.MAPBLOCKWIDTH, 0) << "never set reads 0";
}

TEST_F(ConstConfigTest, UnusableFilesChangeNothing)
{
    // 25 differs from the fallback rate of 30, so a fallback applied during a failed read would
    // show up.
    readXml(wrap("<HEIPINGTIME value=\"40\"/><CURRENTFRAMEPERSECOND value=\"25\"/>"));
    // GAMESCENELAYERSCALE was never set and reads 0, so recomputing the current scale would
    // replace this 3.
    config.CURRENTSCALE = 3.0f;
    // Well-formed XML is not enough: a root without child elements also gives -1, just like an
    // unclosed element or plain text.
    for (const char* text : {"", "<config/>", "<config>text only</config>", "<config><constant>", "not xml"}) {
        platform::ScopedLogCapture capture;
        EXPECT_EQ(readXml(text), -1) << text;
        EXPECT_GE(capture.lines(), 1);
        EXPECT_EQ(config.HEIPINGTIME, 40);
        EXPECT_EQ(config.CURRENTFRAMEPERSECOND, 25);
        EXPECT_FLOAT_EQ(config.CURRENTSCALE, 3.0f) << "derived values are not recomputed";
    }
    ::remove(dir.file("ConstConfig.xml").c_str());
    EXPECT_EQ(config.init(), -1);
}

TEST_F(ConstConfigTest, EveryNameOfTheTableIsRead)
{
    // A name missing from the reader's table would be skipped without being stored and lower the
    // count checked below, so a new constant needs an entry here and a higher total.
    const char* names[] = {
        "CHARACTERMOVESPEED", "VELOCITYITERATIONS", "POSITIONITERATIONS", "MAGICFLYSPEED", "MAGICDPLAYSPEED",
        "MAGICSHOTRANGE", "MAX_WINDOW_LIMIT", "HUMANRADIUS", "CHARACTERZORDER", "TargetHintFixH", "HurtNumFixH",
        "MAPBLOCKWIDTH", "MAPBLOCKHEIGHT", "GOODMOVESPEED", "GOODARRIVEDISTANT", "GOODACTIVEDISTANT",
        "BASEFRAMEPERSECOND", "CURRENTFRAMEPERSECOND", "CHARACTORSCALEFACTOR", "CHARACTERLAYERNUMBER",
        "COVERSCALEFACTOR", "DYNAMICNPCSCALEFACTOR", "BACKMOVEFRAME", "XIYINBACKMOVEFRAME", "GAMESCENELAYERSCALE",
        "CHARDEADZORDER", "PosTargetHintFixH", "PosTipsHintWidthFactor", "PosTipsHintHeightFactor",
        "MONSTERSCALEFACTOR", "CORPSELASTFRAME", "WORLDBOSSSCENELAYERSCALE", "HeadTopFixH", "HeadTopBuffFixH",
        "BUILDSCALEFACTOR", "PVPMSGINTERVAL", "GOODHPHEIGHT", "PVPCHENGFA", "LIUXUEPERCENT", "CAMERAWIDTH",
        "CAMERAHEIGHT", "WARNINGDISTANT", "HEIPINGTIME", "LIANJIRATE", "HEIPINGOPACITY", "ALLIDLETIME",
        "CAMERAMOVEFRAME", "ZOOMINWIDTH", "ZOOMINHEIGHT", "CAMERASTARTZOOM", "MOUNDLASTFRAME", "FLOATSINKSPEED",
        "FOOTWIDE", "FOOTLENGTH", "HOSTILITYFACTOR", "RELIVEMOUNDFRAME", "OUTOFBATTLEWIDTH", "SLOWMOTIONSPEED",
        "SLOWMOTIONTIME", "RELIVEDELAYTIME", "CAMERAMOVESPEED", "LIANGCHEMOVEFRAMES", "LIANGCHESTAYFRAMES",
        "LIANXIEADD", "FORCEATTACKFRAMES", "SUPERSKILLCD", "LINKSKILLCD", "LINKSKILLMAXENERGE", "LINKREFRESHCOST",
        "ANGERADDBYHP", "ANGERADDBYKILLCREEP", "ANGERADDBYKILLHERO", "BAOYIHPPERCENT", "NPCBORNDELAY",
        "NPCBORNCAMERAMOVESPEED", "MOUNDDISAPPEARFADEOUT", "FORCEATTACKLEVELLIMIT", "HPBARMOBILESPEED",
        "SKILLSLOWDOWNSPEED", "GROUPATTACKINTERTIME", "MUSICVOLUMESTEP", "POPUPJUQING", "DEBUGFLAG",
        "FORBIDDENAFTERHEIPING", "LIANXIELEVELLIMIT", "ADDANGERBYLUCKY", "ADDANGERBYLUCKYTIMING",
        "POWERFORCEPARAM1", "POWERFORCEPARAM2", "REPLAYSPEED"};
    std::string constants;
    for (const char* n : names)
        constants += std::string("<") + n + " value=\"7\"/>";
    // 90 names from the list plus Resolution make 91. The value 7 fits the 8-bit fields as well as
    // the floating ones, so one number serves them all.
    EXPECT_EQ(readXml(wrap(constants, "<Resolution value=\"1\"/>")), 91);
    EXPECT_EQ(config.CHARACTERMOVESPEED, 7);
    EXPECT_EQ(config.REPLAYSPEED, 7);
    EXPECT_EQ(config.MAGICDPLAYSPEED, 7);
    EXPECT_FLOAT_EQ(config.MUSICVOLUMESTEP, 7.0f);
    EXPECT_EQ(config.Resolution, 1);
}

TEST(ConstConfigIds, ComposeAndSplitObjectIds)
{
    const CConstConfig& c = GCONST;
    EXPECT_EQ(CConstConfig::GetInstance(), &GCONST);
    // The top three bits hold the type and the lower 29 the number, so 0xE0000007 splits into
    // 0xE0000000 and 7. Composing adds the type bits: 0x20000000 for a server NPC, 0x40000000 for
    // a client object, and none for a server character, whose id stays unchanged.
    EXPECT_EQ(c.GetIDPart(0xE0000007u), 7u);
    EXPECT_EQ(c.GetTypePart(0xE0000007u), 0xE0000000u);
    EXPECT_EQ(c.FormatSeverCharID(12345u), 12345u);
    EXPECT_EQ(c.FormatSeverNpcID(5u), 0x20000005u);
    EXPECT_EQ(c.FormatClientID(3u), 0x40000003u);
    EXPECT_FALSE(c.IsClientID(c.FormatSeverNpcID(5u)));
    EXPECT_TRUE(c.IsClientID(c.FormatClientID(5u)));
    // The whole type is compared, not a single bit: 0xC0000001 contains the client bit 0x40000000
    // but has type 0xC0000000.
    EXPECT_FALSE(c.IsClientID(0xC0000001u));
    EXPECT_TRUE(c.IsCrossServerID(0x60000000u));
    // The largest number of this type: all 29 low bits are set and the type part is still
    // 0x60000000. By contrast 0xE0000000 contains both of those type bits plus a third, so it does
    // not match.
    EXPECT_TRUE(c.IsCrossServerID(0x7FFFFFFFu));
    EXPECT_FALSE(c.IsCrossServerID(0xE0000000u));
    EXPECT_FALSE(c.IsCrossServerID(c.FormatClientID(1u)));
}

} // namespace
