#include "AppTestSupport.h"

using namespace apptest;

namespace {

// Six listed files a.mp4 … f.mp4, nothing selected.
class Selection : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = &h.make();
        QList<MediaItem> list;
        for (const char *name : {"a.mp4", "b.mp4", "c.mkv", "d.mp4", "e.mkv", "f.mp4"})
            list << MediaItem::make(fileUrl(QStringLiteral("/media/") + QLatin1String(name)));
        app->setItems(list);
        for (const MediaItem &item : list)
            ids << item.id;
    }

    QSet<QUuid> set(std::initializer_list<int> rows) const
    {
        QSet<QUuid> result;
        for (int row : rows)
            result.insert(ids[row]);
        return result;
    }

    Harness h;
    AppState *app = nullptr;
    QList<QUuid> ids;
};

} // namespace

TEST_F(Selection, PlainClickSelectsFocusesAnchorsAndShowsOneItemAndClearsThePendingRequest)
{
    app->setPendingExternalRequest(AppState::ExternalRequest::compress);
    app->selectItem(ids[2]);
    EXPECT_EQ(app->selectedIDs(), set({2}));
    EXPECT_EQ(app->selectedID(), ids[2]);
    EXPECT_EQ(app->selectionAnchorID(), ids[2]);
    EXPECT_FALSE(app->pendingExternalRequest());
    EXPECT_EQ(h.playback->currentID(), ids[2]);

    app->selectItem(std::nullopt);
    EXPECT_TRUE(app->selectedIDs().isEmpty());
    EXPECT_FALSE(app->selectedID());
    EXPECT_FALSE(app->selectionAnchorID());
    ASSERT_FALSE(h.playback->loads.empty());
    EXPECT_FALSE(h.playback->loads.back()) << "the player is emptied";
}

TEST_F(Selection, CtrlClickTogglesMembershipAndMovesTheFocusOffARemovedItem)
{
    // The only selected item: nothing stays selected or focused.
    app->selectItem(ids[0]);
    app->toggleSelection(ids[0]);
    EXPECT_TRUE(app->selectedIDs().isEmpty());
    EXPECT_FALSE(app->selectedID());
    EXPECT_FALSE(h.playback->loads.back());
    EXPECT_EQ(app->selectionAnchorID(), ids[0]);

    // Adding focuses the new item.
    app->selectItem(ids[0]);
    app->toggleSelection(ids[1]);
    app->toggleSelection(ids[3]);
    EXPECT_EQ(app->selectedIDs(), set({0, 1, 3}));
    EXPECT_EQ(app->selectedID(), ids[3]);
    EXPECT_EQ(h.playback->currentID(), ids[3]);

    // Removing the focused one hands the focus to one of the other two.
    app->setPendingExternalRequest(AppState::ExternalRequest::remux);
    app->toggleSelection(ids[3]);
    EXPECT_EQ(app->selectedIDs(), set({0, 1}));
    ASSERT_TRUE(app->selectedID());
    EXPECT_TRUE(app->selectedIDs().contains(*app->selectedID()));
    EXPECT_EQ(h.playback->currentID(), app->selectedID());
    EXPECT_EQ(app->selectionAnchorID(), ids[3]);
    EXPECT_FALSE(app->pendingExternalRequest());

    // Removing an unfocused one leaves the focus where it is.
    const QUuid focus = *app->selectedID();
    const QUuid other = focus == ids[0] ? ids[1] : ids[0];
    app->toggleSelection(other);
    EXPECT_EQ(app->selectedID(), focus);
    EXPECT_EQ(app->selectedIDs(), QSet<QUuid>{focus});
}

TEST_F(Selection, ShiftClickMeasuresFromAFixedAnchorOverTheVisibleRows)
{
    app->selectItem(ids[1]); // visible row 2
    app->setPendingExternalRequest(AppState::ExternalRequest::compress);
    app->extendSelection(ids[4], false);
    EXPECT_EQ(app->selectedIDs(), set({1, 2, 3, 4}));
    EXPECT_EQ(app->selectedID(), ids[4]);
    EXPECT_EQ(app->selectionAnchorID(), ids[1]);
    EXPECT_FALSE(app->pendingExternalRequest());
    EXPECT_EQ(h.playback->currentID(), ids[4]);

    // The anchor stays: a second Shift-click upwards replaces the range.
    app->extendSelection(ids[0], false);
    EXPECT_EQ(app->selectedIDs(), set({0, 1}));
    EXPECT_EQ(app->selectionAnchorID(), ids[1]);

    // With Ctrl as well the range joins the earlier selection.
    app->toggleSelection(ids[5]); // anchor moves to row 6
    EXPECT_EQ(app->selectedIDs(), set({0, 1, 5}));
    app->extendSelection(ids[3], true);
    EXPECT_EQ(app->selectedIDs(), set({0, 1, 3, 4, 5}));
    EXPECT_EQ(app->selectedID(), ids[3]);

    // The range runs over the filtered list only: hidden rows stay out.
    app->setSearchText(QStringLiteral(".mp4"));
    app->selectItem(ids[0]);
    app->extendSelection(ids[5], false);
    EXPECT_EQ(app->selectedIDs(), set({0, 1, 3, 5}));
}

