// The common controls of dialogs: page controls with their tab sheets, tab controls and tab sets,
// up-down buttons joined to edits, and track bars.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "Strings.h"
#include "WidgetControl.h"

class QObject;

namespace vex {

class TEdit;
class TPageControl;
class TTabSheet;

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// The part of a tabbed control shared by the page control, the tab control and the tab set: a row
// of tabs and, below it (above it for a tab set), the area the pages or children fill.
class VEX4C_EXPORT TCustomTabControl : public TWidgetControl {
  VEX_CLASS(TCustomTabControl)
 public:
  explicit TCustomTabControl(TComponent* AOwner);

  // The area inside the frame below the tabs, in client pixels.
  TRect DisplayRect() const;
  void AdjustClientRect(TRect& Rect) const override;
  // Pixels of the row of tabs for the control's font.
  int TabHeight() const;
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value) { FHotTrack = Value; }

  // Fired before the user's change of tab (a handler may refuse it) and after it. Changes made by
  // code fire neither.
  TTabChangingEvent OnChanging;
  TNotifyEvent OnChange;

 protected:
  QWidget* NewWidget(QWidget* ParentWidget) override;
  void BindWidget(QWidget* Widget, QObject* Context) override;
  void FontChanged() override;
  // Whether the tabs run along the bottom, without a frame around the area (a tab set).
  virtual bool TabsAtBottom() const { return false; }
  // The texts of the tabs, each with whether it shows, and the chosen one (-1 for none).
  virtual int TabCount() const = 0;
  virtual std::string TabText(int Index) const = 0;
  virtual bool TabShown(int) const { return true; }
  virtual int CurrentTab() const = 0;
  // The user picked tab Index and nothing refused it.
  virtual void TabPicked(int Index) = 0;
  // Shows the tabs again after a change of their texts, visibility or the chosen one.
  void ShowTabs();

 private:
  bool FHotTrack = false;
};

// A page of a page control: its children show while it is the active page.
class VEX4C_EXPORT TTabSheet : public TWidgetControl {
  VEX_CLASS(TTabSheet)
 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TPageControl* PageControl() const;
  // Makes the sheet the last page of Value (or takes it out of its page control).
  void SetPageControl(TPageControl* Value);
  // A page with a hidden tab can still be the active page when code makes it so.
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  // The page's place among the pages of its page control; -1 without one.
  int PageIndex() const;
  void SetPageIndex(int Value);
  void SetParent(TWinControl* AParent) override;

 private:
  std::string FCaption;
  bool FTabVisible = true;
};

// Pages with a tab each; the active page fills the area below the tabs.
class VEX4C_EXPORT TPageControl : public TCustomTabControl {
  VEX_CLASS(TPageControl)
 public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(FPages.size()); }
  // Raises EListError outside 0 .. PageCount - 1.
  TTabSheet* Pages(int Index) const;
  TTabSheet* ActivePage() const { return FActivePage; }
  // A sheet of another page control, or none, leaves no page active.
  void SetActivePage(TTabSheet* Value);
  int ActivePageIndex() const;
  void SetActivePageIndex(int Value);
  // The next (or previous) page with a visible tab after Current, wrapping; nullptr when none.
  TTabSheet* FindNextPage(TTabSheet* Current, bool GoForward) const;

 protected:
  void AlignControls() override;
  int TabCount() const override { return PageCount(); }
  std::string TabText(int Index) const override;
  bool TabShown(int Index) const override;
  int CurrentTab() const override { return ActivePageIndex(); }
  void TabPicked(int Index) override;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void MovePage(TTabSheet* Page, int Index);
  void PagesChanged();
  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
};

// Tabs over an area that holds ordinary children: the program changes what shows when the tab
// changes.
class VEX4C_EXPORT TTabControl : public TCustomTabControl {
  VEX_CLASS(TTabControl)
 public:
  explicit TTabControl(TComponent* AOwner);
  ~TTabControl() override;

  TStrings& Tabs() { return FTabs; }
  const TStrings& Tabs() const { return FTabs; }
  // -1 for none; a value outside the tabs becomes -1.
  int TabIndex() const { return FTabIndex; }
  void SetTabIndex(int Value);

