// Component stream throughput: a root holding 1,000 components with 40 stored properties each
// (integers of every size, named colours, Booleans, enumerations, sets, doubles, strings, a nested
// object and a reference), written to and read from memory, and converted to the text form.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/classes/Filer.h"
#include "platform/classes/ObjectText.h"
#include "platform/classes/Properties.h"
#include "platform/graphics/Graphics.h"

namespace vex {

// Carries the 40 stored properties of one streamed component. Its accessors are templates over an
// array index, so each array element can be published with getter and setter pointers of its own,
// without 35 hand-written pairs. The index is not checked and must stay below the length of the
// array it addresses.
class TBenchItem : public TComponent {
  VEX_CLASS(TBenchItem)
 public:
  explicit TBenchItem(TComponent* AOwner) : TComponent(AOwner) {}

  template <int I>
  int64_t Int() const {
    return FInts[I];
  }
  template <int I>
  void SetInt(int64_t V) {
    FInts[I] = V;
  }
  template <int I>
  double Float() const {
    return FFloats[I];
  }
  template <int I>
  void SetFloat(double V) {
    FFloats[I] = V;
  }
  template <int I>
  const std::string& Str() const {
    return FStrs[I];
  }
  template <int I>
  void SetStr(const std::string& V) {
    FStrs[I] = V;
  }
  template <int I>
  bool Flag() const {
    return FFlags[I];
  }
  template <int I>
  void SetFlag(bool V) {
    FFlags[I] = V;
  }
  template <int I>
  TColor Color() const {
    return FColors[I];
  }
  template <int I>
  void SetColor(TColor V) {
    FColors[I] = V;
  }
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle V) { FStyle = V; }
  TFontStyles Styles() const { return FStyles; }
  void SetStyles(TFontStyles V) { FStyles = V; }
  // The item keeps ownership through FPen. There is no setter, so the pen is published as a nested
  // object whose attributes are changed in place.
  TPen* Pen() const { return FPen.get(); }
  TBenchItem* Link() const { return FLink; }
  void SetLink(TBenchItem* V) { FLink = V; }

  bool HasParent() const override { return true; }
  // Defined after TBenchRoot, because the dynamic_cast in its body needs the complete type.
  void SetParentComponent(TComponent* Value) override;

  // The initial zeros equal the defaults given in PublishProperties; a change on one side has to
  // be made on the other too.
  int64_t FInts[12] = {};
  double FFloats[10] = {};
  std::string FStrs[6];
  bool FFlags[4] = {};
  TColor FColors[3] = {};
  TPenStyle FStyle = psSolid;
  TFontStyles FStyles;
  std::unique_ptr<TPen> FPen = std::make_unique<TPen>();
  // Points to another item without owning it.
  TBenchItem* FLink = nullptr;
};

// Keeps its items in the order in which SetParentComponent attached them, and GetChildren hands
// them to the callback in that same order.
class TBenchRoot : public TComponent {
  VEX_CLASS(TBenchRoot)
 public:
  explicit TBenchRoot(TComponent* AOwner) : TComponent(AOwner) {}
  void GetChildren(const TGetChildProc& Proc, TComponent*) const override {
    for (TBenchItem* C : Items) Proc(C);
  }
  std::vector<TBenchItem*> Items;
};

void TBenchItem::SetParentComponent(TComponent* Value) {
  // A null parent or one of another class fails the cast and is ignored. A second call with the
  // same root would list the item twice.
  if (auto* R = dynamic_cast<TBenchRoot*>(Value)) R->Items.push_back(this);
}

VEX_IMPLEMENT_CLASS(TBenchItem, TComponent)
VEX_IMPLEMENT_CLASS_NOPROPS(TBenchRoot, TComponent)

