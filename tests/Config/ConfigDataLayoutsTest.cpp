// The six XML layout files.

#include "AlertRange.h"
#include "ConfigTestFixture.h"
#include "Log.h"

namespace {

class ConfigLayouts : public ConfigFixture {
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        for (std::vector<NPoint>* range : ptrAlert)
            range->clear();
    }
};

TEST_F(ConfigLayouts, RoadInfoFillsTheTriangularTable)
{
    writeText("RoadInfo.xml", "<r><road num=\"3\"><l index=\"7\" priority=\"2\"/><l index=\"9\" priority=\"4\"/>"
                              "<l index=\"8\" priority=\"0\"/></road><road num=\"7\"><l index=\"5\" priority=\"1\"/></road>"
                              "<road num=\"6\"><l index=\"4\" priority=\"6\"/></road></r>");
    g_Config.init();
    EXPECT_EQ(g_Config.GetHeroBlankLine(1, 3), 7);
    EXPECT_EQ(g_Config.GetHeroBlankLine(5, 6), 4);
    EXPECT_EQ(g_Config.GetHeroBlankLine(0, 3), 0);
    EXPECT_EQ(g_Config.GetHeroBlankLine(3, 3), 0) << "index past count";
    EXPECT_EQ(g_Config.GetHeroBlankLine(0, 0), 0);
    EXPECT_EQ(g_Config.GetHeroBlankLine(0, 7), 0);
    EXPECT_EQ(g_Config.GetHeroBlankLine(-1, 3), 0);

    writeText("RoadInfo.xml", "<r/>");
    g_Config.init();
    EXPECT_EQ(g_Config.GetHeroBlankLine(1, 3), 0) << "the table is zeroed before each read";
}

TEST_F(ConfigLayouts, RangesReplaceOnlyTheVectorsTheyName)
{
    writeText("RangeConfig.xml", "<r><range distant=\"0\"><point blockX=\"9\" blockY=\"9\"/></range>"
                                 "<range distant=\"2\"><point blockX=\"1\"/><point/><point/><point/><point/></range></r>");
    g_Config.init();
    EXPECT_EQ(ALERT3.size(), 5u);
    EXPECT_EQ(ALERT3[0], NPoint(1, 0));
    writeText("RangeConfig.xml", "<r><range distant=\"2\"><point blockX=\"1\" blockY=\"2\"/><point blockX=\"3\" blockY=\"4\"/>"
                                 "<point blockX=\"5\" blockY=\"6\"/><other/></range>"
                                 "<range distant=\"6\"><point/></range><range distant=\"-1\"><point/></range></r>");
    g_Config.init();
    ASSERT_EQ(ALERT3.size(), 3u);
    EXPECT_EQ(ALERT3[2], NPoint(5, 6));
    ASSERT_EQ(ALERT1.size(), 1u) << "a range no element names keeps its content";
    EXPECT_EQ(ALERT1[0], NPoint(9, 9));
    EXPECT_EQ(ptrAlert[2], &ALERT3);
    ::remove(dir.file("RangeConfig.xml").c_str());
    g_Config.init();
    EXPECT_EQ(ALERT3.size(), 3u) << "a missing file keeps the alert vectors";
}

TEST_F(ConfigLayouts, HeroPositionsAreRowsAcrossGroups)
{
    std::string xml = "<h>";
    for (int g = 0; g < 2; ++g) {
        xml += "<side>";
        for (int p = 0; p < 6; ++p)
            xml += "<pos><a posx=\"" + std::to_string(g * 100 + p * 10) + "\" posy=\"1\"/><a posx=\"5\" posy=\"" +
                   std::to_string(g * 100 + p) + "\"/></pos>";
        xml += "</side>";
    }
    writeText("HeroPosConfig.xml", xml + "</h>");
    g_Config.init();
    EXPECT_EQ(g_Config.GetHeroPosition(true, 1, 0), NPoint(0, 1));
    EXPECT_EQ(g_Config.GetHeroPosition(false, 1, 0), NPoint(100, 1));
    EXPECT_EQ(g_Config.GetHeroPosition(false, 6, 1), NPoint(5, 105));
    platform::ScopedLogCapture capture;
    EXPECT_EQ(g_Config.GetHeroPosition(true, 1, 2), NPoint::ZERO);
    EXPECT_EQ(g_Config.GetHeroPosition(false, 7, 0), NPoint::ZERO);
    EXPECT_EQ(g_Config.GetHeroPosition(true, 0, 0), NPoint::ZERO);
    EXPECT_EQ(capture.lines(), 3);
}

TEST_F(ConfigLayouts, LocalServerList)
{
    const std::string server = "<server><sid>1</sid><server_name>S</server_name><port>9</port><status/></server>";
    writeText("LocalServerList.xml", "<l><NoVxServer>1</NoVxServer><EnableLocalServer>0</EnableLocalServer>" + server +
                                         server + server + "</l>");
    g_Config.init();
    EXPECT_TRUE(g_Config.GetLocalServers().empty());
    EXPECT_TRUE(g_Config.hasNoVxServer());
    EXPECT_FALSE(g_Config.IsEnableLocalServer());

    writeText("LocalServerList.xml", "<l><EnableLocalServer>2</EnableLocalServer>" + server + "</l>");
    g_Config.init();
    EXPECT_TRUE(g_Config.hasNoVxServer()) << "a flag the file omits keeps its value";
    ASSERT_EQ(g_Config.GetLocalServers().size(), 1u);
    EXPECT_EQ(g_Config.GetLocalServers()[0].server_name, "S");
    EXPECT_EQ(g_Config.GetLocalServers()[0].ip, "");
    EXPECT_EQ(g_Config.GetLocalServers()[0].status, "");
}

TEST_F(ConfigLayouts, FormationsAndSounds)
{
    writeText("Formationconfig.xml", "<f><a id=\"1\"><m posX=\"1\" posY=\"2\"/><m posX=\"3\"/></a><a id=\"2\"/>"
                                     "<a id=\"1\"><m posX=\"7\" posY=\"8\"/></a></f>");
    writeText("SoundConfig.xml", "<s><g><x seconds=\"1.25\"/><x name=\"a\" seconds=\"2\"/><x name=\"a\" seconds=\"3.5\"/>"
                                 "<x name=\"b\"/></g></s>");
    g_Config.init();
    ASSERT_NE(g_Config.GetMemberPosition(1), nullptr);
    EXPECT_EQ(*g_Config.GetMemberPosition(1), (std::vector<NPoint>{NPoint(7, 8)}));
    EXPECT_TRUE(g_Config.GetMemberPosition(2)->empty());
    EXPECT_EQ(g_Config.GetMemberPosition(3), nullptr);
    EXPECT_DOUBLE_EQ(g_Config.GetAudioLength(""), 1.25);
    EXPECT_DOUBLE_EQ(g_Config.GetAudioLength("a"), 3.5);
    EXPECT_DOUBLE_EQ(g_Config.GetAudioLength("b"), 0.0);
    EXPECT_DOUBLE_EQ(g_Config.GetAudioLength("c"), 0.0);

    writeText("SoundConfig.xml", "not xml at all <");
    writeText("Formationconfig.xml", std::string(300, '<') );
    platform::ScopedLogCapture capture;
    g_Config.init();
    EXPECT_EQ(g_Config.GetMemberPosition(1), nullptr);
    EXPECT_DOUBLE_EQ(g_Config.GetAudioLength("a"), 0.0);
    EXPECT_TRUE(capture.contains("SoundConfig.xml"));
}

} // namespace
