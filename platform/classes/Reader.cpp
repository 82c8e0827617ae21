// TReader: components read from an untrusted stream, created only from the class registry, with
// name fix-ups and Loaded once the whole stream is read.
#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "platform/classes/Filer.h"
#include "platform/classes/Filer_p.h"

namespace vex {

namespace {

constexpr size_t kReadBufferSize = 4096;
constexpr uint8_t ffInherited = 1;
constexpr uint8_t ffChildPos = 2;
constexpr uint8_t ffInline = 4;

bool IsIntKind(TValueType T) {
  return T == vaInt8 || T == vaInt16 || T == vaInt32 || T == vaInt64;
}

bool IsStringKind(TValueType T) {
  return T == vaString || T == vaLString || T == vaWString || T == vaUTF8String;
}

bool IsFloatKind(TValueType T) {
  return T == vaExtended || T == vaDouble || T == vaSingle || T == vaCurrency || T == vaDate;
}

// Names of properties and components are ASCII identifiers.
std::string AsciiLower(std::string_view S) {
  std::string Out(S);
  for (char& Ch : Out)
    if (Ch >= 'A' && Ch <= 'Z') Ch = static_cast<char>(Ch + 32);
  return Out;
}

std::string ComponentLabel(const TComponent& C) {
  return C.Name().empty() ? C.ClassName() : C.Name();
}

[[noreturn]] void InvalidValue(std::string_view Text) {
  throw EPropertyError(FmtStr("Invalid property value \"%s\"", {Text}));
}

}  // namespace

// A reference waiting for the end of the stream.
struct TReader::TFixup {
  TComponent* Component;  // whose entry held it; nullptr once that component is gone
  TPersistent* Instance;  // the object with the property: the component, a nested object or an item
  const TPropInfo* Prop;
  std::string Name;  // of the referenced component
  std::string Path;  // for messages
  int64_t Position;  // of the entry
};

// The extra entry the reader looks for while an instance declares its DefineProperties.
struct TReader::TDefineSearch {
  std::string_view Name;
  TReaderProc Read;
  TStreamProc ReadBinary;
  bool Found = false;
};

// Hears of components freed while the stream is read (a setter or Loaded may free one), so that
// no list below keeps a dangling pointer.
class TReader::TGuard : public TComponent {
 public:
  explicit TGuard(TState& State) : TComponent(nullptr), FState(State) {}

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TState& FState;
};

// What one ReadRootComponent call has done so far.
class TReader::TState {
 public:
  TState() : Guard(*this) {}

  struct TTouched {
    TComponent* Component;
    TComponentState Before;
  };
  std::vector<TComponent*> Created;  // in creation order; nullptr once freed by someone else
  std::vector<TComponent*> Loaded;   // every component read, in stream order
  std::vector<TTouched> Touched;     // components that existed before, with their state flags
  std::vector<TFixup> Fixups;
  // The root's components by lower-case name with their index, for the fix-ups: a lookup is
  // checked against the root's list before it is trusted, since setters may rename or free.
  std::unordered_map<std::string, std::pair<int, TComponent*>> Names;

  void Track(TComponent* C) { C->FreeNotification(&Guard); }
  void Forget(TComponent* C) {
    for (TComponent*& X : Created)
      if (X == C) X = nullptr;
    for (TComponent*& X : Loaded)
      if (X == C) X = nullptr;
    for (TTouched& T : Touched)
      if (T.Component == C) T.Component = nullptr;
    for (TFixup& F : Fixups)
      if (F.Component == C || F.Instance == C) F.Component = nullptr;
  }

 private:
  TGuard Guard;  // last: destroyed first, while the lists it edits still exist
};

void TReader::TGuard::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent && AComponent->IsDestroying()) FState.Forget(AComponent);
  TComponent::Notification(AComponent, Operation);
}

// ---- Input -------------------------------------------------------------------------------------

TReader::TReader(TStream& Stream)
    : FStream(Stream), FStreamSize(Stream.Size()), FBufStart(Stream.Position()), FBuffer(kReadBufferSize) {}

TReader::~TReader() {
  try {
    FStream.SetPosition(Position());
  } catch (...) {
    // Nothing to report from a destructor; the stream stays where it is.
  }
}

void TReader::Error(const std::string& Message) const {
  throw EReadError(FmtStr("%s at position %d", {Message, IntToStr(Position())}), Position());
}