void TBenchItem::PublishProperties(TPropertyBuilder<TBenchItem>& P) {
  using T = TBenchItem;
  P.Integer("I0", &T::Int<0>, &T::SetInt<0>, 0).Integer("I1", &T::Int<1>, &T::SetInt<1>, 0);
  P.Integer("I2", &T::Int<2>, &T::SetInt<2>, 0).Integer("I3", &T::Int<3>, &T::SetInt<3>, 0);
  P.Integer("I4", &T::Int<4>, &T::SetInt<4>, 0).Integer("I5", &T::Int<5>, &T::SetInt<5>, 0);
  P.Integer("I6", &T::Int<6>, &T::SetInt<6>, 0).Integer("I7", &T::Int<7>, &T::SetInt<7>, 0);
  P.Integer("I8", &T::Int<8>, &T::SetInt<8>, 0).Integer("I9", &T::Int<9>, &T::SetInt<9>, 0);
  P.Integer("I10", &T::Int<10>, &T::SetInt<10>, 0).Integer("I11", &T::Int<11>, &T::SetInt<11>, 0);
  P.Float("F0", &T::Float<0>, &T::SetFloat<0>, 0.0).Float("F1", &T::Float<1>, &T::SetFloat<1>, 0.0);
  P.Float("F2", &T::Float<2>, &T::SetFloat<2>, 0.0).Float("F3", &T::Float<3>, &T::SetFloat<3>, 0.0);
  P.Float("F4", &T::Float<4>, &T::SetFloat<4>, 0.0).Float("F5", &T::Float<5>, &T::SetFloat<5>, 0.0);
  P.Float("F6", &T::Float<6>, &T::SetFloat<6>, 0.0).Float("F7", &T::Float<7>, &T::SetFloat<7>, 0.0);
  P.Float("F8", &T::Float<8>, &T::SetFloat<8>, 0.0).Float("F9", &T::Float<9>, &T::SetFloat<9>, 0.0);
  P.String("S0", &T::Str<0>, &T::SetStr<0>).String("S1", &T::Str<1>, &T::SetStr<1>);
  P.String("S2", &T::Str<2>, &T::SetStr<2>).String("S3", &T::Str<3>, &T::SetStr<3>);
  P.String("S4", &T::Str<4>, &T::SetStr<4>).String("S5", &T::Str<5>, &T::SetStr<5>);
  P.Boolean("B0", &T::Flag<0>, &T::SetFlag<0>, false).Boolean("B1", &T::Flag<1>, &T::SetFlag<1>, false);
  P.Boolean("B2", &T::Flag<2>, &T::SetFlag<2>, false).Boolean("B3", &T::Flag<3>, &T::SetFlag<3>, false);
  // A colour is published as an integer property with the ColorIdents table beside it, which the
  // plain integers above do without.
  P.Integer("C0", &T::Color<0>, &T::SetColor<0>, 0, &ColorIdents());
  P.Integer("C1", &T::Color<1>, &T::SetColor<1>, 0, &ColorIdents());
  P.Integer("C2", &T::Color<2>, &T::SetColor<2>, 0, &ColorIdents());
  P.Enum("Style", &T::Style, &T::SetStyle, psSolid);
  P.Set("Styles", &T::Styles, &T::SetStyles, TFontStyles{});
  P.Object("Pen", &T::Pen);
  P.Component<TBenchItem>("Link", &T::Link, &T::SetLink);
}

