// dawnpike-sample-data SRC_DIR OUT_DIR
// Builds the sample game data: every readable table source SRC_DIR/tables/<path>.txt becomes
// the binary table OUT_DIR/<path>.dbc, and every other file under SRC_DIR is copied to OUT_DIR
// unchanged, sub-folders kept.
//
// Every skeleton-event source SRC_DIR/<path>.events becomes the sidecar OUT_DIR/<path>.metadata:
// a line "[animation]" starts an animation, each line "frame event-name" below it adds an event.
//
// A table source is a list of rows; a row starts with a line "[label]" and gives its fields as
// "name = value" lines (a field it leaves out is 0 or empty). Lines starting with "#" are
// comments. The field names and kinds of each table are the schemas below, in file order.
//
// A path-grid source SRC_DIR/grids/<id>.txt becomes OUT_DIR/physicsBin/<id>iPad.map: a first
// line "cellSize = N", then the grid as a picture, one line per row from the top, '.' a free
// cell and '#' a blocked one.

#include "GridFileWriter.h"
#include "SidecarWriter.h"
#include "TableWriter.h"
#include "TypedTableWriter.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Kinds: i int32, l int64, t 64-byte text, s length-prefixed string.
struct Field {
    std::string name;
    char kind;
};
using Schema = std::vector<Field>;

const char* const kAttr8 = "hp:l attack:i defence:i critRate:i critResist:i blockRate:i blockIgnoreRate:i damageRate:i reductionRate:i";
const char* const kAttr9 = "hp:l attack:i defence:i critRate:i critResist:i blockRate:i blockIgnoreRate:i damageRate:i reductionRate:i word12:i";

// "name:k name:k ..." into a schema.
Schema parse(const std::string& fields)
{
    Schema s;
    std::istringstream in(fields);
    std::string item;
    while (in >> item) {
        size_t colon = item.find(':');
        s.push_back(Field{item.substr(0, colon), item[colon + 1]});
    }
    return s;
}

std::map<std::string, Schema> schemas()
{
    const std::string unitSkills = "comboSkill:i effectSkill:i tuPoSkill:i jiNeng2Skill:i jiNeng5Skill:i";
    std::map<std::string, Schema> m;
    m["dbc/wujiangbase"] = parse(
        "id:i model:t job:i positionClass:i gender:i melee:i camp:i range:s attackSkill:i " + unitSkills +
        " attackShow:i hitShow:i maxCombo:i moveSpeed:i attackRate:i alertRange:i comboSpeeds:s antiBuff:s"
        " speakSound:i angerRecoverBase:i birthMagic:i orderValue:i birthFrames:i heroFlag:i");
    m["dbc/npc"] = parse(
        "id:i linkHeroId:i treeName:t kind:i castleAttrId:i melee:i range:s job:i camp:i model:t " + std::string(kAttr8) +
        " attackRate:i moveSpeed:i angerRecoverBase:i birthMagic:i fightPower:i deathAction:i level:i alertRange:i value14:i"
        " attackSkill:i comboSkill:i effectSkill:i gender:i attackShow:i hitShow:i maxCombo:i birthFrames:i"
        " secondName:t npcValue7:i comboSpeeds:s npcValue8:i members:s antiBuff:s speakSound:i bornView:i"
        " hpBarKind:i memberOffsets:s npcValue11:i");
    m["dbc/armylevelup"] = parse(
        "id:i armyType:i armyLevel:i armyValue:i model:t attackSkill:s gender:i melee:i range:s alertRange:i"
        " moveSpeed:i attackRate:i attackShow:i hitShow:i secondName:t antiBuff:s");
    m["dbc/xiaobinglevel"] = parse("armyType:i level:i count:i");
    m["dbc/wujiangskill"] = parse(
        "id:i kind:i targetRule:i detailRule:i targetCount:i range:s cooldown:i baseRule:s ruleList:s levelRule:s"
        " effects:s startMagic:i effectMagic:i hitMagic:i keepTargets:i heiPingFrames:i slowdownFrames:i"
        " floatList:s repelList:s blink:s events:s linkMagic:i noFallback:i");
    m["dbc/effectskill"] = parse(
        "id:i kind:i applyMode:i targetScope:i effectType:i triggerKind:i range:s targetRule:i detailRule:i"
        " targetCount:i baseChance:i levelChance:i magic:i attrChanges:s rules:s levelRules:s secondRules:s"
        " secondLevelRules:s baseDuration:i levelDuration:i tickCount:i haloCapacity:i exclusionGroup:i priority:i"
        " kindValue:s replaceSameCaster:i replaceSameType:i noFallback:i value19:i flag3:i loopMagic:i value21:i"
        " value22:i");
    m["dbc/lianxieskill"] = parse(
        "id:i members:s kind:i countThreshold:i skillId:i energyCost:i linkValue5:i linkValue6:i");
    m["dbc/copydata"] = parse(
        "id:i stageValue2:i stageValue3:i stageValue1:i stageText1:t stageValue5:i stageText2:t stageValue4:i");
    m["dbc/qianlidata"] = parse("key:i value2:i value1:i text1:t text2:t");
    m["dbc/weather"] = parse("id:i attrIds:s values:s marks:s");
    m["dbc/publicattribute"] = parse("id:i " + std::string(kAttr9) + " value:i flag:i");
    m["dbc/WorldBossAttribute"] = parse("id:i " + std::string(kAttr9));
    m["dbc/personbattlebaseattr"] = parse("a:i b:i " + std::string(kAttr8));
    m["dbc/personbattelbuff"] = parse("id:i value1:i value2:i value3:i value4:i value5:i");
    m["dbc/zhanhunbase"] = parse("a:i b:i rules:s value:i");
    const char* castle = "field1:i inner:i factor:i level:i outer:i";
    m["dbc/personfightfactor"] = parse(castle);
    m["dbc/personfightfactornew"] = parse(castle);
    const char* language = "id:i note:s text:s secondText:s";
    m["dbc/CommonLanguage"] = parse(language);
    m["dbcForUpdate/CommonLanguage"] = parse(language);
    m["dbcForUpdate/Localization"] = parse("key:s value:s");
    m["dbc/name"] = parse("surname:s firstGivenName:s secondGivenName:s");
    m["dbc/DirtyWords"] = parse("word:s");
    const char* sound = "id:i soundValue:i soundName:t";
    m["dbc/battlesound"] = parse(sound);
    m["dbcForUpdate/battlesound"] = parse(sound);
    m["dbc/audioType"] = parse("typeName:s profileValue1:i profileValue2:i");
    m["dbc/audioConfig"] = parse("soundName:s typeName:s");
    m["dbc/funtionattr"] = parse("id:i value1:i value2:i parts:s");
    m["dbcForUpdate/spinePosRectify"] = parse("id:i x:i y:i value:i");
    m["dbcForUpdate/loadingtips"] = parse("number:i tip:s");
    m["dbcForUpdate/resUpdateUISpine"] = parse(
        "id:i value:i voices1:s voices2:s touch1:s touch2:s animation:s texts1:s texts2:s bubble:s");
    return m;
}