TEST_F(Selection, ShiftClickWithoutAUsableAnchorActsAsAPlainClick)
{
    // No anchor at all.
    app->extendSelection(ids[2], false);
    EXPECT_EQ(app->selectedIDs(), set({2}));
    EXPECT_EQ(app->selectionAnchorID(), ids[2]);

    // The anchor is hidden by the search filter.
    app->setSearchText(QStringLiteral("mp4"));
    app->extendSelection(ids[3], true);
    EXPECT_EQ(app->selectedIDs(), set({3}));
    EXPECT_EQ(app->selectedID(), ids[3]);
    EXPECT_EQ(app->selectionAnchorID(), ids[3]);

    // A target that is itself hidden changes nothing.
    const size_t loads = h.playback->loads.size();
    app->extendSelection(ids[4], false);
    EXPECT_EQ(app->selectedIDs(), set({3}));
    EXPECT_EQ(h.playback->loads.size(), loads);
}

TEST_F(Selection, SelectAllKeepsAVisibleFocusAndOtherwiseFocusesTheFirstVisibleRow)
{
    app->selectItem(ids[3]);
    const size_t loads = h.playback->loads.size();
    app->setPendingExternalRequest(AppState::ExternalRequest::remux);
    app->selectAllFilteredItems();
    EXPECT_EQ(app->selectedIDs(), set({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(app->selectedID(), ids[3]);
    EXPECT_EQ(app->selectionAnchorID(), ids[3]);
    EXPECT_EQ(h.playback->loads.size(), loads) << "the player keeps its file";
    EXPECT_FALSE(app->pendingExternalRequest());

    // The focus is hidden by the filter: the first visible row takes over.
    app->setSearchText(QStringLiteral("mkv"));
    app->selectAllFilteredItems();
    EXPECT_EQ(app->selectedIDs(), set({2, 4}));
    EXPECT_EQ(app->selectedID(), ids[2]);
    EXPECT_EQ(app->selectionAnchorID(), ids[2]);
    EXPECT_EQ(h.playback->currentID(), ids[2]);

    // Nothing visible: nothing happens, the pending request stays too.
    app->setSearchText(QStringLiteral("nothing matches"));
    app->setPendingExternalRequest(AppState::ExternalRequest::compress);
    app->selectAllFilteredItems();
    EXPECT_EQ(app->selectedIDs(), set({2, 4}));
    EXPECT_EQ(app->pendingExternalRequest(), AppState::ExternalRequest::compress);
}

TEST_F(Selection, FocusItemOnlyMovesTheFocusWithinTheSelection)
{
    app->selectItems({ids[1], ids[2]});
    app->setPendingExternalRequest(AppState::ExternalRequest::compress);
    const size_t loads = h.playback->loads.size();

    app->focusItem(ids[4]); // outside the selection
    app->focusItem(ids[1]); // already focused
    EXPECT_EQ(app->selectedID(), ids[1]);
    EXPECT_EQ(h.playback->loads.size(), loads);

    app->focusItem(ids[2]);
    EXPECT_EQ(app->selectedID(), ids[2]);
    EXPECT_EQ(app->selectedIDs(), set({1, 2}));
    EXPECT_EQ(app->selectionAnchorID(), ids[1]);
    EXPECT_EQ(app->pendingExternalRequest(), AppState::ExternalRequest::compress);
    EXPECT_EQ(h.playback->currentID(), ids[2]);
}

TEST_F(Selection, SelectItemsSelectsAllAndFocusesTheFirst)
{
    app->selectItems({ids[4], ids[0], ids[2]});
    EXPECT_EQ(app->selectedIDs(), set({0, 2, 4}));
    EXPECT_EQ(app->selectedID(), ids[4]);
    EXPECT_EQ(app->selectionAnchorID(), ids[4]);
    EXPECT_EQ(h.playback->currentID(), ids[4]);

    app->selectItems({});
    EXPECT_TRUE(app->selectedIDs().isEmpty());
    EXPECT_FALSE(app->selectedID());
}

TEST_F(Selection, RemovingTheFocusedItemFocusesItsSuccessorOrTheNewLastItem)
{
    // In the middle: the following item becomes the only selection.
    app->selectItems({ids[2], ids[4]});
    app->setPendingExternalRequest(AppState::ExternalRequest::remux);
    app->removeItem(ids[2]);
    EXPECT_EQ(app->items().size(), 5);
    EXPECT_EQ(app->selectedIDs(), set({3}));
    EXPECT_EQ(app->selectedID(), ids[3]);
    EXPECT_EQ(app->selectionAnchorID(), ids[3]);
    EXPECT_FALSE(app->pendingExternalRequest());
    EXPECT_EQ(h.playback->currentID(), ids[3]);

    // The last one: the new last item.
    app->selectItem(ids[5]);
    app->removeItem(ids[5]);
    EXPECT_EQ(app->selectedID(), ids[4]);

    // A selected item that is not focused: it leaves the selection, the rest stays.
    app->selectItems({ids[0], ids[1]});
    app->setPendingExternalRequest(AppState::ExternalRequest::compress);
    const size_t loads = h.playback->loads.size();
    app->removeItem(ids[1]);
    EXPECT_EQ(app->selectedIDs(), set({0}));
    EXPECT_EQ(app->selectedID(), ids[0]);
    EXPECT_EQ(app->pendingExternalRequest(), AppState::ExternalRequest::compress);
    EXPECT_EQ(h.playback->loads.size(), loads);

    // An unknown id changes nothing.
    app->removeItem(QUuid::createUuid());
    EXPECT_EQ(app->items().size(), 3);

    // The only item: empty selection, empty player.
    app->setItems({app->items().first()});
    app->selectItem(ids[0]);
    app->removeItem(ids[0]);
    EXPECT_TRUE(app->items().isEmpty());
    EXPECT_TRUE(app->selectedIDs().isEmpty());
    EXPECT_FALSE(app->selectedID());
    EXPECT_FALSE(h.playback->loads.back());
}
