// The component stream: round trips of a tree of components, what is written and how, references,
// children, the loading state and Loaded, reading into an existing root.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/StreamTestClasses.h"
#include "platform/classes/Filer.h"
#include "platform/classes/ObjectText.h"

namespace vex {
namespace {

// Builds small trees of components, sends them through the binary stream and its text form, and
// checks what comes back. Expected results are exact bytes, exact text or snapshots of property
// values, so a change of format shows up as well as a lost value. The StreamTree fixture supplies
// one rich tree for the round trip, format and loading tests; the others write their own short
// text or raw bytes. The classes must be registered before a read, because the reader finds them
// by the name in the stream. Tests that watch loading share the global StreamLog pointer and must
// clear it before their log goes away.
std::string Written(TComponent& Root) {
  TMemoryStream S;
  WriteComponent(S, Root);
  return S.ToString();
}

// A null root makes the reader create the component, and the caller then owns it. With the default
// empty OnError a bad entry ends the read with EReadError instead of being skipped.
std::unique_ptr<TComponent> ReadNew(const std::string& Bytes, const TReaderError& OnError = {}) {
  TMemoryStream S(Bytes);
  return std::unique_ptr<TComponent>(ReadComponent(S, nullptr, OnError));
}

// Every property value as text under its dotted path, and the extra entries.
void Snapshot(const TPersistent& Obj, const std::string& Prefix, std::map<std::string, std::string>& Out) {
  // Goes through the published properties and descends into object properties, extending the
  // prefix: Depth inside Inner inside Frame of Root is stored as "Root.Frame.Inner.Depth". Values
  // are compared as text, so a NaN equals another NaN here, which it would not as a double.
  for (const TPropInfo* P : Obj.ClassType().Properties()) {
    Out[Prefix + P->Name] = GetPropText(Obj, P->Name);
    if (P->Kind == pkObject)
      if (TPersistent* Sub = P->GetObject(Obj)) Snapshot(*Sub, Prefix + P->Name + ".", Out);
  }
  // Extra entries are not in the property list, so they are fetched by class. The parentheses keep
  // their keys from clashing with property names, which are identifiers.
  if (auto* F = dynamic_cast<const TStreamFrame*>(&Obj)) Out[Prefix + "(Note)"] = F->Note;
  if (auto* W = dynamic_cast<const TStreamWidget*>(&Obj)) {
    // The index in the key makes a changed order or a missing item show as a difference, even
    // where the item is an empty string.
    for (size_t i = 0; i < W->Items.size(); ++i) Out[Prefix + "(Items)" + std::to_string(i)] = W->Items[i];
    // Building the string from iterators keeps zero bytes, which a C string would cut off.
    Out[Prefix + "(Data)"] = std::string(W->Data.begin(), W->Data.end());
    for (size_t i = 0; i < W->Points.size(); ++i)
      Snapshot(*W->Points[i], Prefix + "(Points)" + std::to_string(i) + ".", Out);
    // The parent is recorded by name because the pointers of two trees always differ.
    Out[Prefix + "(Parent)"] = W->ParentWidget() ? W->ParentWidget()->Name() : "";
  }
}

// The whole tree, in stream order.
void TreeSnapshot(const TStreamWidget& W, std::vector<std::map<std::string, std::string>>& Out) {
  // One map for each widget; the vector around them keeps the order of the widgets, which a single
  // merged map would lose.
  std::map<std::string, std::string> Props;
  Snapshot(W, W.Name() + ".", Props);
  Out.push_back(std::move(Props));
  // Children follow their parent directly, so the fixture's tree gives Root, Child1, Grand,
  // Child2.
  for (const TStreamWidget* C : W.Children()) TreeSnapshot(*C, Out);
}

// Returns the list by value so that two trees can be compared in a single EXPECT_EQ.
std::vector<std::map<std::string, std::string>> TreeSnapshot(const TStreamWidget& W) {
  std::vector<std::map<std::string, std::string>> Out;
  TreeSnapshot(W, Out);
  return Out;
}

// A tree with every kind of value: Root holds Child1 (which holds Grand) and Child2; references
// point forwards, backwards, up to the root and from a collection item.
class StreamTree : public ::testing::Test {
 protected:
  StreamTree() {
    RegisterStreamTestClasses();
    Root = std::make_unique<TStreamWidget>(nullptr);
    Root->SetName("Root");
    // The constructor argument sets the owner, SetParentComponent the place in the tree. All three
    // descendants are owned by Root, though Grand sits inside Child1; the round trip test expects
    // both relations back.
    Child1 = new TStreamWidget(Root.get());
    Child1->SetName("Child1");
    Child1->SetParentComponent(Root.get());
    Grand = new TStreamWidget(Root.get());
    Grand->SetName("Grand");
    Grand->SetParentComponent(Child1);
    Child2 = new TStreamWidget(Root.get());
    Child2->SetName("Child2");
    Child2->SetParentComponent(Root.get());

    Root->SetCount(5);
    // 2 to the power of 40 does not fit 32 bits, so this value needs the Int64 kind.
    Root->SetTag(intptr_t{1} << 40);
    // Mixes two-, three- and four-byte UTF-8 sequences with quotes, which the text form has to
    // double.
    Root->SetCaption("Gr\u00fc\u00dfe \u20ac 'quoted' \U0001D11E");
    Root->SetStyles({fsBold, fsItalic});
    Root->SetShape(shTriangle);
    Root->SetRatio(0.1);
    Root->SetLimit(2.5);
    Root->SetColor(clRed);
    Root->SetCursor(2020);
    Root->Pen()->SetColor(clLime);
    Root->Pen()->SetWidth(3);
    Root->Frame()->SetWidth(7);
    Root->Frame()->Note = "framed";
    Root->Frame()->Inner()->SetDepth(-0.5);
    // The non-ASCII item needs the UTF-8 string kind while its neighbour stays a short string; the
    // empty last item must not be dropped.
    Root->Items = {"a", "b\u00e9ta", ""};
    // A zero byte and 255 show that the data is copied raw, by its length and not up to a
    // terminator.
    Root->Data = {0, 1, 2, 255};
    Root->Points.push_back(std::make_unique<TStreamPoint>());
    Root->Points[0]->SetX(1.25);
    Root->Points[0]->SetLabel("p1");
    // Child2 is streamed after the properties of Root, so this link from a collection item also
    // has to wait until the tree is read.
    Root->Points[0]->SetLink(Child2);
    // A point left at its defaults must still come back as an item, though it has nothing to
    // write.
    Root->Points.push_back(std::make_unique<TStreamPoint>());
    Root->SetPartner(Child1);

    Child1->SetVisible(false);
    // 300 is too large for one signed byte and takes the Int16 kind.
    Child1->SetCount(300);
    Child1->SetCursor(-21);
    // No colour name belongs to this value, so it is written as the plain integer 1193046.
    Child1->SetColor(0x123456);
    Child1->SetPartner(Child2);  // forwards
    Child1->SetRatio(-1e300);

    // Below the Int16 range, so it takes the Int32 kind.
    Grand->SetCount(-100000);
    Grand->SetPartner(Root.get());
    Grand->SetLimit(std::numeric_limits<double>::infinity());

    // Longer than the 255 characters a single length byte can count, which forces the long string
    // kind.
    Child2->SetCaption(std::string(300, 'x'));
    Child2->SetPartner(Child1);  // backwards
    // The top bit is set, so as a signed 32-bit integer this is 2147483696 - 4294967296 =
    // -2147483600, the number in the expected text.
    Child2->SetColor(ColorValue(0x80000030));
    Child2->SetRatio(std::numeric_limits<double>::quiet_NaN());
    // An empty set equals the default, so no Styles entry appears for Child2 in the expected text.
    Child2->SetStyles({});
  }

