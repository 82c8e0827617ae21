// The standard controls driven as a user drives them (Qt's mouse and key events on their widgets)
// and set from code: which changes run the control's handler. One table per control kind.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "ModalTestSupport.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Bitmap.h"

namespace vex {
namespace {

using test::Click;
using test::ItemButton;
using test::WidgetOf;

// A shown form to put the controls on; each test's controls are its components.
class StdCtrls : public ::testing::Test {
 protected:
  // Qt widgets need an application object, so it is ensured before the form and the controls on it
  // are built.
  void SetUp() override {
    EnsureGuiApplication();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetClientWidth(400);
    Form->SetClientHeight(300);
  }
  // Form is declared before Log, so plain member destruction would drop Log first. Resetting the
  // form here ends the controls and their handlers while the Log they write to still exists.
  void TearDown() override { Form.reset(); }
  // The form is passed both as the owner and as the parent, so the pointer returned is a borrowed
  // one: tests use it while Form lives and do not delete it.
  template <class C>
  C* Add(int L, int T, int W, int H) {
    auto* Control = new C(Form.get());
    Control->SetParent(Form.get());
    Control->SetBounds(L, T, W, H);
    return Control;
  }
  // Tests call this after setting up their controls and before sending input, and the short pump
  // lets Qt handle the events that showing the window queues. Whatever a handler logs meanwhile is
  // wiped when the first step clears Log.
  void ShowForm() {
    Form->Show();
    test::PumpFor(5);
  }
  std::unique_ptr<TForm> Form;
  // Handlers append to this, and the step loops clear it just before acting. An expected list
  // therefore holds the handler runs of one step, in order, and an empty list means that no
  // handler ran.
  std::vector<std::string> Log;
};

TEST_F(StdCtrls, CheckBoxRunsItsHandlerForEveryChangeOfState) {
  auto* Box = Add<TCheckBox>(10, 10, 120, 17);
  Box->SetCaption("&Visible");
  // The state is logged as its number, so "0" is unchecked, "1" checked and "2" grayed.
  Box->OnClick = [&](TObject*) { Log.push_back(std::to_string(Box->State())); };
  ShowForm();
  auto* W = static_cast<QCheckBox*>(WidgetOf(Box));
  struct TStep {
    const char* What;
    std::function<void()> Act;
    TCheckBoxState State;
    std::vector<std::string> Log;
  };
  // The rows build on each other, as the control is not reset between them. A click on grayed
  // gives checked, the next click unchecked, and the space key checked again, so moving or
  // removing a row changes what the later ones start from.
  const TStep Steps[] = {
      {"checked from code", [&] { Box->SetChecked(true); }, cbChecked, {"1"}},
      {"the same again from code", [&] { Box->SetChecked(true); }, cbChecked, {}},
      {"grayed from code", [&] { Box->SetState(cbGrayed); }, cbGrayed, {"2"}},
      {"a click on grayed", [&] { Click(W); }, cbChecked, {"1"}},
      {"a click on checked", [&] { Click(W); }, cbUnchecked, {"0"}},
      {"the space key", [&] { QTest::keyClick(W, Qt::Key_Space); }, cbChecked, {"1"}},
      {"grays allowed: a click on unchecked",
       [&] {
         Box->SetAllowGrayed(true);
         Box->SetChecked(false);
         // Unchecking the box in the line above is itself a change and logs "0". Clearing here
         // leaves just the click in the log, which takes an unchecked box to grayed ("2") now that
         // grays are allowed.
         Log.clear();
         Click(W);
       },
       cbGrayed,
       {"2"}},
  };
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.What);
    Log.clear();
    S.Act();
    EXPECT_EQ(Box->State(), S.State);
    EXPECT_EQ(Log, S.Log);
    // The widget keeps a state of its own, so it is compared too: a change from code has to reach
    // the widget, and a click on the widget has to reach the control.
    EXPECT_EQ(W->checkState(), S.State == cbChecked  ? Qt::Checked
                               : S.State == cbGrayed ? Qt::PartiallyChecked
                                                     : Qt::Unchecked);
  }
}