void TReader::Fill(size_t Count) {
  // Keeps the unread bytes and appends what the stream has; Count is at most the buffer size.
  size_t Left = FBufLen - FBufPos;
  if (Left >= Count) return;
  if (FBufPos > 0) {
    std::memmove(FBuffer.data(), FBuffer.data() + FBufPos, Left);
    FBufStart += static_cast<int64_t>(FBufPos);
    FBufPos = 0;
    FBufLen = Left;
  }
  while (FBufLen < Count) {
    size_t N = FStream.Read(FBuffer.data() + FBufLen, FBuffer.size() - FBufLen);
    if (N == 0) {
      // Report where the missing bytes begin.
      FBufPos = FBufLen;
      Error("Unexpected end of stream");
    }
    FBufLen += N;
  }
}

void TReader::Need(size_t Count) {
  if (FBufLen - FBufPos < Count) Fill(Count);
}

uint8_t TReader::ReadByte() {
  Need(1);
  return FBuffer[FBufPos++];
}

void TReader::ReadBytes(void* Data, size_t Count) {
  auto* Out = static_cast<uint8_t*>(Data);
  while (Count > 0) {
    if (FBufPos == FBufLen) Fill(1);
    size_t N = std::min(Count, FBufLen - FBufPos);
    std::memcpy(Out, FBuffer.data() + FBufPos, N);
    FBufPos += N;
    Out += N;
    Count -= N;
  }
}

void TReader::Seek(int64_t Pos) {
  if (Pos >= FBufStart && Pos <= FBufStart + static_cast<int64_t>(FBufLen)) {
    FBufPos = static_cast<size_t>(Pos - FBufStart);
    return;
  }
  FStream.SetPosition(Pos);
  FBufStart = Pos;
  FBufPos = FBufLen = 0;
}

void TReader::SkipBytes(uint64_t Count) {
  if (Count > static_cast<uint64_t>(std::max<int64_t>(0, FStreamSize - Position())))
    Error("Unexpected end of stream");
  Seek(Position() + static_cast<int64_t>(Count));
}

uint64_t TReader::ReadLength(uint64_t UnitSize) {
  uint8_t B[4];
  ReadBytes(B, 4);
  uint64_t Count = B[0] | (uint32_t{B[1]} << 8) | (uint32_t{B[2]} << 16) | (uint32_t{B[3]} << 24);
  // Checked before anything is allocated for it: a length can never exceed what is left.
  int64_t Left = std::max<int64_t>(0, FStreamSize - Position());
  if (Count * UnitSize > static_cast<uint64_t>(Left))
    Error(FmtStr("Length %d exceeds the %d bytes left",
                 {IntToStr(static_cast<int64_t>(Count)), IntToStr(Left)}));
  return Count;
}

std::string TReader::ReadShortString() {
  size_t Len = ReadByte();
  std::string S(Len, '\0');
  ReadBytes(S.data(), Len);
  return S;
}

void TReader::SkipShortString() {
  SkipBytes(ReadByte());
}

void TReader::Enter() {
  if (FDepth >= kMaxStreamNesting)
    Error(FmtStr("Nesting deeper than %d levels", {IntToStr(kMaxStreamNesting)}));
  ++FDepth;
}

namespace {
// Leaves a level of nesting on every path out of a reading function.
struct TLevel {
  int& Depth;
  ~TLevel() { --Depth; }
};
}  // namespace

// ---- Values ------------------------------------------------------------------------------------

TValueType TReader::NextValue() {
  Need(1);
  return static_cast<TValueType>(FBuffer[FBufPos]);
}

TValueType TReader::ReadValue() {
  return static_cast<TValueType>(ReadByte());
}

bool TReader::EndOfList() {
  return NextValue() == vaNull;
}

void TReader::CheckValue(TValueType Expected) {
  if (NextValue() != Expected)
    Error(FmtStr("Invalid value type %d, %d expected", {IntToStr(NextValue()), IntToStr(Expected)}));
  ++FBufPos;
}

void TReader::ReadSignature() {
  char Sig[4];
  ReadBytes(Sig, 4);
  if (std::memcmp(Sig, kFilerSignature, 4) != 0) {
    Seek(Position() - 4);
    Error("Invalid stream format: no component stream signature");
  }
}