  std::unique_ptr<TStreamWidget> Root;
  // These three are plain pointers into the tree: Root owns the components, so nothing here may
  // delete them.
  TStreamWidget* Child1;
  TStreamWidget* Grand;
  TStreamWidget* Child2;
};

TEST_F(StreamTree, RoundTripKeepsEveryValueAndWritingAgainGivesTheSameBytes) {
  const std::string Bytes = Written(*Root);
  auto Copy = ReadNew(Bytes);
  auto* W = dynamic_cast<TStreamWidget*>(Copy.get());
  ASSERT_NE(W, nullptr);
  // Compares values only; the pointers are looked at separately below, since a name would match
  // even if a reference still led into the old tree.
  EXPECT_EQ(TreeSnapshot(*W), TreeSnapshot(*Root));
  // Writing the copy again also covers the order of the entries and the kinds chosen for them,
  // which the snapshot cannot see.
  EXPECT_EQ(Written(*W), Bytes);

  // References point into the new tree, not the old one.
  ASSERT_EQ(W->Children().size(), 2u);
  TStreamWidget* C1 = W->Children()[0];
  TStreamWidget* C2 = W->Children()[1];
  EXPECT_EQ(W->Partner(), C1);
  EXPECT_EQ(C1->Partner(), C2);
  EXPECT_EQ(C2->Partner(), C1);
  EXPECT_EQ(C1->Children().at(0)->Partner(), W);
  EXPECT_EQ(W->Points.at(0)->Link(), C2);
  // Everything inside the root is owned by it.
  EXPECT_EQ(W->ComponentCount(), 3);
  EXPECT_EQ(C1->Owner(), W);
  EXPECT_EQ(C1->Children().at(0)->Owner(), W);
}

TEST_F(StreamTree, TextFormShowsEachKindAsWrittenAndConvertsBackToTheSameBytes) {
  const std::string Bytes = Written(*Root);
  const std::string Text = ObjectBinaryToText(Bytes);
  // The order is part of the expectation: published properties, with nested objects flattened to
  // dotted paths, come before the extra entries Items, Data and Points, and child objects come
  // last. Frame.Note is the extra entry of Frame and therefore follows the properties of Frame.
  const std::string Expected =
      "object Root: TStreamWidget\n"
      "  Tag = 1099511627776\n"
      "  Count = 5\n"
      "  Color = clRed\n"
      "  Cursor = crVexHand\n"
      "  Shape = shTriangle\n"
      "  Styles = [fsBold, fsItalic]\n"
      "  Ratio = 0.1\n"
      "  Limit = 2.5\n"
      "  Caption = 'Gr\u00fc\u00dfe \u20ac ''quoted'' \U0001D11E'\n"
      "  Pen.Color = clLime\n"
      "  Pen.Width = 3\n"
      "  Frame.Width = 7\n"
      "  Frame.Inner.Depth = -0.5\n"
      "  Frame.Note = 'framed'\n"
      "  Partner = Child1\n"
      "  Items = (\n"
      "    'a'\n"
      "    'b\u00e9ta'\n"
      "    '')\n"
      "  Data = {\n"
      "    000102FF}\n"
      "  Points = <\n"
      "    item\n"
      "      X = 1.25\n"
      "      Label = 'p1'\n"
      "      Link = Child2\n"
      "    end\n"
      "    item\n"
      "    end>\n"
      "  object Child1: TStreamWidget\n"
      "    Count = 300\n"
      "    Color = 1193046\n"
      "    Cursor = crHandPoint\n"
      "    Visible = False\n"
      "    Ratio = -1e+300\n"
      "    Partner = Child2\n"
      "    object Grand: TStreamWidget\n"
      "      Count = -100000\n"
      "      Limit = +Inf\n"
      "      Partner = Root\n"
      "    end\n"
      "  end\n"
      "  object Child2: TStreamWidget\n"
      "    Color = -2147483600\n"
      "    Ratio = +NaN\n"
      "    Caption = '" +
      std::string(300, 'x') +
      "'\n"
      "    Partner = Child1\n"
      "  end\n"
      "end\n";
  EXPECT_EQ(Text, Expected);
  // Getting the same bytes back means the text carries enough to choose the value kinds again, for
  // example a one-byte 5 for Count and a two-byte 300.
  EXPECT_EQ(ObjectTextToBinary(Text), Bytes);
}

TEST_F(StreamTree, ValuesUseTheirKindAndIntegersTheSmallestOne) {
  // The bytes of single entries, found in the written stream.
  struct TCase {
    const char* What;
    // The name with its length byte, then the kind byte and the payload. A case may stop after the
    // kind byte, as the nested path does, and then says nothing about the value.
    std::string Entry;
  };
  // Names and short strings are stored as one length byte followed by the characters, so this
  // helper holds for up to 255 bytes.
  auto Str = [](std::string_view S) { return std::string(1, static_cast<char>(S.size())) + std::string(S); };
  const std::string Bytes = Written(*Root);
  // Numbers are little-endian: 300 is 0x012C and becomes 2C 01, and -100000 is 0xFFFE7960 and
  // becomes 60 79 FE FF. The float 2.5 is 1.25 times 2, giving the mantissa A0 followed by zeros
  // and the exponent 16383 + 1 = 0x4000, both stored low byte first. Literals holding zero bytes
  // pass their length explicitly, as the string would otherwise end at the first zero.
  const TCase Cases[] = {
      {"Int8", Str("Count") + "\x02\x05"},
      {"Int16", Str("Count") + std::string("\x03\x2C\x01", 3)},
      {"Int32", Str("Count") + std::string("\x04\x60\x79\xFE\xFF", 5)},
      {"Int64", Str("Tag") + std::string("\x13\x00\x00\x00\x00\x00\x01\x00\x00", 9)},
      {"named integer", Str("Color") + "\x07" + Str("clRed")},
      {"unnamed colour", Str("Color") + std::string("\x04\x56\x34\x12\x00", 5)},
      {"cursor by name", Str("Cursor") + "\x07" + Str("crVexHand")},
      {"Boolean", Str("Visible") + "\x08"},
      {"enumeration", Str("Shape") + "\x07" + Str("shTriangle")},
      {"set", Str("Styles") + "\x0B" + Str("fsBold") + Str("fsItalic") + std::string(1, '\0')},
      {"float", Str("Limit") + std::string("\x05\x00\x00\x00\x00\x00\x00\x00\xA0\x00\x40", 11)},
      {"short string", Str("Label") + "\x06" + Str("p1")},
      {"long string", Str("Caption") + std::string("\x0C\x2C\x01\x00\x00", 5) + std::string(300, 'x')},
      {"UTF-8 string",
       Str("Items") + "\x01\x06" + Str("a") + "\x14" + std::string("\x05\x00\x00\x00", 4) + "b\xC3\xA9ta"},
      {"nested path", Str("Frame.Inner.Depth") + "\x05"},
      {"reference", Str("Partner") + "\x07" + Str("Child1")},
      {"binary", Str("Data") + std::string("\x0A\x04\x00\x00\x00\x00\x01\x02\xFF", 9)},
      {"collection", Str("Points") + "\x0E\x01" + Str("X") + "\x05"},
  };
  // The search covers the whole stream, so it proves that the entry occurs but not where.
  // Including the value tells the Color of Root from that of Child1.
  for (const TCase& C : Cases) EXPECT_NE(Bytes.find(C.Entry), std::string::npos) << C.What;
  EXPECT_EQ(Bytes.substr(0, 4), "TPF0");
}

// Floats are written as the 10-byte extended kind, which every classic reader knows, and each
// double comes back with all its 64 bits: signed zeros, subnormals, the extremes, infinities and
// NaNs with their payloads, quiet or signalling. The host's long double is the oracle for the
// bytes of every value it converts exactly (all but the NaNs, which it may make quiet).
TEST(StreamWriter, FloatsAreExtendedAndEveryDoubleComesBackBitForBit) {
  static_assert(sizeof(long double) >= 10 && std::numeric_limits<long double>::digits == 64,
                "the oracle needs the x87 extended type");
  using L = std::numeric_limits<double>;
  // Copying the bits yields patterns that no arithmetic would give reliably, such as signalling
  // NaNs and chosen payloads.
  auto FromBits = [](uint64_t Bits) {
    double D;
    std::memcpy(&D, &Bits, 8);
    return D;
  };
  // Subnormal doubles matter because the wider exponent of the extended type holds them as normal
  // numbers: the writer has to shift the mantissa up and the reader has to shift it down again.
  const double Values[] = {0.0,
                           -0.0,
                           1.0,
                           -2.5,
                           0.1,
                           1.0 / 3.0,
                           123456789.125,
                           -1e300,
                           L::max(),
                           -L::max(),
                           L::min(),
                           -L::min(),
                           L::denorm_min(),
                           -L::denorm_min(),
                           FromBits(0x000FFFFFFFFFFFFF),  // the largest subnormal
                           FromBits(0x0000000080000001),
                           L::epsilon(),
                           L::infinity(),
                           -L::infinity(),
                           L::quiet_NaN(),
                           -L::quiet_NaN(),
                           FromBits(0x7FF8000000000001),   // quiet, payload in the lowest bit
                           FromBits(0xFFF4000000000000),   // signalling, negative
                           FromBits(0x7FF0000000000001)};  // signalling, lowest payload
  for (double V : Values) {
    uint64_t Bits;
    std::memcpy(&Bits, &V, 8);
    // The bits are traced in hex because printed NaNs, and values that lie close together, look
    // alike.
    SCOPED_TRACE(::testing::Message() << std::hex << Bits);
    TMemoryStream S;
    {
      // The inner block destroys the writer before the stream is examined, so the checks see what
      // is there once the writer has finished.
      TWriter W(S);
      W.WriteFloat(V);
    }
    const std::string Bytes = S.ToString();
    // One kind byte and ten value bytes. This is an ASSERT because the comparison below reads all
    // of them.
    ASSERT_EQ(Bytes.size(), 11u);
    EXPECT_EQ(Bytes[0], vaExtended);
    if (!std::isnan(V)) {
      // A long double may be stored with padding after its ten value bytes; copying just ten keeps
      // that undefined padding out of the comparison.
      uint8_t Want[16] = {};
      const long double Wide = V;
      std::memcpy(Want, &Wide, 10);
      EXPECT_EQ(std::memcmp(Bytes.data() + 1, Want, 10), 0);
    }
    S.SetPosition(0);
    TReader R(S);
    const double Back = R.ReadFloat();
    uint64_t BackBits;
    std::memcpy(&BackBits, &Back, 8);
    // Bits are compared because == would accept 0.0 for -0.0 and would reject any NaN.
    EXPECT_EQ(BackBits, Bits);
  }
}

TEST(StreamWriter, OnlyStoredPropertiesAreWritten) {
  RegisterStreamTestClasses();
  TStreamWidget W(nullptr);
  W.SetName("W");
  // Defaults everywhere, nested objects included: nothing but the header.
  EXPECT_EQ(ComponentToText(W), "object W: TStreamWidget\nend\n");
  // Four bytes of signature, 14 for the class name with its length byte 13, two for the name "W",
  // then one zero ending the properties and one ending the children.
  EXPECT_EQ(Written(W), std::string("TPF0\x0DTStreamWidget\x01W\x00\x00", 4 + 14 + 2 + 2));

  // A value set back to its default is not written; NaN equals its NaN default.
  W.SetCount(9);
  // Whether a property is stored depends on its present value and not on its having been set.
  W.SetCount(0);
  W.SetLimit(std::numeric_limits<double>::quiet_NaN());
  W.Pen()->SetColor(clBlack);
  W.SetShape(shSquare);
  // A nested object contributes just the property that differs, as Frame.Color, and no entry for
  // Frame itself.
  W.Frame()->SetColor(clBlue);
  EXPECT_EQ(ComponentToText(W), "object W: TStreamWidget\n  Shape = shSquare\n  Frame.Color = clBlue\nend\n");
}

TEST(StreamWriter, ReferencesOutsideTheRootNameTheirOwnerAndUnnamedOnesAreNotWritten) {
  RegisterStreamTestClasses();
  TStreamWidget Form(nullptr);
  Form.SetName("Form2");
  // Far belongs to Form, so within Root its bare name would find nothing; the writer puts the
  // owner's name in front of it.
  auto* Far = new TStreamWidget(&Form);
  Far->SetName("Far");
  TStreamWidget Root(nullptr);
  Root.SetName("Root");
  Root.SetPartner(Far);
  EXPECT_EQ(ComponentToText(Root), "object Root: TStreamWidget\n  Partner = Form2.Far\nend\n");

  TStreamWidget Anonymous(nullptr);
  // A component without a name cannot be referred to in the stream. The entry is left out, with no
  // exception.
  Root.SetPartner(&Anonymous);
  EXPECT_EQ(ComponentToText(Root), "object Root: TStreamWidget\nend\n");
  // Anonymous is declared after Root and is therefore destroyed first; clearing the partner keeps
  // Root from pointing at a dead widget.
  Root.SetPartner(nullptr);
}

TEST(StreamWriter, RefusesWhatCouldNotBeReadBack) {
  RegisterStreamTestClasses();
  TStreamWidget W(nullptr);
  // A cycle of children would recurse for ever.
  auto* A = new TStreamWidget(&W);
  A->SetParentComponent(&W);
  // W now holds A and A holds W.
  W.SetParentComponent(A);
  TMemoryStream S;
  EXPECT_THROW(WriteComponent(S, W), EWriteError);
  // Breaking the cycle first lets the last check fail on the caption alone.
  W.SetParentComponent(nullptr);
  // The writing flag is cleared on the way out.
  EXPECT_FALSE(W.ComponentState().Contains(csWriting));
  EXPECT_FALSE(A->ComponentState().Contains(csWriting));

  // Broken UTF-8 would be read back as another text, or refused.
  W.SetCaption("bad \xC3");
  EXPECT_THROW(WriteComponent(S, W), EWriteError);
}

TEST_F(StreamTree, LoadingStateAndLoadedOncePerComponentAfterReferencesAreResolved) {
  TStreamLoadLog Log;
  // The test classes report to this global, so it has to point at a live log while the read runs.
  StreamLog = &Log;
  struct TSeen {
    std::string Name;
    bool Loading, Reading;
  };
  std::vector<TSeen> Seen;
  TReader* ReaderSeen = nullptr;
  {
    TMemoryStream S(Written(*Root));
    TReader Reader(S);
    Reader.OnComponentRead = [&](TReader& R, TComponent*, const std::string&, const std::string& Name,
                                 TComponent* C) {
      // Flags are copied while the hook runs, because the reader clears them before it returns.
      ReaderSeen = &R;
      ASSERT_NE(C, nullptr);
      Seen.push_back({Name, C->IsLoading(), C->ComponentState().Contains(csReading)});
    };
    std::unique_ptr<TComponent> Copy(Reader.ReadRootComponent());
    // Cleared before Copy is destroyed at the end of the block, so nothing more reaches the log.
    StreamLog = nullptr;
    EXPECT_EQ(ReaderSeen, &Reader);
    // Loaded: the root first, then stream order, once each, with csLoading still set, csReading
    // cleared and every reference resolved.
    EXPECT_EQ(Log.Loaded, (std::vector<std::string>{"Root", "Child1", "Grand", "Child2"}));
    EXPECT_EQ(Log.LoadingDuringLoaded, std::vector<bool>(4, true));
    EXPECT_EQ(Log.ReadingDuringLoaded, std::vector<bool>(4, false));
    // The partners in the order of the Loaded calls: Root has Child1, Child1 has Child2, Grand has
    // Root, Child2 has Child1. Child1 already sees Child2, which comes later in the stream, so
    // resolving must be complete before the first Loaded call.
    EXPECT_EQ(Log.PartnerAtLoaded, (std::vector<std::string>{"Child1", "Child2", "Root", "Child1"}));
    // Afterwards no flag of reading is left.
    auto* W = static_cast<TStreamWidget*>(Copy.get());
    for (TComponent* C : {static_cast<TComponent*>(W), W->Components(0), W->Components(1), W->Components(2)})
      EXPECT_TRUE((C->ComponentState() * TComponentState{csLoading, csReading, csFixups}).Empty())
          << C->Name();
    // The whole stream is used up, including the zeros that close the lists.
    EXPECT_EQ(S.Position(), S.Size());
  }
  // The hook runs for the root as well as for its three descendants.
  ASSERT_EQ(Seen.size(), 4u);
  for (const TSeen& E : Seen) EXPECT_TRUE(E.Loading && E.Reading) << E.Name;
}

TEST_F(StreamTree, ReadingIntoAnExistingRootKeepsItsNameAndAddsTheChildren) {
  const std::string Bytes = Written(*Root);
  TStreamWidget Target(nullptr);
  Target.SetName("Target");
  Target.SetCaption("old");
  TMemoryStream S(Bytes);
  // Uses a TReader directly because the stored root name and class name are asked of it after the
  // read.
  TReader Reader(S);
  // The given root is returned and not a new one, so there is nothing to delete here.
  EXPECT_EQ(Reader.ReadRootComponent(&Target), &Target);
  EXPECT_EQ(Reader.RootName(), "Root");
  EXPECT_EQ(Reader.RootClassName(), "TStreamWidget");
  EXPECT_EQ(Target.Name(), "Target");
  EXPECT_EQ(Target.Caption(), Root->Caption());
  ASSERT_EQ(Target.Children().size(), 2u);
  // A reference to the root by its stored name finds the root it was read into.
  EXPECT_EQ(Target.Children()[0]->Children().at(0)->Partner(), &Target);
  EXPECT_EQ(Target.ComponentCount(), 3);
  EXPECT_FALSE(Target.IsLoading());
}

TEST(StreamReader, TheStreamIsLeftJustAfterTheComponentForWhatFollows) {
  RegisterStreamTestClasses();
  TStreamWidget W(nullptr);
  W.SetCaption(std::string(5000, 'y'));  // more than the reader's buffer
  TMemoryStream S;
  // Two bytes in front make the component start at offset 2, so a reader that assumed offset 0
  // would fail.
  S.WriteUInt16(0x3060);
  WriteComponent(S, W);
  const int64_t End = S.Position();
  S.WriteUInt32(0xDEADBEEF);
  S.SetPosition(2);
  std::unique_ptr<TComponent> Copy(ReadComponent(S));
  // A buffering reader takes in bytes beyond the component and has to move the stream back over
  // them, or the marker that follows would be lost.
  EXPECT_EQ(S.Position(), End);
  EXPECT_EQ(S.ReadUInt32(), 0xDEADBEEFu);
  EXPECT_EQ(static_cast<TStreamWidget*>(Copy.get())->Caption(), W.Caption());
}

TEST(StreamReader, ReferencesResolveInTheRootOrThroughTheGlobalHook) {
  RegisterStreamTestClasses();
  TStreamWidget Form(nullptr);
  Form.SetName("Form2");
  auto* Far = new TStreamWidget(&Form);
  Far->SetName("Far");
  struct TCase {
    const char* Name;
    const char* Expected;  // the partner's name, "" for none
  };
  // Names match without regard to case, the root can be named by itself or put in front of its
  // child, and "nil" means no reference. For "Form2.Far" the hook supplies Form2 and Far is then
  // looked up inside it.
  const TCase Cases[] = {
      {"Child", "Child"},   {"child", "Child"}, {"Root", "Root"}, {"Root.Child", "Child"},
      {"Form2.Far", "Far"}, {"Form2", "Form2"}, {"nil", ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Partner stands before the child it may name, so "Child" is a forward reference.
    const std::string Text = std::string("object Root: TStreamWidget\n  Partner = ") + C.Name +
                             "\n  object Child: TStreamWidget\n  end\nend\n";
    TMemoryStream S(ObjectTextToBinary(Text));
    TReader Reader(S);
    Reader.OnFindGlobalComponent = [&](std::string_view Name) -> TComponent* {
      return SameText(Name, "Form2") ? &Form : nullptr;
    };
    std::unique_ptr<TComponent> Copy(Reader.ReadRootComponent());
    auto* P = static_cast<TStreamWidget*>(Copy.get())->Partner();
    EXPECT_EQ(P ? P->Name() : "", C.Expected);
  }
}

TEST(StreamReader, AnUnresolvedReferenceGoesToTheHookAndTheRestIsRead) {
  RegisterStreamTestClasses();
  const std::string Bytes = ObjectTextToBinary(
      "object Root: TStreamWidget\n  Partner = Nobody\n  Count = 3\n"
      "  object Child: TStreamPlain\n    object Sub: TStreamWidget\n      Count = 1\n    end\n  end\nend\n");
  std::vector<std::string> Messages;
  auto Copy = ReadNew(Bytes, [&](TReader&, const std::string& M, bool& Handled) {
    Messages.push_back(M);
    Handled = true;
  });
  auto* W = static_cast<TStreamWidget*>(Copy.get());
  EXPECT_EQ(W->Partner(), nullptr);
  // Count follows the unresolved entry in the stream, so its value shows that reading went on.
  EXPECT_EQ(W->Count(), 3);
  // A widget refuses a parent that is no widget: it is skipped too, with its properties.
  EXPECT_EQ(W->ComponentCount(), 1);
  // Sub is reported first although Partner comes earlier in the stream: a refused parent is
  // noticed during the read, while a missing name is certain only once the whole tree is there.
  EXPECT_EQ(Messages,
            (std::vector<std::string>{"Error reading Sub: A TStreamPlain cannot hold a TStreamWidget",
                                      "Error reading Root.Partner: Component Nobody not found"}));

  // Without a hook it is an error at the entry's position, and nothing is left over.
  try {
    ReadNew(ObjectTextToBinary("object Root: TStreamWidget\n  Partner = Nobody\nend\n"));
    ADD_FAILURE() << "read";
  } catch (const EReadError& E) {
    EXPECT_EQ(E.Message(), "Error reading Root.Partner: Component Nobody not found at position 23");
    // The entry starts after four bytes of signature, 14 of class name and five of "Root" with its
    // length: 4 + 14 + 5 = 23.
    EXPECT_EQ(E.Position(), 23);
  }
}

TEST(StreamReader, AReferenceToAComponentOfAnotherClassIsRefused) {
  RegisterStreamTestClasses();
  TStreamWidget Root(nullptr);
  // The name can be found, since Plain is owned by the root, so it is the class check alone that
  // refuses the reference.
  auto* Plain = new TStreamPlain(&Root);
  Plain->SetName("Plain");
  TMemoryStream S(ObjectTextToBinary("object Root: TStreamWidget\n  Partner = Plain\nend\n"));
  try {
    ReadComponent(S, &Root);
    ADD_FAILURE() << "read";
  } catch (const EReadError& E) {
    EXPECT_NE(E.Message().find("a TStreamPlain is not a TStreamWidget"), std::string::npos) << E.Message();
  }
  EXPECT_EQ(Root.Partner(), nullptr);
}

TEST(StreamReader, AnExtraEntryOfAnotherKindThanThePublishedPropertyOfItsNameIsTheExtraEntry) {
  RegisterStreamTestClasses();
  auto Copy = ReadNew(ObjectTextToBinary("object W: TStreamWidget\n  Shape = 2\nend\n"));
  auto* W = static_cast<TStreamWidget*>(Copy.get());
  // An integer does not suit the enumeration, so the value goes to the extra entry of the same
  // name and the published Shape keeps its default.
  EXPECT_EQ(W->LegacyShape, 2);
  EXPECT_EQ(W->Shape(), shCircle);
  Copy = ReadNew(ObjectTextToBinary("object W: TStreamWidget\n  Shape = shSquare\nend\n"));
  // Assigning Copy freed the earlier tree, so W has to be fetched again.
  W = static_cast<TStreamWidget*>(Copy.get());
  EXPECT_EQ(W->LegacyShape, -1);
  EXPECT_EQ(W->Shape(), shSquare);
}

TEST(StreamReader, ReadsTheLegacyValueKindsTheWriterDoesNotUse) {
  RegisterStreamTestClasses();
  // Entries built by hand: name, then the value's bytes.
  auto Stream = [](const std::string& Entries) {
    return std::string("TPF0\x0DTStreamWidget\x01W", 4 + 14 + 2) + Entries + std::string("\0\0", 2);
  };
  auto Entry = [](std::string_view Name, std::string Value) {
    return std::string(1, static_cast<char>(Name.size())) + std::string(Name) + Value;
  };
  // The UTF-16 length counts code units: four units are eight bytes, the last two being the pair
  // D834 DD1E for U+1D11E. Currency is an integer scaled by 10000, so 0x1388 = 5000 reads as 0.5.
  // The two narrow strings in Items hold Windows-1252 bytes, where 80 is the euro sign and 9F is
  // U+0178. The last two entries use wider integer kinds than their values need.
  const std::string Entries =
      Entry("Caption", std::string("\x12\x04\x00\x00\x00"
                                   "A\x00\xE9\x00\x34\xD8\x1E\xDD",
                                   13)) +                                                    // UTF-16
      Entry("Items", std::string("\x01\x06\x02\x80\xE9\x0C\x01\x00\x00\x00\x9F\x00", 12)) +  // Windows-1252
      Entry("Ratio", std::string("\x0F\x00\x00\xC0\x3F", 5)) +                               // single 1.5
      Entry("Limit", std::string("\x10\x88\x13\x00\x00\x00\x00\x00\x00", 9)) +               // currency 0.5
      Entry("Frame.Inner.Depth", std::string("\x11\x00\x00\x00\x00\x00\x00\xF0\x3F", 9)) +   // date 1.0
      Entry("Points",
            std::string("\x0E\x01\x01X\x15\x00\x00\x00\x00\x00\x00\x04\xC0\x00\x00", 15)) +  // double -2.5
      Entry("Count", std::string("\x13\x07\x00\x00\x00\x00\x00\x00\x00", 9)) +               // a wide 7
      Entry("Pen.Width", std::string("\x03\x02\x00", 3));                                    // a wide 2
  auto Copy = ReadNew(Stream(Entries));
  auto* W = static_cast<TStreamWidget*>(Copy.get());
  EXPECT_EQ(W->Caption(), "A\u00e9\U0001D11E");
  EXPECT_EQ(W->Items, (std::vector<std::string>{"\u20ac\u00e9", "\u0178"}));
  EXPECT_EQ(W->Ratio(), 1.5);
  EXPECT_EQ(W->Limit(), 0.5);
  EXPECT_EQ(W->Frame()->Inner()->Depth(), 1.0);
  ASSERT_EQ(W->Points.size(), 1u);
  EXPECT_EQ(W->Points[0]->X(), -2.5);
  EXPECT_EQ(W->Count(), 7);
  EXPECT_EQ(W->Pen()->Width(), 2);
}

// 80-bit extended values are read as the nearest double; the host's long double is the oracle.
TEST(StreamReader, ExtendedFloatsBecomeTheNearestDouble) {
  static_assert(sizeof(long double) >= 10 && std::numeric_limits<long double>::digits == 64,
                "the oracle needs the x87 extended type");
  RegisterStreamTestClasses();
  // Places the ten bytes directly behind a Ratio entry's kind byte: 4 + 14 + 2 bytes of header,
  // then six for the name and one for the kind.
  auto ReadExtended = [](const uint8_t Bytes[10]) {
    std::string S = std::string("TPF0\x0DTStreamWidget\x01W\x05Ratio\x05", 4 + 14 + 2 + 7) +
                    std::string(reinterpret_cast<const char*>(Bytes), 10) + std::string("\0\0", 2);
    auto Copy = ReadNew(S);
    return static_cast<TStreamWidget*>(Copy.get())->Ratio();
  };
  const long double Max = std::numeric_limits<double>::max();
  const long double Min = std::numeric_limits<double>::denorm_min();
  // Around the smallest subnormal Min, ties go to the even neighbour: Min / 2 becomes 0, Min * 1.5
  // becomes 2 * Min and Min * 2.5 also 2 * Min, while Min * 0.75 is no tie and becomes Min. Near
  // 1, adding 2^-53 is a tie that falls back to 1; the further 2^-63 lifts it above the tie and it
  // rounds up. Values beyond the double range become infinities.
  const long double Values[] = {
      1.0L, -2.5L, 0.1L, 1.0L / 3.0L, 1e308L, Max, Max * 1.0000000001L, 1e4000L, -1e4000L,
      std::numeric_limits<double>::min(), Min, Min / 2, Min * 0.75L, Min * 1.5L, Min * 2.5L, 1e-4000L, -0.0L,
      // Halfway cases between two doubles round to the even one.
      1.0L + 0x1p-53L, 1.0L + 3 * 0x1p-53L, 1.0L + 0x1p-53L + 0x1p-63L,
      std::numeric_limits<long double>::infinity(), -std::numeric_limits<long double>::infinity(),
      std::numeric_limits<long double>::denorm_min()};
  for (long double L : Values) {
    SCOPED_TRACE(static_cast<double>(L));
    uint8_t Bytes[16] = {};
    std::memcpy(Bytes, &L, 10);
    double Got = ReadExtended(Bytes);
    double Want = static_cast<double>(L);
    // Comparing memory tells -0.0 from 0.0, which matters for the tiny values that round to zero.
    EXPECT_EQ(std::memcmp(&Got, &Want, 8), 0) << Got << " vs " << Want;
  }
  // NaN stays NaN; an unnormal (exponent without the integer bit) is refused as a value.
  const uint8_t NaN[10] = {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F};
  EXPECT_TRUE(std::isnan(ReadExtended(NaN)));
  // The exponent 0x3FFF is that of 1.0, but the top mantissa byte 0x40 leaves the integer bit
  // clear.
  const uint8_t Unnormal[10] = {0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F};
  try {
    ReadExtended(Unnormal);
    ADD_FAILURE() << "read";
  } catch (const EReadError& E) {
    EXPECT_EQ(E.Message(), "Error reading W.Ratio: Invalid extended value at position 20");
  }
}

}  // namespace
}  // namespace vex
