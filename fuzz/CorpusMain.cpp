// dawnpike-fuzz-inputs SAMPLE_DATA_DIR OUT_DIR
// Writes the fuzz targets' inputs from readable values: OUT_DIR/corpus/<target>/ holds seeds
// taken from the sample game data (and a few made here), OUT_DIR/regressions/<target>/ the
// inputs of faults found before (the XML shapes that crashed or stalled the readers, the
// weather row that was quadratic, the master that listed itself thousands of times).

#include "BattleAsynStruct.h"
#include "BehaviorDesignWriter.h"
#include "BehaviorTreeBuilder.h"
#include "FuzzInputs.h"
#include "GridFileWriter.h"
#include "HostileInput.h"
#include "SidecarWriter.h"
#include "TypedTableWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <zlib.h>

namespace fs = std::filesystem;

namespace {

fs::path g_out;
bool g_ok = true;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void put(const std::string& kind, const std::string& target, const std::string& name, const std::string& bytes)
{
    const fs::path dir = g_out / kind / target;
    std::error_code error;
    fs::create_directories(dir, error);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "dawnpike-fuzz-inputs: cannot write %s\n", (dir / name).c_str());
        g_ok = false;
    }
}

void seed(const std::string& target, const std::string& name, const std::string& bytes)
{
    put("corpus", target, name, bytes);
}

void regression(const std::string& target, const std::string& name, const std::string& bytes)
{
    put("regressions", target, name, bytes);
}