void TReader::ReadPrefix(uint8_t& Flags, int64_t& ChildPos) {
  Flags = 0;
  ChildPos = 0;
  if ((NextValue() & 0xF0) != 0xF0) return;
  Flags = ReadByte() & 0x0F;
  if (Flags & ffChildPos) ChildPos = ReadInteger();
}

std::string TReader::ReadStr() {
  return ReadShortString();
}

int64_t TReader::ReadInteger() {
  uint8_t B[8];
  switch (NextValue()) {
    case vaInt8:
      ++FBufPos;
      return static_cast<int8_t>(ReadByte());
    case vaInt16:
      ++FBufPos;
      ReadBytes(B, 2);
      return static_cast<int16_t>(B[0] | (B[1] << 8));
    case vaInt32:
      ++FBufPos;
      ReadBytes(B, 4);
      return static_cast<int32_t>(B[0] | (uint32_t{B[1]} << 8) | (uint32_t{B[2]} << 16) |
                                  (uint32_t{B[3]} << 24));
    case vaInt64: {
      ++FBufPos;
      ReadBytes(B, 8);
      uint64_t V = 0;
      for (int i = 7; i >= 0; --i) V = (V << 8) | B[i];
      return static_cast<int64_t>(V);
    }
    default:
      Error(FmtStr("Invalid value type %d, an integer expected", {IntToStr(NextValue())}));
  }
}

bool TReader::ReadBoolean() {
  TValueType T = NextValue();
  if (T != vaFalse && T != vaTrue) Error(FmtStr("Invalid value type %d, a Boolean expected", {IntToStr(T)}));
  ++FBufPos;
  return T == vaTrue;
}

double TReader::ReadFloat() {
  TValueType T = NextValue();
  if (IsIntKind(T)) return static_cast<double>(ReadInteger());
  if (!IsFloatKind(T)) Error(FmtStr("Invalid value type %d, a number expected", {IntToStr(T)}));
  ++FBufPos;
  uint8_t B[10];
  switch (T) {
    case vaExtended: {
      ReadBytes(B, 10);
      double V;
      if (ExtendedToDouble(B, V) != TExtendedStatus::Ok) throw EConvertError("Invalid extended value");
      return V;
    }
    case vaSingle: {
      ReadBytes(B, 4);
      uint32_t Bits = B[0] | (uint32_t{B[1]} << 8) | (uint32_t{B[2]} << 16) | (uint32_t{B[3]} << 24);
      float F;
      std::memcpy(&F, &Bits, 4);
      return F;
    }
    default: {  // vaDouble, vaDate, vaCurrency: 8 bytes
      ReadBytes(B, 8);
      uint64_t Bits = 0;
      for (int i = 7; i >= 0; --i) Bits = (Bits << 8) | B[i];
      if (T == vaCurrency) return static_cast<double>(static_cast<int64_t>(Bits)) / 10000.0;
      double D;
      std::memcpy(&D, &Bits, 8);
      return D;
    }
  }
}

int64_t TReader::ReadCurrency() {
  CheckValue(vaCurrency);
  uint8_t B[8];
  ReadBytes(B, 8);
  uint64_t V = 0;
  for (int i = 7; i >= 0; --i) V = (V << 8) | B[i];
  return static_cast<int64_t>(V);
}

std::string TReader::ReadString() {
  TValueType T = NextValue();
  if (!IsStringKind(T)) Error(FmtStr("Invalid value type %d, a string expected", {IntToStr(T)}));
  ++FBufPos;
  if (T == vaWString) {
    uint64_t Units = ReadLength(2);
    std::vector<uint8_t> Raw(Units * 2);
    ReadBytes(Raw.data(), Raw.size());
    auto S = Utf16LeToUtf8(Raw.data(), Units);
    if (!S) throw EConvertError("Invalid UTF-16 text");
    return std::move(*S);
  }
  size_t Len = T == vaString ? ReadByte() : ReadLength(1);
  std::string S(Len, '\0');
  ReadBytes(S.data(), Len);
  if (T == vaUTF8String) {
    if (!IsValidUtf8(S)) throw EConvertError("Invalid UTF-8 text");
    return S;
  }
  for (char C : S)
    if (static_cast<unsigned char>(C) >= 0x80) return Windows1252ToUtf8(S);
  return S;
}