TEST_F(StdCtrls, RadioButtonsCheckOneAndRunItsHandler) {
  auto* A = Add<TRadioButton>(10, 10, 100, 17);
  auto* B = Add<TRadioButton>(10, 30, 100, 17);
  A->SetName("A");
  B->SetName("B");
  // R is captured by value because it is the loop's variable and is gone once the loop ends, long
  // before a handler runs.
  for (TRadioButton* R : {A, B}) R->OnClick = [&, R](TObject*) { Log.push_back(R->Name()); };
  ShowForm();
  struct TStep {
    const char* What;
    std::function<void()> Act;
    bool A, B;
    std::vector<std::string> Log;
  };
  // A handler runs for the button that becomes checked and not for the one that loses its check:
  // clicking B unchecks A, yet the log holds "B" alone. Unchecking B from code is silent as well
  // and leaves neither button checked, unlike the check box, which reports both directions.
  const TStep Steps[] = {
      {"A checked from code", [&] { A->SetChecked(true); }, true, false, {"A"}},
      {"B clicked", [&] { Click(WidgetOf(B)); }, false, true, {"B"}},
      {"B clicked again", [&] { Click(WidgetOf(B)); }, false, true, {}},
      {"B unchecked from code", [&] { B->SetChecked(false); }, false, false, {}},
  };
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.What);
    Log.clear();
    S.Act();
    EXPECT_EQ(A->Checked(), S.A);
    EXPECT_EQ(B->Checked(), S.B);
    EXPECT_EQ(static_cast<QRadioButton*>(WidgetOf(A))->isChecked(), S.A);
    EXPECT_EQ(static_cast<QRadioButton*>(WidgetOf(B))->isChecked(), S.B);
    EXPECT_EQ(Log, S.Log);
  }
}

TEST_F(StdCtrls, RadioGroupClampsItsIndexAndRunsItsHandlerForAnItem) {
  auto* G = Add<TRadioGroup>(10, 10, 120, 120);
  G->SetCaption("&Style:");
  for (const char* S : {"Solid", "Dash", "Dot"}) G->Items().Add(S);
  G->OnClick = [&](TObject*) { Log.push_back(std::to_string(G->ItemIndex())); };
  ShowForm();
  struct TStep {
    const char* What;
    std::function<void()> Act;
    int Index;
    std::vector<std::string> Log;
  };
  // An index past the end is pulled back to the last item, so 99 becomes 2 and runs the handler as
  // a choice of that item. Below the range, -7 becomes -1, which means no item, and the handler
  // stays silent. The arrow key moves the choice itself, from 0 to 1, and counts as a click.
  const TStep Steps[] = {
      {"an item from code", [&] { G->SetItemIndex(1); }, 1, {"1"}},
      {"the same item from code", [&] { G->SetItemIndex(1); }, 1, {}},
      {"past the last item from code", [&] { G->SetItemIndex(99); }, 2, {"2"}},
      {"below -1 from code", [&] { G->SetItemIndex(-7); }, -1, {}},
      {"a click on an item", [&] { Click(ItemButton(G, 0)); }, 0, {"0"}},
      {"the down arrow", [&] { QTest::keyClick(ItemButton(G, 0), Qt::Key_Down); }, 1, {"1"}},
      {"a click on the chosen item", [&] { Click(ItemButton(G, 1)); }, 1, {}},
  };
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.What);
    Log.clear();
    S.Act();
    EXPECT_EQ(G->ItemIndex(), S.Index);
    EXPECT_EQ(Log, S.Log);
    // With an index of -1 the comparison is false for each i, so this also checks that no button
    // is left checked.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ItemButton(G, i)->isChecked(), i == S.Index) << "item " << i;
  }
}

