#include "MagicFileReader.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Log.h"
#include "XmlLoader.h"

namespace {

constexpr int64_t kU8 = 0xFF;
constexpr int64_t kU16 = 0xFFFF;
constexpr int64_t kU32 = 0xFFFFFFFFll;

// A whole number in `base` within [lo, hi]; blanks around it are allowed, a hexadecimal one may
// start with "0x". False for anything else, so that "12abc" or "70000" in a 16-bit field is
// refused instead of being cut.
bool ParseWhole(const char* text, int base, int64_t lo, int64_t hi, int64_t& out)
{
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
        ++text;
    if (base == 16 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    if (*text == '\0')
        return false;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
        if (base == 16)
            return false;
    }
    // Digits only from here: strtoll would take a second sign or a blank.
    const char* digits = text;
    while (base == 16 ? std::isxdigit(static_cast<unsigned char>(*text)) : (*text >= '0' && *text <= '9'))
        ++text;
    if (text == digits)
        return false;
    const char* end = text;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')
        ++end;
    if (*end != '\0')
        return false;
    // Up to 19 decimal or 15 hexadecimal digits cannot overflow an int64; longer ones (after
    // leading zeros) are out of every field's range anyway.
    while (text - digits > 1 && *digits == '0')
        ++digits;
    if (text - digits > (base == 16 ? 15 : 18))
        return false;
    int64_t value = 0;
    for (const char* p = digits; p != text; ++p) {
        const int d = *p <= '9' ? *p - '0' : (*p | 0x20) - 'a' + 10;
        value = value * base + d;
    }
    if (negative)
        value = -value;
    if (value < lo || value > hi)
        return false;
    out = value;
    return true;
}

// The first bad number of a record, for its refusal line.
struct Refusal {
    bool failed = false;
    std::string name;
    std::string value;
    int64_t lo = 0;
    int64_t hi = 0;
    int base = 10;

    void Log(const char* what, const char* record, const char* id) const
    {
        if (base == 16)
            platform::log("%s: %s %s refused: \"%s\"=\"%.64s\" is not a hexadecimal number up to 0x%llx", what,
                          record, id, name.c_str(), value.c_str(), static_cast<unsigned long long>(hi));
        else
            platform::log("%s: %s %s refused: \"%s\"=\"%.64s\" is not a number in %lld..%lld", what, record, id,
                          name.c_str(), value.c_str(), static_cast<long long>(lo), static_cast<long long>(hi));
    }
};

// Reads the attributes of one element into a record; the first bad number is kept in the
// refusal and the rest of the element is still read (the record is thrown away).
class FieldReader {
public:
    FieldReader(const XmlElement& e, Refusal& refusal)
        : m_e(e)
        , m_refusal(refusal)
    {
    }