namespace {

constexpr int kItems = 1000;
// Stored per item: 12 integers, 10 floats, 6 strings, 4 Booleans, 3 colours, Style, Styles,
// Pen.Color, Pen.Width and Link.
constexpr int kPropsPerItem = 12 + 10 + 6 + 4 + 3 + 2 + 2 + 1;

std::unique_ptr<TBenchRoot> MakeTree() {
  // Each benchmark builds its own tree, but a local static is initialised once, so the classes are
  // registered on the first call alone.
  static const bool Registered = [] {
    RegisterClasses({&TBenchItem::StaticClass(), &TBenchRoot::StaticClass()});
    return true;
  }();
  (void)Registered;
  auto Root = std::make_unique<TBenchRoot>(nullptr);
  Root->SetName("Root");
  for (int i = 0; i < kItems; ++i) {
    auto* C = new TBenchItem(Root.get());
    C->SetName("Item" + std::to_string(i));
    // Puts the item into Root->Items; without it the linking loop below would index an empty
    // vector.
    C->SetParentComponent(Root.get());
    // No value equals the default 0. Item 3 gets 1 + 3 = 4 for k = 0, 32 + 3 = 35 for k = 1 and
    // 2^55 + 3 for k = 11.
    for (int k = 0; k < 12; ++k) C->FInts[k] = (int64_t{1} << (k * 5)) + i;  // Int8 up to Int64
    // The added 0.1 keeps the values off the default 0.0, also for item 0 with k = 0. Item 4 with
    // k = 2 gets 1 + 2 + 0.1 = 3.1.
    for (int k = 0; k < 10; ++k) C->FFloats[k] = i * 0.25 + k + 0.1;
    // The last string differs from item to item and holds a non-ASCII letter; the first five are
    // the same in all items.
    for (int k = 0; k < 6; ++k)
      C->FStrs[k] = k == 5 ? "Temp\u00e9rature " + std::to_string(i) : "Series title " + std::to_string(k);
    for (bool& B : C->FFlags) B = true;
    C->FColors[0] = clRed;
    C->FColors[1] = clBtnFace;
    C->FColors[2] = 0x123456;
    C->FStyle = psDot;
    C->FStyles = {fsBold, fsItalic};
    C->Pen()->SetColor(clNavy);
    C->Pen()->SetWidth(2);
  }
  // Closes the links into a ring: item 0 points to item 1, and item 999 to item 0, since (999 + 1)
  // % 1000 is 0. This needs a loop of its own because a link can point to an item created later.
  for (size_t i = 0; i < kItems; ++i) Root->Items[i]->SetLink(Root->Items[(i + 1) % kItems]);
  return Root;
}

std::string Written(TComponent& Root) {
  TMemoryStream S;
  WriteComponent(S, Root);
  return S.ToString();
}

// The counter is inverted, so it shows time per property: a pass of 10 ms over 1000 * 40
// properties gives 0.01 s / 40,000 = 250 ns. The item count includes the root, hence kItems + 1.
void Report(benchmark::State& State, size_t Bytes) {
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Bytes));
  State.SetItemsProcessed(static_cast<int64_t>(State.iterations() * (kItems + 1)));
  State.counters["per_property"] =
      benchmark::Counter(double(kItems) * kPropsPerItem,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_StreamWrite(benchmark::State& State) {
  auto Root = MakeTree();
  const size_t Bytes = Written(*Root).size();
  TMemoryStream S;
  for (auto _ : State) {
    // Rewinding makes each pass overwrite the last one; otherwise the stream would grow with every
    // iteration.
    S.SetPosition(0);
    WriteComponent(S, *Root);
    benchmark::DoNotOptimize(S.Memory());
  }
  Report(State, Bytes);
}
BENCHMARK(BM_StreamWrite)->Unit(benchmark::kMillisecond);

// Reading only: creating the components, setting their properties, resolving the references and
// Loaded. Freeing the copy is left out of the measured time.
void BM_StreamRead(benchmark::State& State) {
  auto Root = MakeTree();
  const std::string Bytes = Written(*Root);
  TMemoryStream S(Bytes);
  for (auto _ : State) {
    S.SetPosition(0);
    auto Start = std::chrono::steady_clock::now();
    std::unique_ptr<TComponent> Copy(ReadComponent(S));
    // The clock is read while Copy is still alive; its destructor runs at the end of the loop
    // body, after the time has been taken.
    State.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
    benchmark::DoNotOptimize(Copy.get());
  }
  Report(State, Bytes.size());
}
// UseManualTime makes the library use the times given to SetIterationTime instead of its own
// clock.
BENCHMARK(BM_StreamRead)->Unit(benchmark::kMillisecond)->UseManualTime();

// Reading and freeing, as a load that replaces a chart's series does.
void BM_StreamReadAndFree(benchmark::State& State) {
  auto Root = MakeTree();
  const std::string Bytes = Written(*Root);
  TMemoryStream S(Bytes);
  for (auto _ : State) {
    S.SetPosition(0);
    // A new root per pass, so that items from earlier passes do not pile up in it. It is destroyed
    // inside the loop body, which puts the freeing into the measured time.
    TBenchRoot Target(nullptr);
    ReadComponent(S, &Target);
    benchmark::DoNotOptimize(Target.ComponentCount());
  }
  Report(State, Bytes.size());
}
BENCHMARK(BM_StreamReadAndFree)->Unit(benchmark::kMillisecond);

void BM_StreamToText(benchmark::State& State) {
  auto Root = MakeTree();
  const std::string Bytes = Written(*Root);
  // The text is a temporary, so freeing it is timed as well. The byte rate counts the binary
  // input, not the text produced.
  for (auto _ : State) benchmark::DoNotOptimize(ObjectBinaryToText(Bytes));
  Report(State, Bytes.size());
}
BENCHMARK(BM_StreamToText)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vex