TEST_F(StdCtrls, EditRunsItsHandlerForTextSetAndTyped) {
  auto* E = Add<TEdit>(10, 10, 100, 21);
  E->OnChange = [&](TObject*) { Log.push_back(E->Text()); };
  ShowForm();
  auto* W = static_cast<QLineEdit*>(WidgetOf(E));
  struct TStep {
    const char* What;
    std::function<void()> Act;
    std::string Text;
    std::vector<std::string> Log;
  };
  // Setting text from code counts as one change, however long the text, while typing runs the
  // handler once per key: "3x" after "12" logs "123" and then "123x". Setting equal text is no
  // change and logs nothing.
  const TStep Steps[] = {
      {"text from code", [&] { E->SetText("12"); }, "12", {"12"}},
      {"the same text from code", [&] { E->SetText("12"); }, "12", {}},
      {"typing", [&] { QTest::keyClicks(W, "3x"); }, "123x", {"123", "123x"}},
      {"a backspace", [&] { QTest::keyClick(W, Qt::Key_Backspace); }, "123", {"123"}},
  };
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.What);
    Log.clear();
    S.Act();
    EXPECT_EQ(E->Text(), S.Text);
    EXPECT_EQ(W->text().toStdString(), S.Text);
    EXPECT_EQ(Log, S.Log);
  }
}

TEST_F(StdCtrls, UpDownClampsItsPositionAndWritesItIntoItsEdit) {
  auto* E = Add<TEdit>(10, 10, 40, 21);
  // Built without Add because it gets no bounds of its own. SetAssociate places it against the
  // edit: the left edge is 10 + 40 = 50 and the height is the edit's 21.
  auto* U = new TUpDown(Form.get());
  U->SetParent(Form.get());
  U->SetMin(1);
  U->SetMax(1500);
  U->SetAssociate(E);
  E->OnChange = [&](TObject*) { Log.push_back("change " + E->Text()); };
  U->OnClick = [&](TObject*, TUDBtnType B) { Log.push_back(B == btNext ? "next" : "prev"); };
  ShowForm();
  EXPECT_EQ(U->Left(), 50) << "beside its edit";
  EXPECT_EQ(U->Height(), 21);
  QList<QToolButton*> Arrows = WidgetOf(U)->findChildren<QToolButton*>();
  ASSERT_EQ(Arrows.size(), 2);
  // The arrows are told apart by their direction, so the test does not depend on the order in
  // which the child widgets are found.
  QToolButton* Up = Arrows[0]->arrowType() == Qt::UpArrow ? Arrows[0] : Arrows[1];
  QToolButton* Down = Up == Arrows[0] ? Arrows[1] : Arrows[0];
  auto* W = static_cast<QLineEdit*>(WidgetOf(E));
  struct TStep {
    const char* What;
    std::function<void()> Act;
    int Position;
    std::string Text;
    std::vector<std::string> Log;
  };
  // OnClick reports the press and OnChange a new text. At the maximum the up arrow still logs
  // "next", but the text stays "1,500" and no change is logged. When the position does move, the
  // edit is written first, so "change 1,499" comes before "prev". Positions set from code run the
  // edit's handler but not OnClick.
  const TStep Steps[] = {
      {"a position from code", [&] { U->SetPosition(5); }, 5, "5", {"change 5"}},
      {"below the minimum from code", [&] { U->SetPosition(-3); }, 1, "1", {"change 1"}},
      {"above the maximum, with thousands", [&] { U->SetPosition(99999); }, 1500, "1,500", {"change 1,500"}},
      {"the up arrow at the maximum", [&] { Click(Up); }, 1500, "1,500", {"next"}},
      {"the down arrow", [&] { Click(Down); }, 1499, "1,499", {"change 1,499", "prev"}},
      {"typing a number in range",
       [&] {
         // Selecting all first makes the key replace the old text instead of adding to it. The 7
         // lies within 1 to 1500 and becomes the position.
         W->selectAll();
         QTest::keyClicks(W, "7");
       },
       7,
       "7",
       {"change 7"}},
      {"typing a number below the minimum",
       [&] {
         W->selectAll();
         // 0 is below the minimum of 1, so the edit keeps what was typed while the position stays
         // at 7. The two differ on purpose here, and the next row relies on it: the up key goes
         // from 7 to 8, not from 0 to 1.
         QTest::keyClicks(W, "0");
       },
       7,
       "0",
       {"change 0"}},
      {"the up key in the edit steps from the kept position",
       [&] { QTest::keyClick(W, Qt::Key_Up); },
       8,
       "8",
       {"change 8", "next"}},
  };
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.What);
    Log.clear();
    S.Act();
    EXPECT_EQ(U->Position(), S.Position);
    EXPECT_EQ(E->Text(), S.Text);
    EXPECT_EQ(W->text().toStdString(), S.Text);
    EXPECT_EQ(Log, S.Log);
  }
  // Leaving an edit that shows something else than the position shows the position again.
  W->selectAll();
  // Letters make no number, so the position keeps the 8 of the last step.
  QTest::keyClicks(W, "abc");
  EXPECT_EQ(U->Position(), 8);
  // The signal is emitted by hand in place of a real loss of focus, so the check does not depend
  // on window activation.
  emit W->editingFinished();
  EXPECT_EQ(E->Text(), "8");
}