std::string TReader::ReadIdent() {
  switch (NextValue()) {
    case vaIdent:
      ++FBufPos;
      return ReadShortString();
    case vaFalse:
      ++FBufPos;
      return "False";
    case vaTrue:
      ++FBufPos;
      return "True";
    case vaNil:
      ++FBufPos;
      return "nil";
    default:
      Error(FmtStr("Invalid value type %d, an identifier expected", {IntToStr(NextValue())}));
  }
}

uint64_t TReader::ReadSet(const TEnumInfo& Type) {
  CheckValue(vaSet);
  uint64_t Bits = 0;
  while (true) {
    std::string Name = ReadShortString();
    if (Name.empty()) return Bits;
    int V = Type.ValueOf(Name);
    if (V < 0 || V >= 64) InvalidValue(Name);
    Bits |= uint64_t{1} << V;
  }
}

std::vector<uint8_t> TReader::ReadBinary() {
  CheckValue(vaBinary);
  std::vector<uint8_t> Data(ReadLength(1));
  ReadBytes(Data.data(), Data.size());
  return Data;
}

void TReader::SkipValue() {
  TValueType T = NextValue();
  ++FBufPos;
  switch (T) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
      return;
    case vaList: {
      Enter();
      TLevel L{FDepth};
      while (!EndOfList()) SkipValue();
      ++FBufPos;
      return;
    }
    case vaInt8:
      SkipBytes(1);
      return;
    case vaInt16:
      SkipBytes(2);
      return;
    case vaInt32:
    case vaSingle:
      SkipBytes(4);
      return;
    case vaInt64:
    case vaDouble:
    case vaCurrency:
    case vaDate:
      SkipBytes(8);
      return;
    case vaExtended:
      SkipBytes(10);
      return;
    case vaString:
    case vaIdent:
      SkipShortString();
      return;
    case vaLString:
    case vaUTF8String:
    case vaBinary:
      SkipBytes(ReadLength(1));
      return;
    case vaWString:
      SkipBytes(ReadLength(2) * 2);
      return;
    case vaSet:
      while (true) {
        size_t Len = ReadByte();
        if (Len == 0) return;
        SkipBytes(Len);
      }
    case vaCollection: {
      Enter();
      TLevel L{FDepth};
      while (!EndOfList()) {
        if (IsIntKind(NextValue())) SkipValue();
        CheckValue(vaList);
        while (!EndOfList()) {
          SkipShortString();
          SkipValue();
        }
        ++FBufPos;
      }
      ++FBufPos;
      return;
    }
  }
  --FBufPos;
  Error(FmtStr("Unknown value type %d", {IntToStr(T)}));
}

void TReader::ReadCollection(const std::function<TPersistent*(int Index)>& AddItem) {
  CheckValue(vaCollection);
  Enter();
  TLevel L{FDepth};
  std::string Entry = FEntryPath;
  for (int Index = 0; !EndOfList(); ++Index) {
    if (IsIntKind(NextValue())) ReadInteger();  // the item's order: items are read in stream order
    CheckValue(vaList);
    TPersistent* Item = AddItem ? AddItem(Index) : nullptr;
    std::string Prefix = FmtStr("%s[%d].", {Entry, IntToStr(Index)});
    if (Item) {
      ReadPropertiesOf(*Item, FCurrent, Prefix);
    } else {
      while (!EndOfList()) {
        SkipShortString();
        SkipValue();
      }
      ++FBufPos;
    }
  }
  ++FBufPos;
}

void TReader::ReadProperties(TPersistent& Instance) {
  ReadPropertiesOf(Instance, FCurrent, FEntryPath + ".");
}

// ---- Extra entries -----------------------------------------------------------------------------

void TReader::DefineProperty(std::string_view Name, const TReaderProc& ReadData, const TWriterProc&, bool) {
  if (FSearch && !FSearch->Found && ReadData && SameText(Name, FSearch->Name)) {
    FSearch->Found = true;
    FSearch->Read = ReadData;
  }
}

void TReader::DefineBinaryProperty(std::string_view Name, const TStreamProc& ReadData, const TStreamProc&,
                                   bool) {
  if (FSearch && !FSearch->Found && ReadData && SameText(Name, FSearch->Name)) {
    FSearch->Found = true;
    FSearch->ReadBinary = ReadData;
  }
}

// ---- Properties --------------------------------------------------------------------------------

