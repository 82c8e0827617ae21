// Forms as a user meets them: a modal dialog closed by each of its ways, the order of its events,
// its frame and place on the screen, the keyboard (the active control, the form's preview of
// keys, accelerators) and forms embedded in the pages of another.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "ModalTestSupport.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

namespace vex {
namespace {

using test::Click;
using test::WhenModal;
using test::WhenShown;
using test::WidgetOf;

// A small dialog: an edit, a default OK button, a Cancel button and a third, plain button.
class TTestDialog : public TForm {
 public:
  // The handlers keep a reference to Log, so the log must outlive the dialog; the tests declare it
  // first. A test may replace a handler afterwards, but not OnCreate, which has already run by the
  // time the constructor returns.
  explicit TTestDialog(std::vector<std::string>& Log) : TForm(nullptr) {
    SetCaption("Test");
    SetBorderStyle(bsDialog);
    SetClientWidth(240);
    SetClientHeight(120);
    Edit = Make<TEdit>(10, 10, 120, 21);
    Ok = Make<TButton>(150, 10, 75, 25);
    Ok->SetCaption("OK");
    // Default makes Enter in the edit press this button; the Cancel property below does the same
    // for Escape. The modal result is what ends the run with that answer.
    Ok->SetDefault(true);
    Ok->SetModalResult(mrOk);
    Cancel = Make<TButton>(150, 45, 75, 25);
    Cancel->SetCaption("Cancel");
    Cancel->SetCancel(true);
    Cancel->SetModalResult(mrCancel);
    Cancel->OnClick = [&Log](TObject*) { Log.push_back("cancel clicked"); };
    // This button has no modal result, so clicking it logs an entry and leaves the dialog open.
    Other = Make<TButton>(150, 80, 75, 25);
    Other->SetCaption("&Apply");
    Other->OnClick = [&Log](TObject*) { Log.push_back("apply clicked"); };
    SetActiveControl(Edit);
    OnCreate = [&Log](TObject*) { Log.push_back("create"); };
    OnShow = [&Log](TObject*) { Log.push_back("show"); };
    OnHide = [&Log](TObject*) { Log.push_back("hide"); };
    OnCloseQuery = [&Log](TObject*, bool&) { Log.push_back("close query"); };
    OnClose = [&Log, this](TObject*, TCloseAction&) {
      Log.push_back("close " + std::to_string(ModalResult()));
    };
    // Called last, after OnCreate has been assigned, so that "create" becomes the first entry in
    // the log.
    AfterConstruction();
  }
  template <class C>
  C* Make(int L, int T, int W, int H) {
    auto* X = new C(this);
    X->SetParent(this);
    X->SetBounds(L, T, W, H);
    return X;
  }
  TEdit* Edit;
  TButton* Ok;
  TButton* Cancel;
  TButton* Other;
};

TEST(FormsModal, EachWayOfClosingGivesItsResult) {
  EnsureGuiApplication();
  struct TCase {
    const char* What;
    std::function<void(TTestDialog&)> Act;
    TModalResult Result;
    // Kept apart from Result because the close box and Close also give mrCancel, yet without
    // clicking the Cancel button.
    bool CancelClicked;
  };
  const TCase Cases[] = {
      {"a click on OK", [](TTestDialog& D) { Click(WidgetOf(D.Ok)); }, mrOk, false},
      {"a click on Cancel", [](TTestDialog& D) { Click(WidgetOf(D.Cancel)); }, mrCancel, true},
      {"Enter in the edit presses the default button",
       [](TTestDialog& D) { QTest::keyClick(WidgetOf(D.Edit), Qt::Key_Return); }, mrOk, false},
      {"Escape presses the cancel button",
       [](TTestDialog& D) { QTest::keyClick(WidgetOf(D.Edit), Qt::Key_Escape); }, mrCancel, true},
      {"Enter on a focused button presses that one",
       [](TTestDialog& D) {
         // Enter goes to the button that has the focus. With the focus left in the edit it would
         // press OK, the default button.
         D.Cancel->SetFocus();
         QTest::keyClick(WidgetOf(D.Cancel), Qt::Key_Return);
       },
       mrCancel, true},
      {"the window's close box", [](TTestDialog& D) { WidgetOf(&D)->close(); }, mrCancel, false},
      {"Close from code", [](TTestDialog& D) { D.Close(); }, mrCancel, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    std::vector<std::string> Log;
    TTestDialog D(Log);
    // ShowModal does not return until the dialog is closed, so the action must be queued before it
    // and runs once the dialog is up.
    WhenShown([&] { C.Act(D); });
    EXPECT_EQ(D.ShowModal(), C.Result);
    EXPECT_FALSE(D.Showing());
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "cancel clicked"), C.CancelClicked ? 1 : 0);
    EXPECT_EQ(Log.back(), "hide");
  }
}

TEST(FormsModal, EventsRunInOrderAndCloseQueryOrOnCloseCanKeepItOpen) {
  EnsureGuiApplication();
  std::vector<std::string> Log;
  TTestDialog D(Log);
  int Queries = 0;
  // Replaces the logging handler set by the constructor. The first query makes Queries 1 and
  // refuses, as 1 > 1 is false; later ones agree.
  D.OnCloseQuery = [&](TObject*, bool& CanClose) {
    Log.push_back("close query");
    CanClose = ++Queries > 1;
  };
  bool KeepOnce = true;
  D.OnClose = [&](TObject*, TCloseAction& Action) {
    Log.push_back("close");
    // The exchange yields true a single time, so the first close that gets past the query is
    // turned down with caNone and the following ones go through.
    if (std::exchange(KeepOnce, false)) Action = caNone;
  };
  // The steps run one after another within the same modal run, each finding the dialog as the step
  // before left it.
  WhenShown({
      [&] { Click(WidgetOf(D.Ok)); },  // refused by the query
      [&] {
        EXPECT_TRUE(D.Showing());
        // A refused close must also reset the modal result, or the run would still end with the
        // mrOk of the click.
        EXPECT_EQ(D.ModalResult(), mrNone);
        Click(WidgetOf(D.Ok));  // kept open by OnClose
      },
      [&] {
        EXPECT_TRUE(D.Showing());
        Click(WidgetOf(D.Other));
        Click(WidgetOf(D.Ok));
      },
  });
  EXPECT_EQ(D.ShowModal(), mrOk);
  // The first OK logs a query alone, the second a query and a close that is turned down, and the
  // third, after Apply, a query, a close and finally the hide.
  EXPECT_EQ(Log, (std::vector<std::string>{"create", "show", "close query", "close query", "close",
                                           "apply clicked", "close query", "close", "hide"}));
  // A second run starts afresh.
  Log.clear();
  // Queries and KeepOnce carry over from the first run, so neither handler objects now. There is
  // no "create" this time, since it belongs to construction and not to showing.
  WhenShown([&] { QTest::keyClick(WidgetOf(D.Edit), Qt::Key_Escape); });
  EXPECT_EQ(D.ShowModal(), mrCancel);
  EXPECT_EQ(Log, (std::vector<std::string>{"show", "cancel clicked", "close query", "close", "hide"}));
}

TEST(FormsModal, AFormFreedByItsOwnButtonEndsItsRun) {
  EnsureGuiApplication();
  std::vector<std::string> Log;
  // On the heap, because the dialog is deleted by its own button's handler while ShowModal is
  // still running.
  auto* D = new TTestDialog(Log);
  D->OnDestroy = [&](TObject*) { Log.push_back("destroy"); };
  D->Other->OnClick = [&](TObject*) { delete D; };
  WhenShown([&] { Click(WidgetOf(D->Other)); });
  // Freeing the form ends the run as mrCancel. D dangles from here on, so what follows reads just
  // the log, which belongs to the test.
  EXPECT_EQ(D->ShowModal(), mrCancel);
  EXPECT_EQ(Log.back(), "destroy");
  test::PumpFor(5);  // the widgets go at the next pass of the event loop
}

TEST(FormsModal, ShowModalRefusesAShownOrEmbeddedForm) {
  EnsureGuiApplication();
  std::vector<std::string> Log;
  TTestDialog D(Log);
  D.Show();
  // A form that is already visible cannot start a modal run; it is hidden again before the second
  // half.
  EXPECT_THROW(D.ShowModal(), EInvalidOperation);
  D.Hide();
  TForm Host(nullptr);
  // Declared after Host and so destroyed before it, which keeps the parent alive for as long as
  // its embedded form.
  TForm Inner(nullptr);
  Inner.SetParent(&Host);
  EXPECT_THROW(Inner.ShowModal(), EInvalidOperation);
}

TEST(FormsGeometry, TheFrameAndCaptionLieAroundTheClientArea) {
  EnsureGuiApplication();
  struct TCase {
    TFormBorderStyle Style;
    int Frame, Caption;
  };
  // Frame is the width of one side, Caption the height of the title bar. For bsDialog the outer
  // size is 213 + 2 * 3 = 219 by 176 + 2 * 3 + 19 = 201.
  const TCase Cases[] = {{bsDialog, 3, 19},     {bsSingle, 3, 19},      {bsSizeable, 4, 19},
                         {bsToolWindow, 3, 15}, {bsSizeToolWin, 4, 15}, {bsNone, 0, 0}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Style);
    TForm F(nullptr);
    F.SetBorderStyle(C.Style);
    F.SetPosition(poScreenCenter);
    F.SetClientWidth(213);
    F.SetClientHeight(176);
    EXPECT_EQ(F.Width(), 213 + 2 * C.Frame);
    EXPECT_EQ(F.Height(), 176 + 2 * C.Frame + C.Caption);
    EXPECT_EQ(F.ClientRect(), (TRect{0, 0, 213, 176}));
    F.Show();
    QWidget* W = WidgetOf(&F);
    // The Qt widget covers the client area alone, while Left, Top, Width and Height of the form
    // include the frame and caption.
    EXPECT_EQ(W->size(), QSize(213, 176));
    EXPECT_EQ(F.Left(), (Screen().Width() - F.Width()) / 2);
    EXPECT_EQ(F.Top(), (Screen().Height() - F.Height()) / 2);
    // The widget therefore starts one frame to the right of the form's corner, and one frame plus
    // the caption below it.
    EXPECT_EQ(W->geometry().topLeft(), QPoint(F.Left() + C.Frame, F.Top() + C.Frame + C.Caption));
  }
}

