// Bad component streams: entries the error hook may skip, and structural faults that always end
// the read with EReadError at a position, leaving nothing half-read behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fuzz/StreamTestClasses.h"
#include "platform/classes/Filer.h"
#include "platform/classes/ObjectText.h"

namespace vex {
namespace {

// Feeds damaged or unacceptable component streams to the reader and checks the message, the
// position and what is left afterwards. One group holds faults confined to an entry or a
// component, which a hook may mark as handled so that reading goes on. The other holds faults in
// the structure itself, which end the read even with a hook installed. ReadError turns a failed
// read into its message, and TSkipAll is the hook that accepts whatever it is told. Raw streams
// are put together from WithEntries and Entry, whose fixed header makes the expected positions
// easy to work out.
std::string Written(TComponent& Root) {
  TMemoryStream S;
  WriteComponent(S, Root);
  return S.ToString();
}

// A stream of a widget "W" whose properties are the given raw entries.
std::string WithEntries(const std::string& Entries) {
  // The header takes 4 + 14 + 2 = 20 bytes, so the first entry starts at position 20. The two
  // zeros at the end close the property list and the child list.
  return std::string("TPF0\x0DTStreamWidget\x01W", 4 + 14 + 2) + Entries + std::string("\0\0", 2);
}

// Value must begin with its kind byte. The name's length goes into one byte, so names are limited
// to 255 characters.
std::string Entry(std::string_view Name, const std::string& Value) {
  return std::string(1, static_cast<char>(Name.size())) + std::string(Name) + Value;
}

// Collects what the hook is told and skips it.
struct TSkipAll {
  std::vector<std::string> Messages;
  // The returned hook keeps a pointer to this object, which therefore has to outlive the read.
  TReaderError Hook() {
    return [this](TReader&, const std::string& M, bool& Handled) {
      Messages.push_back(M);
      // Without this flag the reader would treat the fault as unhandled and raise it.
      Handled = true;
    };
  }
};

// Gives the message of the EReadError, or "no error" when the read succeeds, so a test can state
// either result as a string. Other exception types pass through and fail the test.
std::string ReadError(const std::string& Bytes, TComponent* Root = nullptr,
                      const TReaderError& OnError = {}) {
  TMemoryStream S(Bytes);
  try {
    std::unique_ptr<TComponent> Created(ReadComponent(S, Root, OnError));
    // With a given root the returned pointer is the caller's own object, so it must be let go and
    // not deleted here.
    if (Root) Created.release();
  } catch (const EReadError& E) {
    // Applies to all callers: an error carries a real position and names the same one in its text.
    EXPECT_GE(E.Position(), 0) << E.Message();
    EXPECT_NE(E.Message().find(" at position " + std::to_string(E.Position())), std::string::npos)
        << E.Message();
    return E.Message();
  }
  return "no error";
}

class StreamBadEntries : public ::testing::Test {
 protected:
  StreamBadEntries() { RegisterStreamTestClasses(); }
};

// Each entry is reported and skipped whole, whatever its value's kind, and the next entry is read.
TEST_F(StreamBadEntries, TheHookSkipsAnEntryThatCannotBeAppliedAndReadingGoesOn) {
  struct TCase {
    const char* Entry;  // in the text form
    const char* Message;
  };
  // The Bogus cases run through the value kinds, because skipping an entry means finding the end
  // of its value without a property to guide it. In the messages, value type 1 is a list, 2 a
  // one-byte integer, 6 a short string and 10 binary data. 4294967296 is 2 to the power of 32 and
  // so one too many for 32 bits. Most messages are only the part that matters, as they are
  // searched for and not compared whole.
  const TCase Cases[] = {
      {"Bogus = 1", "Error reading W.Bogus: Property Bogus does not exist"},
      {"Bogus = 300", "Property Bogus does not exist"},
      {"Bogus = 100000", "Property Bogus does not exist"},
      {"Bogus = 10000000000", "Property Bogus does not exist"},
      {"Bogus = 1.5", "Property Bogus does not exist"},
      {"Bogus = 1.5s", "Property Bogus does not exist"},
      {"Bogus = 2.5c", "Property Bogus does not exist"},
      {"Bogus = 3.0d", "Property Bogus does not exist"},
      {"Bogus = 'abc'", "Property Bogus does not exist"},
      {"Bogus = '\u00e9t\u00e9'", "Property Bogus does not exist"},
      {"Bogus = Ident", "Property Bogus does not exist"},
      {"Bogus = True", "Property Bogus does not exist"},
      {"Bogus = nil", "Property Bogus does not exist"},
      {"Bogus = [a, b]", "Property Bogus does not exist"},
      {"Bogus = (1 'x' (2 (3)) [c] {00})", "Property Bogus does not exist"},
      {"Bogus = {0102}", "Property Bogus does not exist"},
      {"Bogus = <\n item [3]\n X = (1 2)\n end\n item\n end>", "Property Bogus does not exist"},
      {"Pen.Colour = clRed", "Error reading W.Pen.Colour: Property Pen.Colour does not exist"},
      {"Brush.Color = clRed", "Property Brush.Color does not exist"},
      {"Count = 'text'", "Error reading W.Count: Invalid property value (value type 6)"},
      {"Count = 4294967296", "Value 4294967296 is out of range for property Count"},
      {"Visible = 1", "Invalid property value (value type 2)"},
      {"Visible = Maybe", "Invalid property value \"Maybe\""},
      {"Shape = shHexagon", "Error reading W.Shape: Invalid property value \"shHexagon\""},
      {"Styles = [fsBold, fsNope]", "Invalid property value \"fsNope\""},
      {"Styles = 3", "Invalid property value (value type 2)"},
      {"Strict = -1", "Error reading W.Strict: Strict must not be negative"},
      {"Caption = 12", "Invalid property value (value type 2)"},
      {"Color = clNoSuch", "Invalid property value \"clNoSuch\""},
      {"Cursor = crNoSuch", "Invalid property value \"crNoSuch\""},
      {"Ratio = 'x'", "Invalid property value (value type 6)"},
      {"Pen = 1", "Property Pen is an object; set its own properties"},
      {"Partner = 'Name'", "Invalid property value (value type 6)"},
      {"Items = 'one'", "Error reading W.Items: Invalid value type 6, 1 expected at position"},
      {"Items = (1)", "Error reading W.Items: Invalid value type 2, a string expected at position"},
      {"Data = 'x'", "Error reading W.Data: Invalid value type 6, 10 expected at position"},
      {"Points = <\n item\n X = 'no'\n end>", "Error reading W.Points[0].X: Invalid property value"},
      {"Points = <\n item\n Nope = 1\n end>", "Error reading W.Points[0].Nope: Property Nope does not exist"},
      {"Frame.Note = 5", "Error reading W.Frame.Note: Invalid value type 2, a string expected"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Entry);
    // Count and Tag enclose the bad entry: Tag arrives only if the reader found exactly where the
    // bad value ends.
    const std::string Bytes = ObjectTextToBinary(std::string("object W: TStreamWidget\n  Count = 7\n  ") +
                                                 C.Entry + "\n  Tag = 9\nend\n");
    TSkipAll Skip;
    TMemoryStream S(Bytes);
    std::unique_ptr<TComponent> Copy(ReadComponent(S, nullptr, Skip.Hook()));
    ASSERT_NE(Copy, nullptr);
    // One fault gives one report, even where it lies deep inside a list or a collection item.
    ASSERT_EQ(Skip.Messages.size(), 1u);
    EXPECT_NE(Skip.Messages[0].find(C.Message), std::string::npos) << Skip.Messages[0];
    // The entries before and after it are applied.
    EXPECT_EQ(Copy->Tag(), 9);
    // In the cases that set Count a second time, the refused entry must leave the earlier 7 in
    // place.
    EXPECT_EQ(static_cast<TStreamWidget*>(Copy.get())->Count(), 7);
    EXPECT_EQ(S.Position(), S.Size());

    // Without a hook the same entry ends the read.
    EXPECT_NE(ReadError(Bytes).find(C.Message), std::string::npos);
  }
}

TEST_F(StreamBadEntries, TheHookIsToldOfBadTextAndWideStrings) {
  // C3 announces a second byte, which 28 cannot be; ED A0 80 would encode the surrogate D800,
  // which UTF-8 forbids; and the last string is that surrogate alone in UTF-16.
  const std::string Cases[] = {
      Entry("Caption", std::string("\x14\x02\x00\x00\x00\xC3\x28", 7)),      // broken UTF-8
      Entry("Caption", std::string("\x14\x03\x00\x00\x00\xED\xA0\x80", 8)),  // an encoded surrogate
      Entry("Caption", std::string("\x12\x01\x00\x00\x00\x00\xD8", 7)),      // an unpaired surrogate
  };
  for (const std::string& Bad : Cases) {
    TSkipAll Skip;
    TMemoryStream S(WithEntries(Bad + Entry("Count", "\x02\x07")));
    std::unique_ptr<TComponent> Copy(ReadComponent(S, nullptr, Skip.Hook()));
    ASSERT_EQ(Skip.Messages.size(), 1u);
    // The text stops at "UTF-" so that it fits both the UTF-8 and the UTF-16 message.
    EXPECT_NE(Skip.Messages[0].find("Error reading W.Caption: Invalid UTF-"), std::string::npos)
        << Skip.Messages[0];
    EXPECT_EQ(static_cast<TStreamWidget*>(Copy.get())->Count(), 7);
    // Refused text must not be stored in part, so the caption is still empty.
    EXPECT_EQ(static_cast<TStreamWidget*>(Copy.get())->Caption(), "");
  }
}

TEST_F(StreamBadEntries, ComponentsThatCannotBeCreatedAreSkippedWithTheirChildren) {
  // The parts fail for different reasons: A has an unregistered class, 9Bad an invalid name, the
  // second B a name already taken, C a class not registered for streaming, and Missing refers to
  // an inherited component that is not there. Just the first B is good.
  const std::string Text =
      "object Root: TStreamWidget\n"
      "  object A: TStreamUnregistered\n"
      "    Count = 1\n"
      "    object Inner: TStreamWidget\n"
      "    end\n"
      "  end\n"
      "  object 9Bad: TStreamWidget\n"
      "  end\n"
      "  object B: TStreamWidget\n"
      "    Count = 2\n"
      "  end\n"
      "  object B: TStreamWidget\n"
      "  end\n"
      "  object C: TComponent\n"
      "  end\n"
      "  inherited Missing: TStreamWidget\n"
      "  end\n"
      "end\n";
  // "9Bad" is no identifier; the text form cannot carry it, so it is patched into the bytes.
  std::string Bytes = ObjectTextToBinary(std::string(Text).replace(Text.find("9Bad"), 4, "Bad9"));
  // Both names have four characters, so the length byte before the name stays right and no later
  // position moves.
  Bytes.replace(Bytes.find("Bad9"), 4, "9Bad");
  TSkipAll Skip;
  struct TSeen {
    std::string Parent, Class, Name;
    bool Created;
  };
  std::vector<TSeen> Seen;
  TMemoryStream S(Bytes);
  TReader Reader(S);
  Reader.OnError = Skip.Hook();
  Reader.OnComponentRead = [&](TReader&, TComponent* Parent, const std::string& Class,
                               const std::string& Name, TComponent* C) {
    // The root is reported without a parent, and a skipped component arrives as null, so its name
    // and class must come from the stream.
    Seen.push_back({Parent ? Parent->Name() : "", Class, Name, C != nullptr});
  };
  std::unique_ptr<TComponent> Root(Reader.ReadRootComponent());
  auto* W = static_cast<TStreamWidget*>(Root.get());
  ASSERT_EQ(W->Children().size(), 1u);
  EXPECT_EQ(W->Children()[0]->Name(), "B");
  // The value 2 shows that the first B was kept and the duplicate dropped.
  EXPECT_EQ(W->Children()[0]->Count(), 2);
  EXPECT_EQ(W->ComponentCount(), 1);  // nothing refused is left behind
  EXPECT_EQ(Skip.Messages, (std::vector<std::string>{
                               "Error reading A: Class TStreamUnregistered not found",
                               "Error reading 9Bad: \"9Bad\" is not a valid component name",
                               "Error reading B: A component named B already exists",
                               "Error reading C: Class TComponent not found",
                               "Error reading Missing: Ancestor for \"Missing\" not found",
                           }));
  // Skipped entries are reported in stream order too; children of a skipped one are not entries.
  std::vector<std::string> Order;
  for (const TSeen& E : Seen) Order.push_back(E.Parent + "/" + E.Name + (E.Created ? "" : " skipped"));
  // Inner does not appear: when A is skipped its contents are passed over without reports of their
  // own.
  EXPECT_EQ(Order, (std::vector<std::string>{"/Root", "Root/A skipped", "Root/9Bad skipped", "Root/B",
                                             "Root/B skipped", "Root/C skipped", "Root/Missing skipped"}));

  // Without the hook the first one ends the read.
  EXPECT_EQ(ReadError(Bytes), "Error reading A: Class TStreamUnregistered not found at position 24");
}

TEST_F(StreamBadEntries, AFailingLoadedIsReportedAfterEveryComponentIsLoaded) {
  const std::string Bytes = ObjectTextToBinary(
      "object Root: TStreamWidget\n  object Bad: TStreamBadLoad\n  end\n  object Good: TStreamWidget\n  "
      "end\nend\n");
  TStreamLoadLog Log;
  StreamLog = &Log;
  TSkipAll Skip;
  // The temporary stream lives until the end of this statement, which is as long as the read needs
  // it.
  auto Copy = std::unique_ptr<TComponent>(
      ReadComponent(*std::make_unique<TMemoryStream>(Bytes), nullptr, Skip.Hook()));
  // Good comes after Bad and is still loaded, so a failing Loaded does not cost the others theirs.
  EXPECT_EQ(Log.Loaded, (std::vector<std::string>{"Root", "Bad", "Good"}));
  EXPECT_EQ(Skip.Messages, (std::vector<std::string>{"Error loading Bad: Circular links are not allowed"}));
  // The component whose Loaded failed must not be left in the loading state.
  EXPECT_FALSE(Copy->Components(0)->IsLoading());

  // Unhandled, it fails the read: everything it created is freed.
  Log = {};
  EXPECT_NE(ReadError(Bytes).find("Error loading Bad: Circular links are not allowed at position"),
            std::string::npos);
  // Clearing the pointer here also keeps the first tree, which is freed when the test ends, out of
  // the log.
  StreamLog = nullptr;
  // The reverse of the order of creation, with the root last.
  EXPECT_EQ(Log.Destroyed, (std::vector<std::string>{"Good", "Bad", "Root"}));
}

// ---- Structural faults ------------------------------------------------------------------------

class StreamCorrupt : public ::testing::Test {
 protected:
  // The source mixes strings, a list, binary data, a collection, a nested note, a reference and
  // two levels of children, so that cutting it at each length stops the reader inside many
  // different structures.
  StreamCorrupt() {
    RegisterStreamTestClasses();
    Source.SetName("Root");
    Source.SetCaption("caption \u00e9");
    Source.Items = {"x", "y"};
    Source.Data = {1, 2, 3};
    Source.Points.push_back(std::make_unique<TStreamPoint>());
    Source.Points[0]->SetLabel("p");
    auto* A = new TStreamWidget(&Source);
    A->SetName("A");
    A->SetParentComponent(&Source);
    A->SetPartner(&Source);
    A->Frame()->Note = "n";
    auto* B = new TStreamWidget(&Source);
    B->SetName("B");
    // B is owned by Source but placed inside A, which gives the stream a child within a child.
    B->SetParentComponent(A);
    B->SetRatio(2);
    // Has to be the last step, since the bytes record the tree as it is at this moment.
    Bytes = Written(Source);
  }

