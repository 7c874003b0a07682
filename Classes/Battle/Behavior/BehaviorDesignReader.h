#pragma once
// Reads the behaviour editor's XML export into design records. A design element holds its
// children in "Connector" elements, and only the first connector of an element is read; the
// children are its "Node" elements, anything else between them skipped. A node's kind comes from
// its "Class", its word or referenced design from the first of its "Method" and
// "ReferenceFilename" attributes.

#include <memory>
#include <string>

class Behavior_Tree_Node;
class Behavior_Tree_Root;
class XmlElement;

class BehaviorDesignReader {
public:
    // Splits a "Method" value prefix "::" name "(" arguments ")" into the name and the argument
    // text. The name starts after the first "::" (at the second character when there is none)
    // and runs to the next "("; the arguments run from there to the last ")". Their text loses
    // its first and last character (the quotes of a quoted argument), and one or two characters
    // give an empty text. False (name and argument emptied) when the "(" or a ")" after it is
    // missing.
    static bool ParseMethod(const std::string& value, std::string& name, std::string& argument);

    // The design that a child element of a design file's root holds, named `name`: null unless
    // the element is a "Node" of the behaviour class (kind 1). what names the file in log lines.
    static std::unique_ptr<Behavior_Tree_Root> ReadBehavior(XmlElement element, const std::string& name,
                                                            const std::string& what);

    // Reads the "Node" elements from `element` and its following siblings into parent's
    // first-child chain, each with its own children. With `connector` set, reading starts
    // instead at the first child of the first "Connector" among them (none: nothing is read);
    // a node's children are read that way from its first child element. what names the file in
    // log lines.
    static void ReadXmlNode(XmlElement element, Behavior_Tree_Node& parent, bool connector, const std::string& what);
};