TEST(FormsGeometry, AlignedChildrenShareWhatIsLeftAndFollowTheFormsSize) {
  EnsureGuiApplication();
  TForm F(nullptr);
  // Without a frame the form's bounds and its client area have the same size, so the numbers below
  // can be read directly.
  F.SetBorderStyle(bsNone);
  F.SetBounds(0, 0, 400, 300);
  auto Panel = [&](TAlign A, int W, int H) {
    auto* P = new TPanel(&F);
    P->SetBounds(0, 0, W, H);
    // Alignment is set before the parent, so the panel takes its place as soon as it joins the
    // form.
    P->SetAlign(A);
    P->SetParent(&F);
    return P;
  };
  // Just one of the two sizes matters for an edge: the height for top and bottom, the width for
  // left. The other is stretched to fit, so the 10 disappears.
  TPanel* Bottom = Panel(alBottom, 10, 51);
  TPanel* Top = Panel(alTop, 10, 30);
  TPanel* Left = Panel(alLeft, 50, 10);
  TPanel* Client = Panel(alClient, 10, 10);
  EXPECT_EQ(Top->BoundsRect(), (TRect{0, 0, 400, 30}));
  EXPECT_EQ(Bottom->BoundsRect(), (TRect{0, 249, 400, 300}));
  // Top and bottom take the full width first, and the left panel gets the height between them:
  // from 30 to 300 - 51 = 249.
  EXPECT_EQ(Left->BoundsRect(), (TRect{0, 30, 50, 249}));
  EXPECT_EQ(Client->BoundsRect(), (TRect{50, 30, 400, 249}));
  F.SetBounds(0, 0, 500, 400);
  // The edges keep their thickness and the client panel takes up the growth: its bottom moves to
  // 400 - 51 = 349.
  EXPECT_EQ(Client->BoundsRect(), (TRect{50, 30, 500, 349}));
  // Inside a tab control the area below the tabs is what is shared.
  auto* Tabs = new TTabControl(&F);
  Tabs->SetParent(Client);
  Tabs->SetAlign(alClient);
  Tabs->Tabs().Add("Standard");
  auto* Inner = new TPanel(&F);
  Inner->SetParent(Tabs);
  Inner->SetAlign(alClient);
  EXPECT_EQ(Inner->BoundsRect(), Tabs->DisplayRect());
  // Makes sure the tabs really take up room; otherwise the comparison before it would also hold
  // for a display area that ignored them.
  EXPECT_GT(Tabs->DisplayRect().Top, 15);
}