const TPropInfo* TReader::FindProperty(const TClassInfo& Class, std::string_view Name) {
  // TClassInfo::FindProperty compares with each property in turn; a stream names forty properties
  // of one class a thousand times. The table gives the same answer: the most derived declaration,
  // the first of a class's own.
  auto& Table = FPropTables[&Class];
  if (Table.empty()) {
    for (const TClassInfo* C = &Class; C; C = C->Parent())
      for (const TPropInfo& P : C->OwnProperties()) Table.emplace(AsciiLower(P.Name), &P);
    if (Table.empty()) Table.emplace(std::string(), nullptr);  // a class without properties
  }
  auto It = Table.find(AsciiLower(Name));
  return It == Table.end() ? nullptr : It->second;
}

bool TReader::AcceptsKind(const TPropInfo& P, TValueType Kind) {
  switch (P.Kind) {
    case pkInteger:
      return IsIntKind(Kind) || (Kind == vaIdent && P.Idents);
    case pkEnum:
      return Kind == vaIdent || ((Kind == vaFalse || Kind == vaTrue) && P.EnumType == &EnumInfo<bool>());
    case pkSet:
      return Kind == vaSet;
    case pkFloat:
      return IsFloatKind(Kind) || IsIntKind(Kind);
    case pkString:
      return IsStringKind(Kind);
    case pkComponent:
      return Kind == vaIdent || Kind == vaNil;
    case pkObject:
      return false;
  }
  return false;
}

bool TReader::HandleError(const std::string& Message, int64_t Position) {
  bool Handled = false;
  if (OnError) OnError(*this, Message, Handled);
  if (!Handled) {
    // Marks the error as final, so that an extra entry's reader around it does not report it again.
    FFailing = true;
    throw EReadError(FmtStr("%s at position %d", {Message, IntToStr(Position)}), Position);
  }
  return true;
}

void TReader::ErrorAt(const std::string& Message, int64_t Position) const {
  throw EReadError(FmtStr("%s at position %d", {Message, IntToStr(Position)}), Position);
}

void TReader::ReadPropertiesOf(TPersistent& Instance, TComponent* Component, const std::string& NamePrefix) {
  // Not a level of its own: the component or collection whose properties these are counts.
  while (!EndOfList()) ReadProperty(Instance, Component, NamePrefix);
  ++FBufPos;
}

void TReader::ReadProperty(TPersistent& Instance, TComponent* Component, const std::string& NamePrefix) {
  const int64_t EntryPos = Position();
  const std::string Path = ReadShortString();
  auto Fail = [&](const std::string& Problem) {
    HandleError(FmtStr("Error reading %s%s: %s", {NamePrefix, Path, Problem}), EntryPos);
    SkipValue();
  };
  std::string Last;
  TPersistent* Obj = FindNestedObject(Instance, Path, &Last);
  if (!Obj) return Fail(FmtStr("Property %s does not exist", {Path}));
  const TPropInfo* P = FindProperty(Obj->ClassType(), Last);
  const TValueType Kind = NextValue();
  // A published property takes the value when its kind fits; otherwise an extra entry of the same
  // name may (a class can keep an old entry name whose value is of another kind).
  if (P && P->Kind != pkObject && !P->ReadOnly() && AcceptsKind(*P, Kind)) {
    ApplyPublished(*Obj, *P, Component, NamePrefix, Path, EntryPos);
    return;
  }
  if (ApplyDefined(*Obj, Last, NamePrefix + Path, EntryPos)) return;
  if (!P) return Fail(FmtStr("Property %s does not exist", {Path}));
  if (P->Kind == pkObject) return Fail(FmtStr("Property %s is an object; set its own properties", {Path}));
  if (P->ReadOnly()) return Fail(FmtStr("Property %s is read-only", {Path}));
  return Fail(FmtStr("Invalid property value (value type %d)", {IntToStr(Kind)}));
}