  TStreamWidget Source{nullptr};
  std::string Bytes;
};

// Cut anywhere, the stream raises EReadError; nothing leaks and a given root is left as it was.
TEST_F(StreamCorrupt, EveryTruncationIsAnErrorAndLeavesNothingBehind) {
  // Runs from the empty stream up to one byte short of the full one, where just the zero closing
  // the root's child list is missing.
  for (size_t Len = 0; Len < Bytes.size(); ++Len) {
    SCOPED_TRACE(Len);
    TStreamLoadLog Log;
    StreamLog = &Log;
    const std::string Cut = Bytes.substr(0, Len);
    // The hook would accept any fault offered to it, so an error that still arrives here cannot be
    // skipped.
    TSkipAll Skip;
    std::string Message = ReadError(Cut, nullptr, Skip.Hook());
    EXPECT_NE(Message.find("at position"), std::string::npos) << Message;

    TStreamWidget Target(nullptr);
    Target.SetName("Target");
    // The message was checked above; this second read is made for the state it leaves in Target.
    ReadError(Cut, &Target, Skip.Hook());
    EXPECT_EQ(Target.ComponentCount(), 0);
    EXPECT_TRUE(Target.Children().empty());
    // Flags left set would make later code take Target for a component still being read.
    EXPECT_TRUE((Target.ComponentState() * TComponentState{csLoading, csReading, csFixups}).Empty());
    // Log belongs to this round of the loop, so the global must be cleared before the round ends.
    StreamLog = nullptr;
    // Created components were freed; Loaded never ran on a half-read tree.
    EXPECT_TRUE(Log.Loaded.empty());
  }
}

TEST_F(StreamCorrupt, StructuralFaultsRaiseWithTheirPositionEvenWithAHook) {
  struct TCase {
    const char* What;
    std::string Bytes;
    const char* Message;
  };
  // Positions follow from the 20-byte header: "Bogus" with its length takes six bytes, so its kind
  // byte is at 26. For Caption the kind is at 28 and the length at 29 to 32, so the data would
  // begin at 33, where only the two closing zeros are left. The wide string counts units: 3 need
  // six bytes and four remain. Lengths are checked against the bytes left, so a huge one is
  // refused by its number.
  const TCase Cases[] = {
      {"empty", "", "Unexpected end of stream at position 0"},
      {"wrong signature", "TPF1" + Bytes.substr(4),
       "Invalid stream format: no component stream signature at position 0"},
      {"form text, not binary", "object Root: TStreamWidget\nend\n",
       "no component stream signature at position 0"},
      {"unknown value type", WithEntries(Entry("Bogus", "\x63")), "Unknown value type 99 at position 26"},
      {"unknown type in a list", WithEntries(Entry("Items", "\x01\x06\x01x\x16\x00")),
       "Unknown value type 22"},
      {"long string past the end", WithEntries(Entry("Caption", std::string("\x0C\xFF\xFF\x00\x00", 5))),
       "Length 65535 exceeds the 2 bytes left at position 33"},
      {"UTF-8 string past the end", WithEntries(Entry("Caption", std::string("\x14\x10\x00\x00\x00", 5))),
       "Length 16 exceeds"},
      {"huge length", WithEntries(Entry("Caption", std::string("\x14\xFF\xFF\xFF\xFF", 5))),
       "Length 4294967295 exceeds"},
      {"wide string past the end",
       WithEntries(Entry("Caption", std::string("\x12\x03\x00\x00\x00\x41\x00", 7))), "Length 3 exceeds"},
      {"binary past the end", WithEntries(Entry("Data", std::string("\x0A\x00\x00\x00\x10", 5))),
       "Length 268435456 exceeds"},
      {"short string past the end",
       WithEntries(Entry("Caption",
                         "\x06\x40"
                         "abc")),
       "Unexpected end of stream"},
      {"set without its end",
       "TPF0\x0DTStreamWidget\x01W" + Entry("Styles",
                                            "\x0B\x06"
                                            "fsBold"),
       "Unexpected end of stream at position 35"},
      {"collection item without a list", WithEntries(Entry("Points", "\x0E\x06\x01x")),
       "Invalid value type 6, 1 expected"},
      {"empty class name of the root", std::string("TPF0\x00\x01W\x00\x00", 9),
       "Component class name expected at position 4"},
      {"unregistered root class", std::string("TPF0\x04TNop\x00\x00\x00", 11),
       "Class TNop not found at position"},
      {"root class that is no component", std::string("TPF0\x0BTPersistent\x00\x00\x00", 18),
       "Class TPersistent not found"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TSkipAll Skip;
    // Reading with the accepting hook shows that these faults are not put to a vote.
    std::string Message = ReadError(C.Bytes, nullptr, Skip.Hook());
    EXPECT_NE(Message.find(C.Message), std::string::npos) << Message;
  }
}

TEST_F(StreamCorrupt, NestingIsBoundedAt64Levels) {
  auto Chain = [](int Levels) {
    // A level opens with 16 bytes: 14 of class name, one for the empty name and one ending its
    // properties. The second loop adds the zeros that end the child lists, from the innermost
    // outwards.
    std::string S = "TPF0";
    for (int i = 0; i < Levels; ++i) S += std::string("\x0DTStreamWidget\x00\x00", 16);
    for (int i = 0; i < Levels; ++i) S += std::string(1, '\0');
    return S;
  };
  // 64 components inside each other are read; one more is refused.
  std::unique_ptr<TComponent> Deep(ReadComponent(*std::make_unique<TMemoryStream>(Chain(64))));
  // Starts at 1 for the root, as the loop counts only the steps down to a child.
  int Levels = 1;
  for (auto* W = static_cast<TStreamWidget*>(Deep.get()); !W->Children().empty(); W = W->Children()[0])
    ++Levels;
  EXPECT_EQ(Levels, 64);
  EXPECT_EQ(Written(*Deep), Chain(64));
  // The 65th component begins after the signature and 64 levels of 16 bytes: 4 + 64 * 16 = 1028.
  EXPECT_NE(ReadError(Chain(65)).find("Nesting deeper than 64 levels at position 1028"), std::string::npos);
  // The conversion to text has the same limit and does not depend on components being created.
  EXPECT_THROW(ObjectBinaryToText(Chain(65)), EReadError);

  // Lists, even in an entry that is skipped, and collections.
  auto Lists = [](size_t Depth) {
    // Each 01 opens a list and each zero closes one, so the value is well formed and depth is the
    // only thing wrong with it.
    return WithEntries(Entry("Bogus", std::string(Depth, '\x01') + std::string(Depth, '\0')));
  };
  TSkipAll Skip;
  // The widget takes one level itself, so 63 lists reach exactly 64 and the next one is too many.
  EXPECT_EQ(ReadError(Lists(63), nullptr, Skip.Hook()), "no error");
  EXPECT_NE(ReadError(Lists(64), nullptr, Skip.Hook()).find("Nesting deeper than 64 levels"),
            std::string::npos);
  std::string Items = "\x0E";
  // A round opens an item and starts another Points collection inside it. The closing zeros can be
  // left out because the limit is reached first.
  for (int i = 0; i < 70; ++i) Items += std::string("\x01\x06Points\x0E", 9);
  EXPECT_NE(ReadError(WithEntries(Entry("Points", Items)), nullptr, Skip.Hook())
                .find("Nesting deeper than 64 levels"),
            std::string::npos);
  // A million nested lists are refused as quickly, without exhausting the stack.
  EXPECT_NE(ReadError(Lists(1000000), nullptr, Skip.Hook()).find("Nesting deeper"), std::string::npos);
}

TEST_F(StreamCorrupt, EveryUnknownValueTagIsRefused) {
  // The known kinds end at 21, so these are the remaining values a kind byte can have.
  for (int Tag = 22; Tag < 256; ++Tag) {
    SCOPED_TRACE(Tag);
    TSkipAll Skip;
    std::string Message =
        ReadError(WithEntries(Entry("Count", std::string(1, static_cast<char>(Tag)) + "\x02\x07")), nullptr,
                  Skip.Hook());
    // The kind byte of Count is at 20 + 6 = 26. The message has no "Error reading" in front,
    // unlike those for entries that can be skipped.
    EXPECT_EQ(Message, "Unknown value type " + std::to_string(Tag) + " at position 26");
    // The hook was told once and accepted the entry, yet the read ends: a value of unknown kind
    // has no known length, so the reader cannot find the next entry.
    EXPECT_EQ(Skip.Messages.size(), 1u);
  }
}

}  // namespace
}  // namespace vex