std::string text(const std::vector<unsigned char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The files with the extension under dir (and its sub-folders), sorted.
std::vector<fs::path> samples(const fs::path& dir, const std::string& extension)
{
    std::vector<fs::path> out;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(dir, error))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

// The XML shapes every XML reader must refuse, and an element with 105,000 attributes.
void xmlRegressions(const std::string& target, const std::string& root)
{
    int i = 0;
    for (const testsupport::HostileXml& shape : testsupport::refusedXmlShapes(root))
        regression(target, "shape" + std::to_string(i++), shape.text);
    regression(target, "attributes", testsupport::manyAttributes(root, 105000));
}

// Magic files that once went wrong in readers of this kind: trees nested to the loader's limit,
// very long sibling lists, numbers past their fields, texts past 64 bytes, and the usual shapes.
void magicRegressions()
{
    std::string deep = "<m><MagicTree><d magic_id=\"1\">";
    for (int i = 0; i < 250; ++i)
        deep += "<n unit_idx=\"1\" attr=\"512\">";
    for (int i = 0; i < 250; ++i)
        deep += "</n>";
    regression("magicfile", "deep", deep + "</d></MagicTree></m>");
    std::string wide = "<m><MagicTree><d magic_id=\"2\">";
    for (int i = 0; i < 100000; ++i)
        wide += "<n unit_idx=\"1\"/>";
    regression("magicfile", "wide", wide + "</d></MagicTree></m>");
    regression("magicfile", "numbers",
               "<m><MagicTree><d magic_id=\"65536\"><n/></d><d magic_id=\"3\" attr=\"fffffffff\"/>"
               "<d magic_id=\"4\"><n cycle=\"-1\" offx=\"99999999999999999999999\" sound=\"0x10\"/></d>"
               "</MagicTree><MagicList><u unit_id=\"1\" alpha=\"300\"/><u unit_id=\"-5\"/></MagicList></m>");
    regression("magicfile", "texts",
               "<m><MagicList><u unit_id=\"1\" spine_id=\"" + std::string(5000, 's') + "\" spine_action=\"" +
                   std::string(70, 'a') + "\"/></MagicList></m>");
    xmlRegressions("magicfile", "magicfile");
}

std::string gzipOf(const std::string& plain)
{
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::string();
    std::string out(deflateBound(&z, uLong(plain.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = uInt(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

std::string sampleRecord(const fs::path& scratch)
{
    BattleAsynStruct r;
    r._taskID = 3;
    r._copyId = 10101;
    r._randomSeed = "[1,2,3]";
    r._buffList = {7, 9};
    PXPlayerData side;
    PXPlayAttr hero;
    hero._HeroId = 1001;
    hero._SkillData = {{101, 3}};
    hero._ZhanHunData = {{7, 2}};
    hero._AttrDetail._xLife = 5000000000LL;
    side.vHero = {hero};
    side.mapArmyAttr[3].nAttack = 40;
    r._playerData = {side};
    r._formationPos[0] = {{1001, 1}};
    r._formationProperty[1] = {{1001, hero._AttrDetail}};
    const fs::path file = scratch / "record.xml";
    if (!r.SaveInputToFile(file.string()))
        g_ok = false;
    std::string bytes = readFile(file);
    fs::remove(file);
    return bytes;
}

// Behaviour designs: the selector byte (even a design, odd the list), then the file.
void behaviorDesigns(const fs::path& data)
{
    using namespace testsupport;
    const std::string design(1, '\0');
    const std::string list(1, '\1');
    for (const fs::path& file : samples(data / "AIBehavior", ".xml"))
        seed("behavior_design", file.filename().string(),
             (file.filename() == "filelist.xml" ? list : design) + readFile(file));
    xmlRegressions("behavior_design", "Behavior");
    regression("behavior_design", "self-reference",
               design + DesignFile({Selector({Reference("d"), Sequence({Reference("d"), Action("Idle")})})}));
    regression("behavior_design", "leaf-parent", design + DesignFile({Action("Idle"), Sequence({Action("Attack")})}));
    regression("behavior_design", "methods",
               design + "<Behavior><Node Class=\"Behaviac.Design.Nodes.Behavior\"><Connector>"
                        "<Node Class=\"PluginBehaviac.Nodes.Sequence\"><Connector>"
                        "<Node Class=\"PluginBehaviac.Nodes.Action\" Method=\"X::A\"/>"
                        "<Node Class=\"PluginBehaviac.Nodes.Action\" Method=\"X::A)(\"/>"
                        "<Node Class=\"PluginBehaviac.Nodes.Action\" Method=\"(\"/>"
                        "<Node Class=\"PluginBehaviac.Nodes.Action\" Method=\"\"/>"
                        "<Node Class=\"PluginBehaviac.Nodes.Action\" Method=\"Attack()\"/>"
                        "</Connector></Node></Connector></Node></Behavior>");
    DesignNode deep = Action("Idle");
    for (int i = 0; i < 120; ++i)
        deep = Not({deep});
    regression("behavior_design", "deep", design + DesignFile({deep}));
    regression("behavior_design", "long-siblings",
               design + DesignFile({Sequence(std::vector<DesignNode>(BehaviorTreeBuilder::kMaxVisits + 10, Action("Idle")))}));
    regression("behavior_design", "list-escapes",
               list + DesignList({"../d.xml", "/etc/passwd", "d.xml", "sub/../../d.xml", ""}));
}

} // namespace

// Skeleton-event sidecars: every sample sidecar, and files cut short or with counts that no
// file can hold.
void sidecarInputs(const fs::path& data)
{
    for (const fs::path& dir : {data / "PXBody", data / "PXMagic"})
        for (const fs::path& sidecar : samples(dir, ".metadata"))
            seed("sidecar", sidecar.filename().string(), readFile(sidecar));
    testsupport::SidecarWriter attack;
    attack.animation("attack").event(0, "Event_attackframe").event(3, "ZREND123");
    attack.animation("stand");
    const std::string whole = text(attack.bytes());
    for (size_t cut : {size_t(0), size_t(20), size_t(35), size_t(40), size_t(70), size_t(110)})
        regression("sidecar", "cut-" + std::to_string(cut), whole.substr(0, cut));
    regression("sidecar", "negative-count", text(attack.bytes(0xFFFFFFFFLL)));
    regression("sidecar", "million-animations", text(attack.bytes(1000000)));
    std::string hugeEvents = whole;
    hugeEvents[32 + 4 + 32 + 3] = '\x7f';
    regression("sidecar", "huge-event-count", hugeEvents);
    std::string unterminated = whole;
    for (size_t i = 32 + 4; i < 32 + 4 + 32; ++i)
        unterminated[i] = 'n';
    regression("sidecar", "unterminated-name", unterminated);
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: dawnpike-fuzz-inputs SAMPLE_DATA_DIR OUT_DIR\n");
        return 2;
    }
    const fs::path data = argv[1];
    g_out = argv[2];
    std::error_code error;
    fs::remove_all(g_out / "corpus", error);
    fs::remove_all(g_out / "regressions", error);

    // Fixed-layout tables: the selector byte, then the sample file.
    for (size_t i = 0; i < fuzzing::kFixedTableCount; ++i) {
        const fs::path file = data / fuzzing::kFixedTables[i];
        if (fs::is_regular_file(file, error))
            seed("binary_table", std::to_string(i), std::string(1, char(i)) + readFile(file));
    }
    size_t weather = 0;
    while (std::string(fuzzing::kFixedTables[weather]) != "dbc/weather.dbc")
        ++weather;
    regression("binary_table", "weather-row", std::string(1, char(weather)) +
                                                  text(testsupport::weatherRow(1, std::string(32000, ';'), 32000)));

    // Typed tables and the registry.
    for (const char* name : {"configfiles", "GuideStep", "ItemInfo", "ShopGoods"}) {
        const std::string bytes = readFile(data / "dbc" / (std::string(name) + ".dbc"));
        seed("typed_table", name, std::string(1, '\0') + bytes);
        seed("typed_table", std::string(name) + "-nested", std::string(1, '\1') + bytes);
    }
    seed("typed_registry", "sample-master", readFile(data / fuzzing::kRegistryMaster));
    seed("typed_registry", "two-rows",
         text(testsupport::masterTable({{"A", fuzzing::kRegistryTable}, {"M", fuzzing::kRegistryMaster}}).bytes()));
    std::vector<std::pair<std::string, std::string>> rows;
    const std::string spellings[] = {fuzzing::kRegistryMaster, fuzzing::kRegistryTable,
                                     std::string("./") + fuzzing::kRegistryTable};
    for (int i = 0; i < 3000; ++i)
        rows.emplace_back("n" + std::to_string(i), spellings[i % 3]);
    regression("typed_registry", "self-listing-master", text(testsupport::masterTable(rows).bytes()));

    // XML readers.
    seed("constants", "ConstConfig.xml", readFile(data / "ConstConfig.xml"));
    xmlRegressions("constants", "c");
    for (const char* layout : {"LocalServerList", "RangeConfig", "RoadInfo", "Formationconfig", "HeroPosConfig",
                               "SoundConfig"}) {
        std::string target = std::string("layout_") + layout;
        for (char& c : target)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        seed(target, layout, readFile(data / (std::string(layout) + ".xml")));
        xmlRegressions(target, "r");
    }
    for (const fs::path& level : samples(data / "Chapter", ".xml"))
        seed("level", level.filename().string(), readFile(level));
    xmlRegressions("level", "Level");
    for (const fs::path& map : samples(data / "PXMap", ".tmx"))
        seed("map", map.filename().string(), readFile(map));
    xmlRegressions("map", "map");
    seed("magicfile", "sample", readFile(data / fuzzing::kMagicFile));
    sidecarInputs(data);
    magicRegressions();
    seed("battle_record", "record", sampleRecord(g_out));
    xmlRegressions("battle_record", "BattleAsynStruct");
    for (const fs::path& record : samples(data / "battles", ".xml"))
        seed("battle_run", record.filename().string(), readFile(record));
    seed("battle_run", "unknown-copy", "<BattleAsynStruct _battleType=\"1\" _copyId=\"424242\"/>");
    seed("battle_run", "no-level", "<BattleAsynStruct _battleType=\"0\"/>");
    seed("battle_run", "no-players", "<BattleAsynStruct _battleType=\"1\" _copyId=\"101\" _randomSeed=\"[7]\"/>");
    behaviorDesigns(data);

    // Texts.
    seed("ungzip", "reply", gzipOf("line 1 of the reply body\nline 2 of the reply body\n"));
    seed("ungzip", "empty", gzipOf(""));
    seed("base64", "abc", "QUJD");
    seed("base64", "hello", "SGVsbG8gd29ybGQ=\r\n");
    seed("seed_text", "list", "[1,2,3]");
    seed("seed_text", "bases", "7 0x10 010");
    seed("seed_text", "empty", "[]");
    // Track event names: every rule, numbered variants, shakes with and without numbers.
    for (const char* name : {"Event_attackframe", "Event_attackframe2", "Event_attackball1", "Event_effectstart",
                             "Event_effecthit", "Event_effecthit3", "Event_foot1", "Event_stop1", "Event_float",
                             "Event_repel", "Event_teleportstart", "Event_restore", "Event_shake30-5",
                             "Event_shake7", "Event_shake", "x_Event_shake-", "Event_shake99999999999999999999-9",
                             "music_12"})
        seed("track_event", name, name);
    // Zone byte 22 is +8 hours, 14 is 0.
    seed("date_text", "full", "\x16" "1970 01 01 08 00 00");
    seed("date_text", "short", "\x0e" "2020 1 2");
    seed("date_text", "blanks", "\x00" "  2024   12 31 23 59 59 7 ");
    seed("date_text", "huge", "\x1c" "99999999999999999999 -99999999999999999999 2147483647 -2147483648 1 1");

    // Path grids: the sample, the smallest and largest grids, a full one, and refused headers.
    seed("grid_file", "12iPad.map", readFile(data / "physicsBin" / "12iPad.map"));
    seed("grid_file", "one-cell", text(testsupport::gridFileBytes(32, {"."})));
    seed("grid_file", "full", text(testsupport::gridFileBytes(8, {"###", "###"})));
    seed("grid_file", "corridor", text(testsupport::gridFileBytes(16, {"..........", "#########.", ".........."})));
    seed("grid_file", "largest", text(testsupport::gridFileHeader(8, 256, 256, 65536)));
    seed("grid_file", "too-many-cells", text(testsupport::gridFileHeader(8, 1, 65537, 65537)));
    seed("grid_file", "huge-header", text(testsupport::gridFileHeader(0x7fffffff, 0x7fffffff, 0x7fffffff, 4)));
    seed("grid_file", "zero-cell-size", text(testsupport::gridFileHeader(0, 2, 2, 4)));

    // Command lists and typed chat.
    seed("command_list", "lists",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CommandList>\n"
         "  <List nIndex=\"1\"><c>/addgold 100</c><c>/level 30</c></List>\n"
         "  <List><c>/unnumbered</c><empty/></List>\n"
         "  <List nIndex=\"2\"><c><![CDATA[/say <hi>]]></c></List>\n</CommandList>\n");
    xmlRegressions("command_list", "CommandList");
    seed("word_filter", "plain", "you are b a d w o r d and BADWORD");
    seed("word_filter", "multibyte", "\xE5\x9D\x8F \xE8\x9B\x8B!\xE5\x9D\x8F\xE8\x9B\x8B");
    seed("word_filter", "stars", "***a b** x");
    seed("word_filter", "trigger", "PlumTex texture cache");
    seed("word_filter", "prefix", "/w bob hi");
    seed("word_filter", "long", std::string(396, 'y') + "badword" + std::string(100, ' ') + "x");
    return g_ok ? 0 : 1;
}