std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// A number field: the whole text must be a decimal number that fits; empty is 0.
bool parseNumber(const std::string& v, long long low, long long high, long long& value)
{
    value = 0;
    if (v.empty())
        return true;
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(v.c_str(), &end, 10);
    return errno == 0 && end == v.c_str() + v.size() && value >= low && value <= high;
}

bool writeValue(testsupport::TableWriter& out, char kind, const std::string& v)
{
    long long number = 0;
    switch (kind) {
    case 'i':
        if (!parseNumber(v, INT32_MIN, INT32_MAX, number))
            return false;
        out.i32(int32_t(number));
        return true;
    case 'l':
        if (!parseNumber(v, INT64_MIN, INT64_MAX, number))
            return false;
        out.i64(int64_t(number));
        return true;
    case 't':
        // The writer would cut longer text; a sample that does not fit is a mistake instead.
        if (v.size() > 64)
            return false;
        out.text64(v);
        return true;
    case 's':
        out.str(v);
        return true;
    }
    return false;
}

bool buildTable(const fs::path& source, const Schema& schema, const fs::path& target)
{
    std::ifstream in(source);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", source.c_str());
        return false;
    }
    std::vector<std::map<std::string, std::string>> rows;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        line = trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            rows.emplace_back();
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos || rows.empty()) {
            std::fprintf(stderr, "%s:%d: expected [row] or name = value\n", source.c_str(), lineNo);
            return false;
        }
        std::string name = trim(line.substr(0, eq));
        bool known = false;
        for (const Field& f : schema)
            known = known || name == f.name;
        if (!known) {
            std::fprintf(stderr, "%s:%d: unknown field %s\n", source.c_str(), lineNo, name.c_str());
            return false;
        }
        if (!rows.back().emplace(name, trim(line.substr(eq + 1))).second) {
            std::fprintf(stderr, "%s:%d: field %s given twice in one row\n", source.c_str(), lineNo, name.c_str());
            return false;
        }
    }
    testsupport::TableWriter out(int32_t(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (const Field& f : schema) {
            auto it = rows[r].find(f.name);
            const std::string value = it == rows[r].end() ? std::string() : it->second;
            if (!writeValue(out, f.kind, value)) {
                std::fprintf(stderr, "%s: row %zu: field %s: \"%s\" does not fit its kind\n", source.c_str(),
                             r + 1, f.name.c_str(), value.c_str());
                return false;
            }
        }
    if (!out.writeTo(target.string())) {
        std::fprintf(stderr, "dawnpike-sample-data: cannot write %s\n", target.c_str());
        return false;
    }
    return true;
}

bool buildGrid(const fs::path& source, const fs::path& target)
{
    std::ifstream in(source);
    std::string line;
    long long cellSize = 0;
    if (!in || !std::getline(in, line)) {
        std::fprintf(stderr, "%s: cannot be read\n", source.c_str());
        return false;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos || trim(line.substr(0, eq)) != "cellSize" ||
        !parseNumber(trim(line.substr(eq + 1)), 1, INT32_MAX, cellSize)) {
        std::fprintf(stderr, "%s:1: expected cellSize = a positive number\n", source.c_str());
        return false;
    }
    testsupport::GridPicture picture;
    while (std::getline(in, line)) {
        line = trim(line);
        if (!line.empty())
            picture.push_back(line);
    }
    const std::vector<unsigned char> bytes = testsupport::gridFileBytes(int(cellSize), picture);
    if (bytes.empty()) {
        std::fprintf(stderr, "%s: the picture is empty, ragged or holds a character other than '.' and '#'\n",
                     source.c_str());
        return false;
    }
    if (!testsupport::writeFile(target.string(), bytes)) {
        std::fprintf(stderr, "dawnpike-sample-data: cannot write %s\n", target.c_str());
        return false;
    }
    return true;
}

// A readable event source into its sidecar; false (with a message naming the line) on a fault.
bool buildSidecar(const fs::path& source, const fs::path& target)
{
    std::ifstream in(source);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", source.c_str());
        return false;
    }
    testsupport::SidecarWriter sidecar;
    bool inAnimation = false;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        const size_t last = line.find_last_not_of(" \t\r");
        const std::string text = line.substr(first, last - first + 1);
        if (text.front() == '[' && text.back() == ']') {
            sidecar.animation(text.substr(1, text.size() - 2));
            inAnimation = true;
            continue;
        }
        std::istringstream fields(text);
        long frame = 0;
        std::string event;
        std::string extra;
        if (!inAnimation || !(fields >> frame >> event) || (fields >> extra) || frame < 0 || frame > 100000 ||
            event.size() > 64) {
            std::fprintf(stderr, "%s:%d: expected [animation] or frame event-name\n", source.c_str(), number);
            return false;
        }
        sidecar.event(static_cast<int32_t>(frame), event);
    }
    if (!sidecar.writeTo(target.string())) {
        std::fprintf(stderr, "dawnpike-sample-data: cannot write %s\n", target.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: dawnpike-sample-data SRC_DIR OUT_DIR\n");
        return 2;
    }
    const fs::path src = argv[1];
    const fs::path out = argv[2];
    std::error_code ec;
    if (!fs::is_directory(src, ec)) {
        std::fprintf(stderr, "dawnpike-sample-data: %s is not a folder\n", src.c_str());
        return 1;
    }
    const std::map<std::string, Schema> tables = schemas();
    std::set<std::string> built;
    int failures = 0;
    // Error codes throughout: an unreadable folder or a failed copy is reported, never thrown.
    fs::recursive_directory_iterator it(src, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const fs::path rel = it->path().lexically_relative(src);
        const bool isTableSource = *rel.begin() == "tables" && rel.extension() == ".txt";
        const bool isGridSource = *rel.begin() == "grids" && rel.extension() == ".txt";
        if (isGridSource) {
            const fs::path target = out / "physicsBin" / (rel.stem().string() + "iPad.map");
            if (!buildGrid(it->path(), target))
                ++failures;
            continue;
        }
        if (rel.extension() == ".events") {
            fs::path target = out / rel;
            target.replace_extension(".metadata");
            if (!buildSidecar(it->path(), target))
                ++failures;
            continue;
        }
        if (!isTableSource) {
            std::error_code copyError;
            fs::create_directories((out / rel).parent_path(), copyError);
            if (!copyError)
                fs::copy_file(it->path(), out / rel, fs::copy_options::overwrite_existing, copyError);
            if (copyError) {
                std::fprintf(stderr, "dawnpike-sample-data: cannot copy %s: %s\n", rel.c_str(),
                             copyError.message().c_str());
                ++failures;
            }
            continue;
        }
        const std::string key = rel.lexically_relative("tables").replace_extension("").generic_string();
        auto schema = tables.find(key);
        if (schema == tables.end()) {
            std::fprintf(stderr, "dawnpike-sample-data: no schema for table %s\n", key.c_str());
            ++failures;
            continue;
        }
        if (!buildTable(it->path(), schema->second, out / (key + ".dbc")))
            ++failures;
        built.insert(key);
    }
    if (ec) {
        std::fprintf(stderr, "dawnpike-sample-data: cannot list %s: %s\n", src.c_str(), ec.message().c_str());
        ++failures;
    }
    for (const auto& t : tables)
        if (built.count(t.first) == 0) {
            std::fprintf(stderr, "dawnpike-sample-data: table %s has no source\n", t.first.c_str());
            ++failures;
        }
    // The typed tables (a master list and a few tables, one with key columns, one nested).
    if (!testsupport::writeSampleTypedTables(out.string())) {
        std::fprintf(stderr, "dawnpike-sample-data: cannot write the typed tables\n");
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