TEST_F(StdCtrls, ScrollBarAndTrackBarClampAndRunTheirHandlerForEveryMove) {
  auto* S = Add<TScrollBar>(10, 10, 200, 16);
  // The arguments are position, minimum and maximum: the bar runs from -100 to 0 and starts at its
  // upper end. A range below zero shows that positions are not taken to start at 0.
  S->SetParams(0, -100, 0);
  auto* T = Add<TTrackBar>(10, 40, 200, 30);
  T->SetMax(10);
  S->OnChange = [&](TObject*) { Log.push_back("bar " + std::to_string(S->Position())); };
  // P arrives by reference and holds the position about to be taken. OnScroll runs before
  // OnChange, which is why the arrow click logs "scroll" with -1 ahead of "bar -1". Moves made
  // from code log no "scroll" entry.
  S->OnScroll = [&](TObject*, TScrollCode C, int& P) {
    Log.push_back("scroll " + std::to_string(C) + " " + std::to_string(P));
  };
  T->OnChange = [&](TObject*) { Log.push_back("track " + std::to_string(T->Position())); };
  ShowForm();
  struct TStep {
    const char* What;
    std::function<void()> Act;
    int Bar, Track;
    std::vector<std::string> Log;
  };
  // Both positions are checked in each row, so a move of one control that disturbed the other
  // would show. The bar clamps 25 to its maximum 0, and the track bar clamps 12 to 10. The click
  // at (4, 8) lands on the arrow at the left end of the 200 by 16 bar and takes one step down from
  // 0.
  const TStep Steps[] = {
      {"bar from code", [&] { S->SetPosition(-40); }, -40, 0, {"bar -40"}},
      {"bar past its end from code", [&] { S->SetPosition(25); }, 0, 0, {"bar 0"}},
      {"bar at the same place", [&] { S->SetPosition(0); }, 0, 0, {}},
      {"bar: a click on its left arrow",
       [&] { Click(WidgetOf(S), QPoint(4, 8)); },
       -1,
       0,
       {"scroll " + std::to_string(scLineUp) + " -1", "bar -1"}},
      {"track past its end from code", [&] { T->SetPosition(12); }, -1, 10, {"track 10"}},
      {"track: the home key", [&] { QTest::keyClick(WidgetOf(T), Qt::Key_Home); }, -1, 0, {"track 0"}},
  };
  for (const TStep& St : Steps) {
    SCOPED_TRACE(St.What);
    Log.clear();
    St.Act();
    EXPECT_EQ(S->Position(), St.Bar);
    EXPECT_EQ(T->Position(), St.Track);
    EXPECT_EQ(static_cast<QScrollBar*>(WidgetOf(S))->value(), St.Bar);
    EXPECT_EQ(static_cast<QSlider*>(WidgetOf(T))->value(), St.Track);
    EXPECT_EQ(Log, St.Log);
  }
  // A range that cannot hold the page is refused; the bar keeps its own.
  S->SetPageSize(10);
  // The first range, 0 to 5, is too short for a page of 10. The second has its maximum, 1, below
  // its minimum, 5. Both calls must throw before they change anything, as the checks of Min and
  // Max below confirm.
  EXPECT_THROW(S->SetParams(0, 0, 5), EInvalidOperation);
  EXPECT_THROW(S->SetParams(0, 5, 1), EInvalidOperation);
  EXPECT_EQ(S->Min(), -100);
  EXPECT_EQ(S->Max(), 0);
  // The steps left the bar at -1. With the page set, the last position is 0 - 10 + 1 = -9, so the
  // bar has been moved back to it.
  EXPECT_EQ(S->Position(), -9) << "with a page of 10, the last position is 9 before the end";
}

