#include "AutoreleasePool.h"
#include "Dictionary.h"
#include "Director.h"
#include "Layer.h"
#include "Layout.h"
#include "Node.h"
#include "Ref.h"
#include "Widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records its own destruction so that tests see exactly when the last reference went.
class Probe : public platform::Node {
public:
    explicit Probe(std::vector<std::string>* deaths, std::string name) : Node(name), m_deaths(deaths) {}
    ~Probe() override { m_deaths->push_back(getName()); }
    void onEnter() override
    {
        m_deaths->push_back("enter " + getName());
        Node::onEnter();
    }
    void onExit() override
    {
        m_deaths->push_back("exit " + getName());
        Node::onExit();
    }

private:
    std::vector<std::string>* m_deaths;
};

std::vector<platform::Ref*> g_observed;
void observe(platform::Ref* dying)
{
    g_observed.push_back(dying);
}

} // namespace

TEST(RefCounting, ReleaseAtZeroDeletesAndTheObserverSeesIt)
{
    std::vector<std::string> events;
    g_observed.clear();
    platform::Ref::DeathObserver old = platform::Ref::setDeathObserver(observe);
    Probe* probe = new Probe(&events, "p");
    EXPECT_EQ(probe->getReferenceCount(), 1u);
    probe->retain();
    probe->release();
    EXPECT_TRUE(events.empty());
    probe->release();
    EXPECT_EQ(events, std::vector<std::string>{"p"});
    ASSERT_EQ(g_observed.size(), 1u);
    EXPECT_EQ(g_observed[0], static_cast<platform::Ref*>(probe));
    platform::Ref::setDeathObserver(old);
}

TEST(RefCounting, AutoreleasePoolDrainsOncePerFrame)
{
    std::vector<std::string> events;
    platform::AutoreleasePool& pool = platform::AutoreleasePool::getInstance();
    pool.clear();
    Probe* kept = new Probe(&events, "kept");
    kept->autorelease();
    kept->retain();
    Probe* dropped = new Probe(&events, "dropped");
    dropped->autorelease();
    EXPECT_TRUE(pool.contains(kept));
    platform::Director::getInstance().drawFrame();
    EXPECT_EQ(events, std::vector<std::string>{"dropped"});
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(pool.size(), 0u);
    kept->release();
    EXPECT_EQ(events.back(), "kept");
}

TEST(RefCounting, UserObjectAndDictionaryKeepTheirObjectsAlive)
{
    std::vector<std::string> events;
    platform::Node* owner = new platform::Node("owner");
    platform::Dictionary* dictionary = platform::Dictionary::create();
    owner->setUserObject(dictionary);
    Probe* helper = new Probe(&events, "helper");
    dictionary->setObject(helper, "UITableViewDelegate");
    helper->release();
    platform::AutoreleasePool::getInstance().clear();
    EXPECT_EQ(dictionary->objectForKey("UITableViewDelegate"), helper);
    EXPECT_EQ(dictionary->objectForKey("other"), nullptr);
    EXPECT_TRUE(events.empty());

    // Replacing a key releases the earlier object.
    Probe* second = new Probe(&events, "second");
    dictionary->setObject(second, "UITableViewDelegate");
    second->release();
    EXPECT_EQ(events, std::vector<std::string>{"helper"});

    owner->release();
    EXPECT_EQ(events, (std::vector<std::string>{"helper", "second"}));
}

TEST(RefCounting, ReleaseWithoutAReferenceIsRefused)
{
    platform::Node stackNode;
    // A stack object holds its initial reference; one release too many must not free it.
    stackNode.retain();
    stackNode.release();
    EXPECT_EQ(stackNode.getReferenceCount(), 1u);
}

TEST(SceneNode, ChildrenAreOrderedByZThenArrivalAndRetained)
{
    std::vector<std::string> events;
    platform::Node* root = new platform::Node("root");
    Probe* a = new Probe(&events, "a");
    Probe* b = new Probe(&events, "b");
    Probe* c = new Probe(&events, "c");
    root->addChild(a, 5);
    root->addChild(b, 1, 42);
    root->addChild(c, 5, "cee");
    for (Probe* p : {a, b, c})
        p->release();
    ASSERT_EQ(root->getChildrenCount(), 3u);
    EXPECT_EQ(root->getChildren()[0], b);
    EXPECT_EQ(root->getChildren()[1], a);
    EXPECT_EQ(root->getChildren()[2], c);
    EXPECT_EQ(root->getChildByTag(42), b);
    EXPECT_EQ(root->getChildByName("cee"), c);
    EXPECT_EQ(c->getParent(), root);

    // Refusals: null, a child with a parent, the node itself, an ancestor.
    EXPECT_EQ(root->addChild(nullptr), nullptr);
    EXPECT_EQ(root->addChild(a), nullptr);
    EXPECT_EQ(root->addChild(root), nullptr);
    EXPECT_EQ(a->addChild(root), nullptr);

    a->setLocalZOrder(-1);
    EXPECT_EQ(root->getChildren()[0], a);

    b->removeFromParentAndCleanup(true);
    EXPECT_EQ(events, std::vector<std::string>{"b"});
    EXPECT_EQ(root->getChildByTag(42), nullptr);
    root->release();
    EXPECT_EQ(events.size(), 3u);
}

TEST(SceneNode, EnterAndExitReachDescendants)
{
    std::vector<std::string> events;
    platform::Node* root = new platform::Node("root");
    Probe* child = new Probe(&events, "child");
    Probe* grandchild = new Probe(&events, "grand");
    child->addChild(grandchild);
    grandchild->release();
    root->onEnter();
    root->addChild(child);
    child->release();
    EXPECT_EQ(events, (std::vector<std::string>{"enter child", "enter grand"}));
    EXPECT_TRUE(grandchild->isRunning());
    events.clear();
    root->removeAllChildren();
    EXPECT_EQ(events, (std::vector<std::string>{"exit child", "exit grand", "child", "grand"}));
    root->release();
}

TEST(SceneNode, WidgetHitTestUsesAnchorAndScale)
{
    platform::Widget* widget = platform::Widget::create();
    widget->setContentSize(platform::Size(10, 20));
    widget->setAnchorPoint(platform::Vec2(0.5f, 0.5f));
    widget->setPosition(100, 100);
    widget->setScale(2.0f);
    EXPECT_TRUE(widget->hitTest(platform::Vec2(90.5f, 80.5f)));
    EXPECT_TRUE(widget->hitTest(platform::Vec2(109.5f, 119.5f)));
    EXPECT_FALSE(widget->hitTest(platform::Vec2(111, 100)));
    EXPECT_FALSE(widget->hitTest(platform::Vec2(100, 79)));

    platform::Layout* layout = platform::Layout::create();
    layout->setLayoutType(platform::Layout::Type::VERTICAL);
    EXPECT_EQ(layout->getLayoutType(), platform::Layout::Type::VERTICAL);
    EXPECT_TRUE(layout->isEnabled());
    platform::Layer* layer = platform::Layer::create();
    EXPECT_FALSE(layer->isTouchEnabled());
    platform::AutoreleasePool::getInstance().clear();
}