TEST(FormsKeyboard, TheActiveControlHasTheKeyboardAndFollowsIt) {
  EnsureGuiApplication();
  std::vector<std::string> Log;
  TTestDialog D(Log);
  D.Edit->OnEnter = [&](TObject*) { Log.push_back("enter edit"); };
  D.Edit->OnExit = [&](TObject*) { Log.push_back("exit edit"); };
  D.Ok->OnEnter = [&](TObject*) { Log.push_back("enter ok"); };
  D.Show();
  // Focus arrives through the event loop after Show, so the test waits for it instead of checking
  // at once.
  ASSERT_TRUE(test::PumpUntil([&] { return D.Edit->Focused(); }));
  EXPECT_EQ(QApplication::focusWidget(), WidgetOf(D.Edit));
  // Drops the entries from creation, showing and the first focus, leaving the Tab key's effects to
  // be compared exactly.
  Log.clear();
  QTest::keyClick(WidgetOf(D.Edit), Qt::Key_Tab);
  EXPECT_TRUE(test::PumpUntil([&] { return D.Ok->Focused(); }));
  EXPECT_EQ(D.ActiveControl(), D.Ok);
  EXPECT_EQ(Log, (std::vector<std::string>{"exit edit", "enter ok"}));
  // An accelerator presses its button wherever the keyboard is.
  Log.clear();
  // Alt+A belongs to "&Apply". It is sent to the edit although OK has the focus by now, and
  // neither of them may swallow it.
  QTest::keyClick(WidgetOf(D.Edit), Qt::Key_A, Qt::AltModifier);
  EXPECT_TRUE(test::PumpUntil([&] { return !Log.empty(); }))
      << "the button shows itself pressed a moment first";
  EXPECT_EQ(Log, (std::vector<std::string>{"apply clicked"}));
  D.SetActiveControl(D.Edit);
  EXPECT_TRUE(test::PumpUntil([&] { return D.Edit->Focused(); }));
}