bool TReader::ApplyPublished(TPersistent& Obj, const TPropInfo& P, TComponent* Component,
                             const std::string& NamePrefix, const std::string& Path, int64_t EntryPos) {
  const int64_t ValuePos = Position();
  try {
    switch (P.Kind) {
      case pkInteger: {
        int64_t V;
        if (NextValue() == vaIdent) {
          ++FBufPos;
          std::string Ident = ReadShortString();
          auto Named = P.Idents->ToInt(Ident);
          if (!Named) InvalidValue(Ident);
          V = *Named;
        } else {
          V = ReadInteger();
        }
        P.SetOrd(Obj, V);
        break;
      }
      case pkEnum: {
        int V;
        if (NextValue() == vaIdent) {
          ++FBufPos;
          std::string Ident = ReadShortString();
          V = P.EnumType->ValueOf(Ident);
          if (V < 0) InvalidValue(Ident);
        } else {
          V = ReadBoolean() ? 1 : 0;
        }
        P.SetOrd(Obj, V);
        break;
      }
      case pkSet:
        P.SetOrd(Obj, static_cast<int64_t>(ReadSet(*P.EnumType)));
        break;
      case pkFloat:
        P.SetFloat(Obj, ReadFloat());
        break;
      case pkString:
        P.SetStr(Obj, ReadString());
        break;
      case pkComponent: {
        if (NextValue() == vaNil) {
          ++FBufPos;
          P.SetComponent(Obj, nullptr);
          break;
        }
        if (!FState) throw EReadError("References are read only inside ReadRootComponent");
        ++FBufPos;
        std::string Name = ReadShortString();
        TComponent* Holder = Component ? Component : FCurrent;
        FState->Fixups.push_back({Holder, &Obj, &P, std::move(Name), NamePrefix + Path, EntryPos});
        if (Holder) Holder->SetComponentStateFlag(csFixups, true);
        break;
      }
      case pkObject:
        break;
    }
    return true;
  } catch (const EReadError&) {
    throw;  // the stream itself is broken: nothing can be skipped
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& E) {
    HandleError(FmtStr("Error reading %s%s: %s", {NamePrefix, Path, E.what()}), EntryPos);
    Seek(ValuePos);
    SkipValue();
    return false;
  }
}

bool TReader::ApplyDefined(TPersistent& Obj, std::string_view Name, const std::string& Path,
                           int64_t EntryPos) {
  TDefineSearch Search;
  Search.Name = Name;
  TDefineSearch* Saved = FSearch;
  FSearch = &Search;
  try {
    Obj.DefineProperties(*this);
  } catch (...) {
    FSearch = Saved;
    throw;
  }
  FSearch = Saved;
  if (!Search.Found) return false;

  // The entry's own code may read items and properties: their messages start with its path.
  struct TEntry {
    TReader& R;
    std::string Path;
    int64_t Pos;
    ~TEntry() {
      R.FEntryPath = std::move(Path);
      R.FEntryPos = Pos;
    }
  } SavedEntry{*this, std::move(FEntryPath), FEntryPos};
  FEntryPath = Path;
  FEntryPos = EntryPos;
  // The value's extent is known before the entry's own code reads it: a reader that stops early,
  // reads too far or raises still leaves the stream on the next entry.
  const int64_t Start = Position();
  SkipValue();
  const int64_t End = Position();
  Seek(Start);
  try {
    if (Search.Read) {
      Search.Read(*this);
    } else {
      std::vector<uint8_t> Data = ReadBinary();
      TMemoryStream Stream(Data.data(), Data.size());
      Search.ReadBinary(Stream);
    }
    if (Position() != End) throw EReadError("the entry was not read as one value");
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& E) {
    if (FFailing) throw;
    HandleError(FmtStr("Error reading %s: %s", {Path, E.what()}), EntryPos);
  }
  Seek(End);
  return true;
}

// ---- Components --------------------------------------------------------------------------------

void TReader::SkipComponentBody() {
  while (!EndOfList()) {
    SkipShortString();
    SkipValue();
  }
  ++FBufPos;
  while (!EndOfList()) {
    Enter();
    TLevel L{FDepth};
    uint8_t Flags;
    int64_t ChildPos;
    ReadPrefix(Flags, ChildPos);
    SkipShortString();
    SkipShortString();
    SkipComponentBody();
  }
  ++FBufPos;
}

void TReader::ReadComponentBody(TComponent& Component) {
  TComponent* SavedCurrent = FCurrent;
  TComponent* SavedParent = FParent;
  struct TRestore {
    TReader& R;
    TComponent* Current;
    TComponent* Parent;
    ~TRestore() {
      R.FCurrent = Current;
      R.FParent = Parent;
    }
  } Restore{*this, SavedCurrent, SavedParent};
  FCurrent = &Component;
  ReadPropertiesOf(Component, &Component, ComponentLabel(Component) + ".");
  FParent = &Component;
  while (!EndOfList()) ReadComponentEntry(&Component, false, nullptr);
  ++FBufPos;
}

