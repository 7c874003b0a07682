#pragma once
// A node of the stand-in scene graph: reference counted, with a name, tag, local z-order,
// geometry (position, anchor, content size, scale, rotation), visibility and opacity, and an
// ordered list of children it retains. Children are kept ordered by z-order, then by the order
// they were added. Entering and leaving the running scene reaches every descendant through
// onEnter/onExit. Main thread only.

#include "Ref.h"
#include "Size.h"
#include "Vec2.h"

#include <string>
#include <vector>

namespace platform {

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    Node() = default;
    explicit Node(std::string name) : m_name(std::move(name)) {}
    // Releases every child (after detaching it).
    ~Node() override;

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    int getLocalZOrder() const { return m_localZOrder; }
    // Moves the node among its siblings.
    void setLocalZOrder(int z);

    // Children. addChild retains the child; a child that already has a parent, the node itself
    // or null is refused with a log line and returns null.
    Node* addChild(Node* child);
    Node* addChild(Node* child, int localZOrder);
    Node* addChild(Node* child, int localZOrder, int tag);
    Node* addChild(Node* child, int localZOrder, const std::string& name);
    const std::vector<Node*>& getChildren() const { return m_children; }
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Detaches and releases the child; cleanup also stops what the child has scheduled.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);

    // Geometry.
    const Vec2& getPosition() const { return m_position; }
    void setPosition(const Vec2& position) { m_position = position; }
    void setPosition(float x, float y) { m_position = Vec2(x, y); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    void setAnchorPoint(const Vec2& anchor) { m_anchorPoint = anchor; }
    const Size& getContentSize() const { return m_contentSize; }
    virtual void setContentSize(const Size& size) { m_contentSize = size; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // The uniform scale; meaningful when both axes agree.
    float getScale() const { return m_scaleX; }
    void setScale(float scale) { m_scaleX = m_scaleY = scale; }
    void setScaleX(float scale) { m_scaleX = scale; }
    void setScaleY(float scale) { m_scaleY = scale; }
    float getRotation() const { return m_rotation; }
    void setRotation(float degrees) { m_rotation = degrees; }

    // Drawing state.
    bool isVisible() const { return m_visible; }
    virtual void setVisible(bool visible) { m_visible = visible; }
    unsigned char getOpacity() const { return m_opacity; }
    virtual void setOpacity(unsigned char opacity) { m_opacity = opacity; }

    // Lifecycle: a node is running while it is part of the running scene.
    bool isRunning() const { return m_running; }
    virtual void onEnter();
    virtual void onExit();
    // Stops what the node has scheduled; the stand-in has nothing scheduled yet, so subclasses
    // extend it.
    virtual void cleanup();
    virtual std::string getDescription() const;

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, bool cleanup);

    std::string m_name;
    int m_tag = kInvalidTag;
    int m_localZOrder = 0;
    unsigned int m_orderOfArrival = 0;
    unsigned int m_nextArrival = 0;
    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotation = 0.0f;
    bool m_visible = true;
    unsigned char m_opacity = 255;
    bool m_running = false;
    Node* m_parent = nullptr;
    std::vector<Node*> m_children;
};

} // namespace platform