TEST_F(StdCtrls, ComboBoxRunsHandlersOnlyForTheUsersChoice) {
  auto* C = Add<TComboBox>(10, 10, 120, 21);
  for (const char* S : {"Title", "Foot", "Left"}) C->Items().Add(S);
  C->OnClick = [&](TObject*) { Log.push_back("click " + std::to_string(C->ItemIndex())); };
  C->OnChange = [&](TObject*) { Log.push_back("change " + C->Text()); };
  ShowForm();
  auto* W = static_cast<QComboBox*>(WidgetOf(C));
  struct TStep {
    const char* What;
    std::function<void()> Act;
    int Index;
    std::string Text;
    std::vector<std::string> Log;
  };
  // An index past the items selects nothing and empties the text, where the radio group would
  // clamp to its last item. Choosing an item logs click and then change, but typing logs change
  // alone: "Footx" matches no item, so the index falls to -1. Inserting before the chosen item
  // moves its index from 2 to 3 and keeps its text, without running a handler.
  const TStep Steps[] = {
      {"an item from code", [&] { C->SetItemIndex(1); }, 1, "Foot", {}},
      {"past the items from code", [&] { C->SetItemIndex(5); }, -1, "", {}},
      {"the user picks with the keyboard",
       [&] {
         // The row before left no item chosen, so the first one is chosen here to give the Down
         // key a known start. Setting it from code is silent, so Log needs no clearing.
         C->SetItemIndex(0);
         QTest::keyClick(W, Qt::Key_Down);
       },
       1,
       "Foot",
       {"click 1", "change Foot"}},
      {"the user types", [&] { QTest::keyClicks(W->lineEdit(), "x"); }, -1, "Footx", {"change Footx"}},
      {"an item inserted before the chosen one",
       [&] {
         C->SetItemIndex(2);
         C->Items().Insert(0, "Top");
       },
       3,
       "Left",
       {}},
  };
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.What);
    Log.clear();
    S.Act();
    EXPECT_EQ(C->ItemIndex(), S.Index);
    EXPECT_EQ(C->Text(), S.Text);
    EXPECT_EQ(Log, S.Log);
  }
  // Three items plus the inserted "Top" make four, and the widget's own index has followed the
  // chosen item to 3.
  EXPECT_EQ(W->count(), 4);
  EXPECT_EQ(W->currentIndex(), 3);
}