TComponent* TReader::ReadComponentEntry(TComponent* Parent, bool IsRoot, TComponent* Root) {
  Enter();
  TLevel L{FDepth};
  const int64_t EntryPos = Position();
  uint8_t Flags;
  int64_t ChildPos;
  ReadPrefix(Flags, ChildPos);  // a child position only orders inherited children: ignored
  std::string ClassName = ReadShortString();
  std::string Name = ReadShortString();
  if (ClassName.empty()) ErrorAt("Component class name expected", EntryPos);

  TComponent* C = nullptr;
  std::string Problem;
  if (IsRoot) {
    FRootClassName = ClassName;
    FRootName = Name;
    if (Root) {
      C = Root;
      FState->Touched.push_back({C, C->ComponentState()});
    } else {
      // Without a root there is nothing to read into: these are not offered to the hook.
      const TClassInfo* Class = GetClass(ClassName);
      if (!Class) ErrorAt(FmtStr("Class %s not found", {ClassName}), EntryPos);
      if (!Class->CanCreate()) ErrorAt(FmtStr("Cannot create an instance of %s", {ClassName}), EntryPos);
      C = Class->CreateComponent(nullptr);
      FState->Created.push_back(C);
      FState->Track(C);
      try {
        C->SetName(Name);
      } catch (const EReadError&) {
        throw;
      } catch (const std::exception& E) {
        ErrorAt(E.what(), EntryPos);
      }
    }
    FRoot = C;
    C->SetComponentStateFlag(csLoading, true);
  } else if (Flags & (ffInherited | ffInline)) {
    // An inherited component exists already: it is found, not created.
    C = FRoot->FindComponent(Name);
    if (!C) {
      Problem = FmtStr("Ancestor for \"%s\" not found", {Name});
    } else {
      FState->Touched.push_back({C, C->ComponentState()});
      FState->Track(C);
      C->SetComponentStateFlag(csLoading, true);
    }
  } else {
    const TClassInfo* Class = GetClass(ClassName);
    if (!Class) {
      Problem = FmtStr("Class %s not found", {ClassName});
    } else if (!Class->CanCreate()) {
      Problem = FmtStr("Cannot create an instance of %s", {ClassName});
    } else {
      try {
        C = Class->CreateComponent(FRoot);
        FState->Created.push_back(C);
        FState->Track(C);
        C->SetComponentStateFlag(csLoading, true);
        C->SetName(Name);
        C->SetParentComponent(Parent);
      } catch (const std::bad_alloc&) {
        throw;
      } catch (const std::exception& E) {
        Problem = E.what();
        if (C) delete C;  // the guard takes it off the lists
        C = nullptr;
      }
    }
  }

  if (!C) {
    HandleError(FmtStr("Error reading %s: %s", {Name.empty() ? ClassName : Name, Problem}), EntryPos);
    if (OnComponentRead) OnComponentRead(*this, Parent, ClassName, Name, nullptr);
    SkipComponentBody();
    return nullptr;
  }
  const size_t Index = FState->Loaded.size();
  FState->Loaded.push_back(C);
  C->SetComponentStateFlag(csReading, true);
  if (OnComponentRead) OnComponentRead(*this, Parent, ClassName, Name, C);
  ReadComponentBody(*C);
  // The guard has cleared the entry if a setter freed C meanwhile.
  if (!FState->Loaded[Index]) return nullptr;
  C->SetComponentStateFlag(csReading, false);
  return C;
}

