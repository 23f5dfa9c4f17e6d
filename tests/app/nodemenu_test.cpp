/*
 * Checks a node chooser in two ways: driven directly by calls, and through the menu it builds when
 * it is about to open. Signal spies tell silent changes from announced ones. The nodes belong to
 * the tests, and the chooser has to cope when one of them is deleted.
 */
#include "dznode.h"
#include "dznodemenu.h"

#include "menutext.h"

#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(NodeMenu, SelectingInCodeIsSilentChoosingIsNot)
{
    DzNode a(QStringLiteral("a"));
    DzNode b(QStringLiteral("b"));
    DzNodeMenu menu(nullptr, QStringLiteral("chooser"), true);
    EXPECT_EQ(menu.objectName(), QStringLiteral("chooser"));
    // Attached before the list is set, so the later count of zero covers setNodeList as well as
    // selectNode.
    QSignalSpy changed(&menu, &DzNodeMenu::selectionChanged);
    menu.setNodeList({&a, &b});

    menu.selectNode(&b);
    EXPECT_EQ(menu.getCurrent(), &b);
    EXPECT_EQ(menu.text(), QStringLiteral("b"));
    EXPECT_EQ(changed.count(), 0);

    ASSERT_TRUE(menu.chooseNode(&a));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<DzNode*>(), &a);
    EXPECT_EQ(menu.getCurrent(), &a);

    // A node that is not offered cannot be chosen; none can.
    DzNode stranger(QStringLiteral("x"));
    EXPECT_FALSE(menu.chooseNode(&stranger));
    EXPECT_EQ(menu.getCurrent(), &a);
    EXPECT_TRUE(menu.chooseNode(nullptr));
    EXPECT_EQ(menu.getCurrent(), nullptr);
    // One signal for a and one for the null choice; the refused stranger added none.
    EXPECT_EQ(changed.count(), 2);
}

TEST(NodeMenu, OpeningAsksForAFreshListAndOffersIt)
{
    DzNode a(QStringLiteral("a"));
    a.setLabel(QStringLiteral("Figure A"));
    // On the heap, unlike a, so that it can be deleted while the chooser still lists it.
    auto* b = new DzNode(QStringLiteral("b"));
    DzNodeMenu menu(nullptr, QString(), true);
    // The list is filled only inside this handler, so prepareMenu must emit the signal before it
    // builds the entries.
    QObject::connect(&menu, &DzNodeMenu::aboutToShowMenu, [&] { menu.setNodeList({&a, b}); });
    QSignalSpy asked(&menu, &DzNodeMenu::aboutToShowMenu);
    menu.prepareMenu();
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(entryTexts(menu.getMenu()),
              (QStringList{QStringLiteral("None"), QStringLiteral("-"), QStringLiteral("Figure A"),
                           QStringLiteral("b")}));

    // Picking an entry is the user's choice.
    QSignalSpy changed(&menu, &DzNodeMenu::selectionChanged);
    // Index 3 is b: None is 0, the separator 1 and Figure A 2.
    menu.getMenu()->actions().at(3)->trigger();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(menu.getCurrent(), b);

    // A chosen node that is deleted leaves the chooser empty, not dangling.
    delete b;
    EXPECT_EQ(menu.getCurrent(), nullptr);
    EXPECT_EQ(menu.getNodeList(), QList<DzNode*>{&a});
    EXPECT_EQ(menu.text(), QStringLiteral("None"));
}