    template <typename T>
    void Number(const char* name, int base, int64_t lo, int64_t hi, T& field)
    {
        const char* text = m_e.Attribute(name);
        if (text == nullptr)
            return;
        int64_t value = 0;
        if (ParseWhole(text, base, lo, hi, value)) {
            field = static_cast<T>(value);
            return;
        }
        if (!m_refusal.failed)
            m_refusal = Refusal{true, name, text, lo, hi, base};
    }
    void Flag(const char* name, bool& field)
    {
        if (const char* text = m_e.Attribute(name))
            field = std::strcmp(text, "True") == 0;
    }
    void Text(const char* name, std::string& field)
    {
        if (const char* text = m_e.Attribute(name))
            field = text;
    }

private:
    XmlElement m_e;
    Refusal& m_refusal;
};

// One node's attributes ("attr" is decimal here, unlike on the definition).
void ReadNodeFields(FieldReader& f, Magic_Node_s& node)
{
    f.Number("unit_idx", 10, 0, kU16, node.unitIdx);
    f.Number("cycle", 10, 0, kU16, node.cycle);
    f.Number("attr", 10, 0, kU32, node.attr);
    f.Number("speed", 10, 0, kU16, node.speed);
    f.Number("flyspeed", 10, 0, kU16, node.flySpeed);
    f.Number("bezierframes", 10, 0, kU16, node.flightFrames);
    f.Number("offx", 10, INT16_MIN, INT16_MAX, node.offsetX);
    f.Number("offy", 10, INT16_MIN, INT16_MAX, node.offsetY);
    f.Number("sound", 10, INT32_MIN, INT32_MAX, node.sound);
    f.Number("turnback", 10, 0, kU16, node.turnBack);
    f.Flag("follow", node.follow);
    f.Flag("flytofoot", node.flyToFoot);
    f.Flag("nohitdamage", node.noHitDamage);
    f.Number("scale", 10, 0, kU16, node.scale);
    f.Flag("hit", node.hit);
    f.Number("hitframe", 10, 0, kU16, node.hitFrame);
    f.Number("hitformula", 10, 0, kU16, node.hitFormula);
}

// The element `first` and its following siblings become nodes under `parent`, each with its own
// children below it; answers the first of them. Recursion follows the nesting only, which the
// loader bounds; siblings are walked in a loop.
Magic_Node_s* ReadNodes(const XmlElement& first, Magic_Node_s* parent, Refusal& refusal)
{
    Magic_Node_s* head = nullptr;
    Magic_Node_s* last = nullptr;
    for (XmlElement e = first; e; e = e.NextSibling()) {
        auto* node = new Magic_Node_s();
        node->parent = parent;
        (last ? last->next : head) = node;
        last = node;
        FieldReader f(e, refusal);
        ReadNodeFields(f, *node);
        node->child = ReadNodes(e.FirstChild(), node, refusal);
    }
    return head;
}

void ReadDefinition(const XmlElement& e, const char* what, MagicFileReader::RootMap& roots)
{
    auto root = std::make_unique<Magic_Root_s>();
    Refusal refusal;
    FieldReader f(e, refusal);
    f.Number("magic_id", 10, 0, kU16, root->magicId);
    f.Number("attr", 16, 0, kU32, root->attr);
    f.Number("d1", 10, INT32_MIN, INT32_MAX, root->d1);
    f.Number("d2", 10, INT32_MIN, INT32_MAX, root->d2);
    f.Number("d3", 10, INT32_MIN, INT32_MAX, root->d3);
    f.Number("d4", 10, INT32_MIN, INT32_MAX, root->d4);
    root->tree = new Magic_Node_s();
    root->tree->child = ReadNodes(e.FirstChild(), root->tree, refusal);
    if (refusal.failed) {
        refusal.Log(what, "magic", e.Attribute("magic_id", "(no id)"));
        return;
    }
    roots[root->magicId] = std::move(root);
}

void ReadUnit(const XmlElement& e, const char* what, MagicFileReader::UnitMap& units)
{
    auto unit = std::make_unique<Magic_Unit_s>();
    Refusal refusal;
    FieldReader f(e, refusal);
    f.Number("unit_id", 10, 0, kU16, unit->unitId);
    f.Number("tex", 10, 0, kU16, unit->tex);
    f.Number("frames", 10, 0, kU16, unit->frames);
    f.Number("package", 10, INT32_MIN, INT32_MAX, unit->package);
    f.Number("alpha", 10, 0, kU8, unit->alpha);
    f.Number("unity_type", 10, 0, kU16, unit->unityType);
    f.Text("spine_id", unit->spineId);
    f.Text("spine_action", unit->spineAction);
    f.Number("dresstype", 10, 0, kU16, unit->dressType);
    if (refusal.failed) {
        refusal.Log(what, "unit", e.Attribute("unit_id", "(no id)"));
        return;
    }
    units[unit->unitId] = std::move(unit);
}

} // namespace

bool MagicFileReader::ReadFile(const std::string& name, RootMap& roots, UnitMap& units)
{
    XmlLoader doc;
    if (!doc.LoadFromFile(name)) {
        platform::log("%s: no magic definitions read", name.c_str());
        return false;
    }
    Read(doc.Root(), name.c_str(), roots, units);
    return true;
}

void MagicFileReader::Read(const XmlElement& root, const char* what, RootMap& roots, UnitMap& units)
{
    for (XmlElement group : root.Children()) {
        if (group.IsNamed("MagicTree")) {
            for (XmlElement e : group.Children())
                ReadDefinition(e, what, roots);
        } else if (group.IsNamed("MagicList")) {
            for (XmlElement e : group.Children())
                ReadUnit(e, what, units);
        }
    }
}

void MagicFileReader::DestroyNode(Magic_Node_s* node)
{
    if (node == nullptr)
        return;
    // The node's own siblings are not part of its subtree; those of every node below it are.
    std::vector<Magic_Node_s*> pending;
    if (node->child)
        pending.push_back(node->child);
    delete node;
    while (!pending.empty()) {
        Magic_Node_s* n = pending.back();
        pending.pop_back();
        if (n->next)
            pending.push_back(n->next);
        if (n->child)
            pending.push_back(n->child);
        delete n;
    }
}