TComponent* TReader::FindReference(std::string_view Name) const {
  auto IsRootName = [&](std::string_view N) {
    return !N.empty() && (SameText(N, FRoot->Name()) || SameText(N, FRootName));
  };
  size_t Dot = Name.find('.');
  if (Dot == std::string_view::npos) {
    auto It = FState->Names.find(AsciiLower(Name));
    if (It != FState->Names.end()) {
      auto [Index, C] = It->second;
      if (Index < FRoot->ComponentCount() && FRoot->Components(Index) == C && SameText(C->Name(), Name))
        return C;
    }
    if (TComponent* C = FRoot->FindComponent(Name)) return C;
    if (IsRootName(Name)) return FRoot;
    return OnFindGlobalComponent && !Name.empty() ? OnFindGlobalComponent(Name) : nullptr;
  }
  std::string_view First = Name.substr(0, Dot);
  TComponent* Base = IsRootName(First)       ? FRoot
                     : OnFindGlobalComponent ? OnFindGlobalComponent(First)
                                             : nullptr;
  Name.remove_prefix(Dot + 1);
  while (Base) {
    Dot = Name.find('.');
    Base = Base->FindComponent(Name.substr(0, Dot));
    if (Dot == std::string_view::npos) break;
    Name.remove_prefix(Dot + 1);
  }
  return Base;
}

void TReader::ResolveFixups() {
  if (!FState->Fixups.empty())
    for (int i = 0; i < FRoot->ComponentCount(); ++i) {
      TComponent* C = FRoot->Components(i);
      if (!C->Name().empty()) FState->Names.emplace(AsciiLower(C->Name()), std::make_pair(i, C));
    }
  // Fix-ups may be added by nobody now, but the guard may mark entries dead while setters run.
  for (size_t i = 0; i < FState->Fixups.size(); ++i) {
    TFixup& F = FState->Fixups[i];
    if (!F.Component) continue;
    TComponent* Target = FindReference(F.Name);
    if (!Target) {
      HandleError(FmtStr("Error reading %s: Component %s not found", {F.Path, F.Name}), F.Position);
      continue;
    }
    try {
      F.Prop->SetComponent(*F.Instance, Target);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& E) {
      HandleError(FmtStr("Error reading %s: %s", {F.Path, E.what()}), F.Position);
    }
  }
  for (TFixup& F : FState->Fixups)
    if (F.Component) F.Component->SetComponentStateFlag(csFixups, false);
}

void TReader::ClearState() {
  FState = nullptr;
  FSearch = nullptr;
  FCurrent = FParent = nullptr;
  FDepth = 0;
}

TComponent* TReader::ReadRootComponent(TComponent* Root) {
  TState State;
  FState = &State;
  FDepth = 0;
  FFailing = false;
  FRoot = Root;
  FRootName.clear();
  FRootClassName.clear();
  TComponent* Result = nullptr;
  try {
    ReadSignature();
    Result = ReadComponentEntry(nullptr, true, Root);
    ResolveFixups();
    for (size_t i = 0; i < State.Loaded.size(); ++i) {
      TComponent* C = State.Loaded[i];
      if (!C) continue;
      try {
        C->Loaded();
      } catch (const std::bad_alloc&) {
        throw;
      } catch (const std::exception& E) {
        HandleError(FmtStr("Error loading %s: %s", {ComponentLabel(*C), E.what()}), Position());
      }
      // Loaded may have freed C; the guard has then cleared its entry.
      if (State.Loaded[i]) {
        C->SetComponentStateFlag(csLoading, false);
        C->SetComponentStateFlag(csReading, false);
        C->SetComponentStateFlag(csFixups, false);
      }
    }
  } catch (...) {
    // Nothing half-read is left behind: what this call created goes, last first (children before
    // their parents and the root), and components that existed get their flags back.
    while (!State.Created.empty()) {
      TComponent* C = State.Created.back();
      State.Created.pop_back();
      delete C;  // nullptr for one already freed by another
    }
    for (auto It = State.Touched.rbegin(); It != State.Touched.rend(); ++It)
      if (It->Component)
        for (TComponentStateItem Flag : {csLoading, csReading, csFixups})
          It->Component->SetComponentStateFlag(Flag, It->Before.Contains(Flag));
    ClearState();
    FRoot = nullptr;
    try {
      FStream.SetPosition(Position());
    } catch (...) {
    }
    throw;
  }
  ClearState();
  FStream.SetPosition(Position());
  return Result;
}

TComponent* ReadComponent(TStream& Stream, TComponent* Root, const TReaderError& OnError) {
  TReader Reader(Stream);
  Reader.OnError = OnError;
  return Reader.ReadRootComponent(Root);
}

TComponent* ReadComponentFile(const std::string& FileName, TComponent* Root, const TReaderError& OnError) {
  TFileStream File(FileName, fmOpenRead);
  return ReadComponent(File, Root, OnError);
}

}  // namespace vex