TEST_F(StdCtrls, ListBoxRunsItsHandlerOnlyForTheUsersSelection) {
  auto* L = Add<TListBox>(10, 10, 150, 120);
  for (const char* S : {"Series1", "Series2", "Series3", "Series4"}) L->Items().Add(S);
  L->SetMultiSelect(true);
  L->OnClick = [&](TObject*) { Log.push_back("click " + std::to_string(L->ItemIndex())); };
  ShowForm();
  auto* W = static_cast<QListWidget*>(WidgetOf(L));
  // Gives a point in the coordinates of the list's viewport, which is why the clicks go to
  // W->viewport() and not to W. It is worked out at the time of the click, from the layout as it
  // then is.
  auto ItemCentre = [&](int I) { return W->visualItemRect(W->item(I)).center(); };
  struct TStep {
    const char* What;
    std::function<void()> Act;
    int Index, SelCount;
    std::vector<std::string> Log;
  };
  // ItemIndex and the selection are separate. SetSelected adds item 3 but leaves the index at 1. A
  // plain click on item 2 replaces both selected items, and a click with Ctrl on item 0 adds to
  // item 2, giving a count of 2. Deleting item 0 takes the index with it, so that becomes -1,
  // while the other selected item stays selected.
  const TStep Steps[] = {
      {"an item from code", [&] { L->SetItemIndex(1); }, 1, 1, {}},
      {"another selected from code", [&] { L->SetSelected(3, true); }, 1, 2, {}},
      {"a click on an item",
       [&] { QTest::mouseClick(W->viewport(), Qt::LeftButton, {}, ItemCentre(2)); },
       2,
       1,
       {"click 2"}},
      {"a click with Ctrl adds one",
       [&] { QTest::mouseClick(W->viewport(), Qt::LeftButton, Qt::ControlModifier, ItemCentre(0)); },
       0,
       2,
       {"click 0"}},
      {"the chosen item deleted", [&] { L->Items().Delete(0); }, -1, 1, {}},
  };
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.What);
    Log.clear();
    S.Act();
    EXPECT_EQ(L->ItemIndex(), S.Index);
    EXPECT_EQ(L->SelCount(), S.SelCount);
    EXPECT_EQ(static_cast<int>(W->selectedItems().size()), S.SelCount);
    EXPECT_EQ(Log, S.Log);
  }
  EXPECT_TRUE(L->Selected(1)) << "Series3 stays selected and moves up with the deletion";
  EXPECT_EQ(L->ItemAtPos({5, W->visualItemRect(W->item(2)).center().y()}, true), 2);
  // Three items remain, and y = 115 lies below the last of them. With true such a point gives -1,
  // with false it gives the number of items, so a caller passing false can receive an index one
  // past the end.
  EXPECT_EQ(L->ItemAtPos({5, 115}, true), -1);
  EXPECT_EQ(L->ItemAtPos({5, 115}, false), 3);
}

TEST_F(StdCtrls, MemoRunsItsHandlerForLinesSetAndTyped) {
  auto* M = Add<TMemo>(10, 10, 200, 80);
  // The number of lines is logged in front of the text, so a count that disagrees with the text
  // shows up in the log.
  M->OnChange = [&](TObject*) { Log.push_back(std::to_string(M->Lines().Count()) + ":" + M->Text()); };
  ShowForm();
  auto* W = static_cast<QPlainTextEdit*>(WidgetOf(M));
  struct TStep {
    const char* What;
    std::function<void()> Act;
    std::string Text;
    std::vector<std::string> Log;
  };
  const TStep Steps[] = {
      {"a line from code", [&] { M->Lines().Add("Sales"); }, "Sales", {"1:Sales"}},
      {"another line from code", [&] { M->Lines().Add("2026"); }, "Sales\n2026", {"2:Sales\n2026"}},
      {"typing a new line",
       [&] {
         // Keys go in at the caret, so it is moved behind the text that was set from code. The
         // three keys after it, Return, Q and 1, run the handler once each.
         W->moveCursor(QTextCursor::End);
         QTest::keyClick(W, Qt::Key_Return);
         QTest::keyClicks(W, "Q1");
       },
       // A last line still empty is no line yet, as the platform's memo counts them.
       "Sales\n2026\nQ1",
       {"2:Sales\n2026", "3:Sales\n2026\nQ", "3:Sales\n2026\nQ1"}},
  };
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.What);
    Log.clear();
    S.Act();
    EXPECT_EQ(M->Text(), S.Text);
    // The two texts are compared once the step is over. Right after Return they would differ,
    // since Text() leaves out the empty last line that the widget already has, so a step should
    // not end there.
    EXPECT_EQ(W->toPlainText().toStdString(), S.Text);
    EXPECT_EQ(Log, S.Log);
  }
}