TEST(FormsKeyboard, KeyPreviewLetsTheFormSeeAndKeepKeysBeforeItsControls) {
  EnsureGuiApplication();
  std::vector<std::string> Log;
  TTestDialog D(Log);
  std::vector<int> FormKeys;
  // Key is passed by reference: setting it to 0 keeps the key from the control that would receive
  // it next.
  D.OnKeyDown = [&](TObject*, TKeyCode& Key, TShiftState) {
    FormKeys.push_back(Key);
    if (Key == 'A') Key = 0;
  };
  D.Show();
  ASSERT_TRUE(test::PumpUntil([&] { return D.Edit->Focused(); }));
  QTest::keyClicks(WidgetOf(D.Edit), "ab");
  EXPECT_TRUE(FormKeys.empty()) << "without KeyPreview the form sees nothing";
  EXPECT_EQ(D.Edit->Text(), "ab");
  D.SetKeyPreview(true);
  QTest::keyClicks(WidgetOf(D.Edit), "ab");
  // The form sees key codes, not characters, so a typed "a" arrives as 'A'.
  EXPECT_EQ(FormKeys, (std::vector<int>{'A', 'B'}));
  EXPECT_EQ(D.Edit->Text(), "abb") << "the form kept the A";
}

// Enter in a control that has no use for it (a radio group) clicks the form's Default button, and
// no button when the form has none; only the Default button wears the default frame. Qt's dialogs
// would otherwise hand both to their first push button.
TEST(FormsKeyboard, EnterInARadioGroupClicksOnlyTheDefaultButton) {
  EnsureGuiApplication();
  struct TCase {
    int DefaultIndex;  // -1: no Default button
    TModalResult Result;
    std::vector<std::string> Clicked;
  };
  // With no Default button, Enter clicks nothing, so the log stays empty and the mrCancel comes
  // from the Close call in the handler below.
  const TCase Cases[] = {
      {-1, mrCancel, {}},
      {0, mrOk, {"first"}},
      {1, mrYes, {"second"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.DefaultIndex);
    TForm F(nullptr);
    F.SetBorderStyle(bsDialog);
    F.SetClientWidth(240);
    F.SetClientHeight(100);
    auto* Group = new TRadioGroup(&F);
    Group->SetParent(&F);
    Group->SetBounds(10, 10, 120, 80);
    for (const char* S : {"PNG", "SVG"}) Group->Items().Add(S);
    Group->SetItemIndex(0);
    std::vector<std::string> Log;
    const char* Names[] = {"first", "second"};
    const TModalResult Results[] = {mrOk, mrYes};
    TButton* Buttons[2];
    for (int i = 0; i < 2; ++i) {
      TButton* B = Buttons[i] = new TButton(&F);
      B->SetParent(&F);
      B->SetBounds(150, 10 + 35 * i, 75, 25);
      B->SetCaption(Names[i]);
      B->SetModalResult(Results[i]);
      B->SetDefault(i == C.DefaultIndex);
      // The name is copied into the handler because i changes with the loop; Log is held by
      // reference and lives until the end of this case.
      B->OnClick = [&Log, Name = Names[i]](TObject*) { Log.push_back(Name); };
    }
    F.AfterConstruction();
    // Runs inside the modal loop, once the widgets exist and their default frames can be read.
    WhenShown([&] {
      for (int i = 0; i < 2; ++i)
        EXPECT_EQ(static_cast<QPushButton*>(WidgetOf(Buttons[i]))->isDefault(), i == C.DefaultIndex)
            << Names[i] << " button's default frame";
      QAbstractButton* Item = test::ItemButton(Group, 0);
      ASSERT_NE(Item, nullptr);
      Item->setFocus();
      QTest::keyClick(Item, Qt::Key_Return);
      // Ends the run when no button did. Without it, the case that has no Default button would
      // leave ShowModal waiting.
      if (F.ModalResult() == mrNone) F.Close();
    });
    EXPECT_EQ(F.ShowModal(), C.Result);
    EXPECT_EQ(Log, C.Clicked);
    EXPECT_EQ(Group->ItemIndex(), 0) << "Enter chose no other item";
  }
}

TEST(FormsEmbedded, APageFormShowsAndHidesWithItsPageAndFillsIt) {
  EnsureGuiApplication();
  TForm Host(nullptr);
  Host.SetClientWidth(420);
  Host.SetClientHeight(300);
  auto* Pages = new TPageControl(&Host);
  Pages->SetParent(&Host);
  Pages->SetAlign(alClient);
  auto* First = new TTabSheet(&Host);
  First->SetPageControl(Pages);
  First->SetCaption("Series");
  auto* Second = new TTabSheet(&Host);
  Second->SetPageControl(Pages);
  Second->SetCaption("General");
  auto* Page = new TForm(&Host);
  Page->SetBorderStyle(bsNone);
  Page->SetParent(Second);
  Page->SetAlign(alClient);
  std::vector<std::string> Log;
  Page->OnShow = [&](TObject*) { Log.push_back("show"); };
  Page->OnHide = [&](TObject*) { Log.push_back("hide"); };
  // Shown while its sheet is still in the background: the request is remembered, but OnShow must
  // wait until the page is opened.
  Page->Show();
  Host.Show();
  // Gives delayed events time to arrive, so that an empty log means something.
  test::PumpFor(5);
  EXPECT_TRUE(Log.empty()) << "its page is not the active one";
  auto* Bar = WidgetOf(Pages)->findChild<QTabBar*>();
  // A real click on the second tab, index 1, switches the pages just as a user would.
  QTest::mouseClick(Bar, Qt::LeftButton, {}, Bar->tabRect(1).center());
  EXPECT_EQ(Log, (std::vector<std::string>{"show"}));
  EXPECT_EQ(Page->BoundsRect(), (TRect{0, 0, Second->Width(), Second->Height()}));
  EXPECT_EQ(WidgetOf(Page)->size(), WidgetOf(Second)->size());
  QTest::mouseClick(Bar, Qt::LeftButton, {}, Bar->tabRect(0).center());
  EXPECT_EQ(Log, (std::vector<std::string>{"show", "hide"}));
}

TEST(FormsFont, TheFormsFontIsLiberationSansAtElevenPixels) {
  EnsureGuiApplication();
  TForm F(nullptr);
  // The form keeps the name it was given; "Liberation Sans" appears only in the widgets' resolved
  // font, checked further down.
  EXPECT_EQ(F.Font()->Name(), "MS Sans Serif");
  // A negative height is the character height in pixels, so -11 matches the pixel size of 11 read
  // from Qt.
  EXPECT_EQ(F.Font()->Height(), -11);
  auto* L = new TLabel(&F);
  L->SetParent(&F);
  L->SetCaption("&Width:");
  auto* B = new TButton(&F);
  B->SetParent(&F);
  F.Show();
  for (QWidget* W : {WidgetOf(L), WidgetOf(B)}) {
    QFontInfo I(W->font());
    EXPECT_EQ(I.family().toStdString(), "Liberation Sans");
    EXPECT_EQ(I.pixelSize(), 11);
  }
  EXPECT_EQ(static_cast<QLabel*>(WidgetOf(L))->text().toStdString(), "Width:")
      << "no accelerator without a buddy";
  // A new font for the form reaches the controls that follow it, not one with a font of its own.
  auto* Own = new TButton(&F);
  Own->SetParent(&F);
  // Changing the control's own font detaches it from the form's, which is why ParentFont is false
  // at the end.
  Own->Font()->SetName("Arial");
  TFont Big(DefaultFormFontData());
  Big.SetHeight(-14);
  // The new height of -14 must reach B and its widget, while Own stays at -11.
  F.SetFont(Big);
  EXPECT_EQ(B->Font()->Height(), -14);
  EXPECT_EQ(QFontInfo(WidgetOf(B)->font()).pixelSize(), 14);
  EXPECT_EQ(Own->Font()->Height(), -11);
  EXPECT_FALSE(Own->ParentFont());
}

}  // namespace
}  // namespace vex