 protected:
  int TabCount() const override { return FTabs.Count(); }
  std::string TabText(int Index) const override { return FTabs[Index]; }
  int CurrentTab() const override { return FTabIndex; }
  void TabPicked(int Index) override;

 private:
  TStrings FTabs;
  int FTabIndex = -1;
};

// A row of tabs along the bottom of an area, without a frame.
class VEX4C_EXPORT TTabSet : public TTabControl {
  VEX_CLASS(TTabSet)
 public:
  using TTabControl::TTabControl;

 protected:
  bool TabsAtBottom() const override { return true; }
};

enum TUDBtnType { btNext, btPrev };
enum TUDOrientation { udHorizontal, udVertical };
using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// Two arrow buttons that step a position, shown in the edit joined to them (Associate): the edit
// sits to the left, the buttons take their own width beside it at its height. Setting Position
// from code brings it into Min .. Max and writes it into the edit, whose OnChange then fires (for
// a changed text). The user's step asks OnChanging, writes the edit and fires OnClick. What the
// user types into the edit becomes Position when it is a number within the range; anything else
// leaves Position as it was, and the edit shows Position again when the user leaves it.
class VEX4C_EXPORT TUpDown : public TWidgetControl {
  VEX_CLASS(TUpDown)
 public:
  explicit TUpDown(TComponent* AOwner);
  ~TUpDown() override;

  int Min() const { return FMin; }
  void SetMin(int Value);
  int Max() const { return FMax; }
  void SetMax(int Value);
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  int Increment() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = Value; }
  // Whether a step past one end goes on from the other.
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value) { FWrap = Value; }
  // Whether the edit shows thousands separators ("1,000").
  bool Thousands() const { return FThousands; }
  void SetThousands(bool Value);
  // Whether Up and Down in the edit step the position.
  bool ArrowKeys() const { return FArrowKeys; }
  void SetArrowKeys(bool Value) { FArrowKeys = Value; }
  TUDOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TUDOrientation Value);
  TEdit* Associate() const { return FAssociate; }
  void SetAssociate(TEdit* Value);

  // One step as the user's click makes it.
  void Step(TUDBtnType Button);

  TUDClickEvent OnClick;
  TUDChangingEvent OnChanging;

  // Platform only: the edit's text changed; the user has left the edit.
  void AssociateChanged();
  void AssociateEdited();

 protected:
  QWidget* NewWidget(QWidget* ParentWidget) override;
  void BindWidget(QWidget* Widget, QObject* Context) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  std::string PositionText() const;
  void ShowPosition();
  void PlaceBesideAssociate();
  int FMin = 0, FMax = 100, FPosition = 0, FIncrement = 1;
  bool FWrap = false;
  bool FThousands = true;
  bool FArrowKeys = true;
  bool FWriting = false;  // the position is being written into the edit
  TUDOrientation FOrientation = udVertical;
  TEdit* FAssociate = nullptr;
};

enum TTrackBarOrientation { trHorizontal, trVertical };

// A slider over Min .. Max; OnChange fires for every change of Position, from the user or from
// code (after bringing it into the range).
class VEX4C_EXPORT TTrackBar : public TWidgetControl {
  VEX_CLASS(TTrackBar)
 public:
  explicit TTrackBar(TComponent* AOwner);

  int Min() const { return FMin; }
  void SetMin(int Value);
  int Max() const { return FMax; }
  void SetMax(int Value);
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  // A tick every Frequency steps.
  int Frequency() const { return FFrequency; }
  void SetFrequency(int Value);
  TTrackBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TTrackBarOrientation Value);

  TNotifyEvent OnChange;

 protected:
  QWidget* NewWidget(QWidget* ParentWidget) override;
  void BindWidget(QWidget* Widget, QObject* Context) override;

 private:
  void ShowRange();
  int FMin = 0, FMax = 10, FPosition = 0, FFrequency = 1;
  TTrackBarOrientation FOrientation = trHorizontal;
};

}  // namespace vex