TEST_F(StdCtrls, PageControlRunsItsHandlersOnlyForTheUsersTab) {
  auto* P = Add<TPageControl>(10, 10, 300, 200);
  std::vector<TTabSheet*> Sheets;
  for (const char* C : {"Series", "General", "Axis"}) {
    auto* S = new TTabSheet(Form.get());
    S->SetPageControl(P);
    S->SetCaption(C);
    // Kept in the order of creation, which is also the page order, so an index into Sheets is a
    // page index.
    Sheets.push_back(S);
  }
  bool Allow = true;
  // This runs while the old page is still the active one, so a click from page 2 to page 1 logs
  // "changing 2" and then "change 1". The value left in A decides whether the switch goes on.
  // Allow is captured by reference so that a step can turn refusal on.
  P->OnChanging = [&](TObject*, bool& A) {
    Log.push_back("changing " + std::to_string(P->ActivePageIndex()));
    A = Allow;
  };
  P->OnChange = [&](TObject*) { Log.push_back("change " + std::to_string(P->ActivePageIndex())); };
  ShowForm();
  auto* Bar = WidgetOf(P)->findChild<QTabBar*>();
  ASSERT_NE(Bar, nullptr);
  auto TabCentre = [&](int I) { return Bar->tabRect(I).center(); };
  struct TStep {
    const char* What;
    std::function<void()> Act;
    int Active;
    std::vector<std::string> Log;
  };
  const TStep Steps[] = {
      {"the first page is active", [] {}, 0, {}},
      {"a page from code", [&] { P->SetActivePage(Sheets[2]); }, 2, {}},
      {"a click on a tab",
       [&] { QTest::mouseClick(Bar, Qt::LeftButton, {}, TabCentre(1)); },
       1,
       {"changing 2", "change 1"}},
      {"a click that OnChanging refuses",
       [&] {
         // Allow stays false from here on, so a row added after this one would have its clicks
         // refused too.
         Allow = false;
         QTest::mouseClick(Bar, Qt::LeftButton, {}, TabCentre(0));
       },
       1,
       {"changing 1"}},
  };
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.What);
    Log.clear();
    S.Act();
    EXPECT_EQ(P->ActivePageIndex(), S.Active);
    // After a refused click the tab bar must still show the old tab, so its index is checked
    // beside that of the page control.
    EXPECT_EQ(Bar->currentIndex(), S.Active);
    for (size_t i = 0; i < Sheets.size(); ++i) {
      bool Active = static_cast<int>(i) == S.Active;
      EXPECT_EQ(Sheets[i]->Visible(), Active);
      EXPECT_EQ(WidgetOf(Sheets[i])->isVisible(), Active) << "page " << i;
    }
    EXPECT_EQ(Log, S.Log);
  }
  // Every page fills the area below the tabs.
  TRect D = P->DisplayRect();
  // Page 0 is hidden at this point, so the check also shows that an inactive page is kept at the
  // right size.
  EXPECT_EQ(Sheets[0]->BoundsRect(), D);
  EXPECT_GE(D.Top, Bar->height());
  // A hidden tab leaves the bar; its page stays.
  Sheets[2]->SetTabVisible(false);
  EXPECT_FALSE(Bar->isTabVisible(2));
  // Page 2 has lost its tab and must not be the answer, which leaves page 0.
  EXPECT_EQ(P->FindNextPage(Sheets[1], true), Sheets[0]);
}

TEST_F(StdCtrls, LabelAcceleratorGivesItsControlTheKeyboardAndAutoSizeKeepsTheRightEdge) {
  auto* L = Add<TLabel>(0, 0, 0, 0);
  // The alignment and the bounds are set before the caption because the caption triggers the
  // fitting. The right edge starts at 87 + 66 = 153 and has to stay there while the width shrinks,
  // so it is the left edge that moves.
  L->SetAlignment(taRightJustify);
  L->SetBounds(87, 9, 66, 13);
  L->SetCaption("&Width:");
  auto* Other = Add<TEdit>(10, 40, 60, 21);
  auto* E = Add<TEdit>(157, 4, 33, 21);
  L->SetFocusControl(E);
  EXPECT_EQ(L->Left() + L->Width(), 153) << "fitted to its text, against what it labels";
  EXPECT_LT(L->Width(), 66);
  Form->SetActiveControl(Other);
  ShowForm();
  // Focus arrives with the window's activation, which takes some turns of the event loop. The test
  // stops here without it, since the key below is meant to start from Other and move the focus
  // away from it.
  ASSERT_TRUE(test::PumpUntil([&] { return Other->Focused(); }));
  // The & in "&Width:" makes W the accelerator. The key goes to the widget of Other, yet the focus
  // must end up on E, the control the label points to.
  QTest::keyClick(WidgetOf(Other), Qt::Key_W, Qt::AltModifier);
  EXPECT_TRUE(test::PumpUntil([&] { return E->Focused(); }));
  EXPECT_EQ(Form->ActiveControl(), E);
}

