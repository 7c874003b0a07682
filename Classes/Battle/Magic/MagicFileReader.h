#pragma once
// Reads "magicfile.xml": the magic definitions (children of "MagicTree" elements, each a tree of
// nodes) and the visual units they name (children of "MagicList" elements). A later definition
// or unit with the same id replaces the earlier one. A definition or unit with a number that is
// malformed or does not fit its field is refused whole, with one log line, so that a value never
// wraps into another id.

#include <map>
#include <memory>
#include <string>

#include "Magic_Root_s.h"
#include "Magic_Unit_s.h"

class XmlElement;

class MagicFileReader {
public:
    using RootMap = std::map<int, std::unique_ptr<Magic_Root_s>>;
    using UnitMap = std::map<int, std::unique_ptr<Magic_Unit_s>>;

    // Reads the file through the platform search paths into the maps (adding to what they hold).
    // False, with a log line, when the file is missing, is not XML or has no root element.
    static bool ReadFile(const std::string& name, RootMap& roots, UnitMap& units);
    // The same for a parsed document's root element; `what` names it in log lines.
    static void Read(const XmlElement& root, const char* what, RootMap& roots, UnitMap& units);

    // Frees a node and everything below it (not its own following siblings); null is ignored.
    // Walks with its own stack, so a long or deep tree cannot exhaust the call stack.
    static void DestroyNode(Magic_Node_s* node);
};