TEST_F(StdCtrls, ShapeClicksOnReleaseAndPaintsItsBrushInsideItsPen) {
  auto* S = Add<TShape>(20, 20, 28, 22);
  S->Brush()->SetColor(clRed);
  std::vector<std::string> Events;
  S->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int X, int Y) {
    Events.push_back("up " + std::to_string(X) + "," + std::to_string(Y));
  };
  S->OnClick = [&](TObject*) { Events.push_back("click"); };
  ShowForm();
  Click(WidgetOf(S), QPoint(10, 8));
  // Both entries come from the release, OnMouseUp ahead of OnClick, and the coordinates are
  // relative to the shape and not to the form.
  EXPECT_EQ(Events, (std::vector<std::string>{"up 10,8", "click"}));
  const TBitmap& P = S->Picture();
  // The shape is 28 by 22, so (14, 11) lies in the middle and shows the brush. The corners (0, 0)
  // and (27, 21) are its first and last pixels, and both must be the pen's black: the outline
  // falls wholly within the bounds.
  EXPECT_EQ(P.Pixel(14, 11), clRed);
  EXPECT_EQ(P.Pixel(0, 0), clBlack);
  EXPECT_EQ(P.Pixel(27, 21), clBlack);
  // The widget shows that picture.
  QImage Shown = WidgetOf(S)->grab().toImage();
  EXPECT_EQ(QColor(Shown.pixel(14, 11)), QColor(255, 0, 0));
}

TEST_F(StdCtrls, OwnerDrawnListBoxDrawsEachItemThroughItsHandler) {
  auto* L = Add<TListBox>(10, 10, 150, 100);
  L->SetStyle(lbOwnerDrawFixed);
  L->SetItemHeight(27);
  for (const char* S : {"A", "B", "C"}) L->Items().Add(S);
  std::vector<std::pair<int, TRect>> Drawn;
  L->OnDrawItem = [&](TWinControl*, int Index, const TRect& R, TOwnerDrawState State) {
    Drawn.push_back({Index, R});
    // Selection wins over the index: a selected item is navy, otherwise item 1 is lime and the
    // others white. The distinct colours let the pixel checks below tell whether the right index
    // and state reached the handler.
    L->Canvas()->Brush()->SetColor(State.Contains(odSelected) ? clNavy : Index == 1 ? clLime : clWhite);
    L->Canvas()->FillRect(R);
  };
  // Item 0 is selected before the form is shown, so it is already drawn as selected in the grabbed
  // picture.
  L->SetItemIndex(0);
  ShowForm();
  QImage Shown = WidgetOf(L)->grab().toImage();
  // A lower bound, because showing and grabbing may each paint the items. All three fit: 3 * 27 =
  // 81 is less than the list's height of 100.
  ASSERT_GE(Drawn.size(), 3u);
  for (auto& [Index, R] : Drawn) EXPECT_EQ(R.Height(), 27) << "item " << Index;
  auto* W = static_cast<QListWidget*>(WidgetOf(L));
  // Item rectangles are relative to the viewport, while the grabbed picture covers the whole
  // widget with its frame, so the point has to be mapped before its pixel is read.
  QPoint Second = W->viewport()->mapTo(W, W->visualItemRect(W->item(1)).center());
  QPoint First = W->viewport()->mapTo(W, W->visualItemRect(W->item(0)).center());
  EXPECT_EQ(QColor(Shown.pixel(Second)), QColor(0, 255, 0));
  EXPECT_EQ(QColor(Shown.pixel(First)), QColor(0, 0, 128)) << "the selected item";
}

}  // namespace
}  // namespace vex
