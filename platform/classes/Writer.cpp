// TWriter: components with their stored published properties, extra entries and children.
#include <cstring>
#include <limits>

#include "platform/classes/Filer.h"
#include "platform/classes/Filer_p.h"

namespace vex {

namespace {

// Bytes gathered before they are handed to the stream: one virtual call per few kilobytes instead
// of one per value.
constexpr size_t kWriteBufferSize = 8192;

}  // namespace

// Counts a level of nesting (of components and collections, or of nested objects) for the time it
// is written; a cycle in GetChildren or in nested objects would otherwise recurse until the stack
// overflows. Components and collections share the reader's bound, so that whatever is written can
// be read.
class TWriter::TNest {
 public:
  explicit TNest(int& Depth) : FDepth(Depth) {
    if (++FDepth > kMaxStreamNesting) {
      --FDepth;
      throw EWriteError(FmtStr("Nesting deeper than %d levels", {IntToStr(kMaxStreamNesting)}));
    }
  }
  ~TNest() { --FDepth; }
  TNest(const TNest&) = delete;
  TNest& operator=(const TNest&) = delete;

 private:
  int& FDepth;
};

TWriter::TWriter(TStream& Stream) : FStream(Stream), FStreamPos(Stream.Position()) {
  FBuffer.reserve(kWriteBufferSize);
}

TWriter::~TWriter() {
  try {
    FlushBuffer();
  } catch (...) {
    // A destructor cannot report it; whoever wanted the bytes called FlushBuffer or
    // WriteRootComponent, which raise.
  }
}

void TWriter::FlushBuffer() {
  if (FBuffer.empty()) return;
  FStream.WriteBuffer(FBuffer.data(), FBuffer.size());
  FStreamPos += static_cast<int64_t>(FBuffer.size());
  FBuffer.clear();
}

void TWriter::WriteBytes(const void* Data, size_t Count) {
  const auto* P = static_cast<const uint8_t*>(Data);
  FBuffer.insert(FBuffer.end(), P, P + Count);
  if (FBuffer.size() >= kWriteBufferSize) FlushBuffer();
}

void TWriter::WriteValue(TValueType Value) {
  uint8_t B = Value;
  WriteBytes(&B, 1);
}

void TWriter::WriteLength(size_t Count) {
  if (Count > std::numeric_limits<uint32_t>::max()) throw EWriteError("Value too long for the stream");
  uint8_t B[4];
  for (int i = 0; i < 4; ++i) B[i] = static_cast<uint8_t>(Count >> (8 * i));
  WriteBytes(B, 4);
}

void TWriter::WriteSignature() {
  WriteBytes(kFilerSignature, sizeof kFilerSignature);
}

void TWriter::WritePrefix(uint8_t Flags, int64_t ChildPos) {
  if (Flags == 0) return;
  uint8_t B = static_cast<uint8_t>(0xF0 | (Flags & 0x0F));
  WriteBytes(&B, 1);
  if (Flags & 2) WriteInteger(ChildPos);
}

void TWriter::WriteStr(std::string_view S) {
  if (S.size() > 255) throw EWriteError(FmtStr("Name \"%s...\" is longer than 255 bytes", {S.substr(0, 32)}));
  uint8_t Len = static_cast<uint8_t>(S.size());
  WriteBytes(&Len, 1);
  WriteBytes(S.data(), S.size());
}

void TWriter::WriteInteger(int64_t Value) {
  uint8_t B[9];
  size_t N;
  if (Value >= INT8_MIN && Value <= INT8_MAX) {
    B[0] = vaInt8;
    N = 1;
  } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
    B[0] = vaInt16;
    N = 2;
  } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
    B[0] = vaInt32;
    N = 4;
  } else {
    B[0] = vaInt64;
    N = 8;
  }
  auto U = static_cast<uint64_t>(Value);
  for (size_t i = 0; i < N; ++i) B[1 + i] = static_cast<uint8_t>(U >> (8 * i));
  WriteBytes(B, 1 + N);
}

// Floats go out as the 10-byte extended kind, which every reader of the classic stream knows and
// which holds each double exactly; the 8-byte double kind is a later addition that older readers
// take for another kind, losing the rest of the stream.
void TWriter::WriteFloat(double Value) {
  uint8_t B[11];
  B[0] = vaExtended;
  DoubleToExtended(Value, B + 1);
  WriteBytes(B, 11);
}

void TWriter::WriteSingle(float Value) {
  uint8_t B[5];
  B[0] = vaSingle;
  uint32_t Bits;
  std::memcpy(&Bits, &Value, 4);
  for (int i = 0; i < 4; ++i) B[1 + i] = static_cast<uint8_t>(Bits >> (8 * i));
  WriteBytes(B, 5);
}

void TWriter::WriteCurrency(int64_t Scaled) {
  WriteValue(vaCurrency);
  auto U = static_cast<uint64_t>(Scaled);
  uint8_t B[8];
  for (int i = 0; i < 8; ++i) B[i] = static_cast<uint8_t>(U >> (8 * i));
  WriteBytes(B, 8);
}

void TWriter::WriteDate(double Value) {
  WriteValue(vaDate);
  uint64_t Bits;
  std::memcpy(&Bits, &Value, 8);
  uint8_t B[8];
  for (int i = 0; i < 8; ++i) B[i] = static_cast<uint8_t>(Bits >> (8 * i));
  WriteBytes(B, 8);
}

void TWriter::WriteString(std::string_view Value) {
  bool Ascii = true;
  for (char C : Value)
    if (static_cast<unsigned char>(C) >= 0x80) {
      Ascii = false;
      break;
    }
  if (Ascii && Value.size() <= 255) {
    uint8_t B[2] = {vaString, static_cast<uint8_t>(Value.size())};
    WriteBytes(B, 2);
  } else {
    // A reader could not tell broken bytes from text; refusing them here names the culprit.
    if (!Ascii && !IsValidUtf8(Value)) throw EWriteError("Invalid UTF-8 text cannot be written");
    WriteValue(Ascii ? vaLString : vaUTF8String);
    WriteLength(Value.size());
  }
  WriteBytes(Value.data(), Value.size());
}

void TWriter::WriteIdent(std::string_view Ident) {
  if (SameText(Ident, "False")) return WriteValue(vaFalse);
  if (SameText(Ident, "True")) return WriteValue(vaTrue);
  if (SameText(Ident, "nil")) return WriteValue(vaNil);
  WriteValue(vaIdent);
  WriteStr(Ident);
}

void TWriter::WriteSet(const TEnumInfo& Type, uint64_t Bits) {
  WriteValue(vaSet);
  for (int i = 0; i < Type.Count() && i < 64; ++i)
    if (Bits & (uint64_t{1} << i)) WriteStr(Type.NameOf(i));
  WriteStr("");
}

void TWriter::WriteBinary(const void* Data, size_t Count) {
  WriteValue(vaBinary);
  WriteLength(Count);
  WriteBytes(Data, Count);
}

void TWriter::WriteCollection(const std::vector<TPersistent*>& Items) {
  TNest Nest(FDepth);
  WriteValue(vaCollection);
  for (TPersistent* Item : Items) {
    WriteValue(vaList);
    if (Item) WriteObjectProperties(*Item, "");
    WriteValue(vaNull);
  }
  WriteValue(vaNull);
}

void TWriter::WriteProperties(TPersistent& Instance) {
  WriteObjectProperties(Instance, "");
  WriteValue(vaNull);
}

const std::vector<const TPropInfo*>& TWriter::PropertiesOf(const TClassInfo& Class) {
  // Properties() merges the ancestors' tables on every call; a stream of many components of few
  // classes asks once per class.
  auto It = FPropCache.find(&Class);
  if (It == FPropCache.end()) It = FPropCache.emplace(&Class, Class.Properties()).first;
  return It->second;
}

std::string TWriter::ReferenceName(const TComponent* Target) const {
  // A component without a name cannot be found again; such a reference is not written.
  if (!Target || Target->Name().empty()) return {};
  const TComponent* Owner = Target->Owner();
  if (Target == FRoot || Owner == FRoot || !Owner || Owner->Name().empty()) return Target->Name();
  return Owner->Name() + "." + Target->Name();
}

void TWriter::WriteProperty(TPersistent& Instance, const TPropInfo& P, const std::string& Prefix) {
  if (P.Kind == pkObject) {
    if (P.StoredFn && !P.StoredFn(Instance)) return;
    TPersistent* Sub = P.GetObject(Instance);
    if (!Sub) return;
    TNest Nest(FObjectDepth);
    WriteObjectProperties(*Sub, Prefix + P.Name + ".");
    return;
  }
  // A property without a setter could not be read back.
  if (P.ReadOnly() || !P.IsStored(Instance)) return;
  switch (P.Kind) {
    case pkInteger: {
      int64_t V = P.GetOrd(Instance);
      WriteStr(Prefix + P.Name);
      if (P.Idents)
        if (auto Ident = P.Idents->ToIdent(V)) {
          WriteValue(vaIdent);
          WriteStr(*Ident);
          return;
        }
      WriteInteger(V);
      return;
    }
    case pkEnum: {
      int64_t V = P.GetOrd(Instance);
      WriteStr(Prefix + P.Name);
      std::string_view Ident = P.EnumType->NameOf(V);
      if (P.EnumType == &EnumInfo<bool>())
        WriteBoolean(V != 0);
      else if (!Ident.empty()) {
        WriteValue(vaIdent);
        WriteStr(Ident);
      } else
        WriteInteger(V);  // a value outside its type: the reader refuses it by kind
      return;
    }
    case pkSet: {
      uint64_t V = static_cast<uint64_t>(P.GetOrd(Instance));
      WriteStr(Prefix + P.Name);
      WriteSet(*P.EnumType, V);
      return;
    }
    case pkFloat: {
      double V = P.GetFloat(Instance);
      WriteStr(Prefix + P.Name);
      WriteFloat(V);
      return;
    }
    case pkString: {
      std::string V = P.GetStr(Instance);
      WriteStr(Prefix + P.Name);
      WriteString(V);
      return;
    }
    case pkComponent: {
      std::string Name = ReferenceName(static_cast<const TComponent*>(P.GetObject(Instance)));
      if (Name.empty()) return;
      WriteStr(Prefix + P.Name);
      WriteValue(vaIdent);
      WriteStr(Name);
      return;
    }
    case pkObject:
      return;
  }
}

void TWriter::WriteObjectProperties(TPersistent& Instance, const std::string& Prefix) {
  for (const TPropInfo* P : PropertiesOf(Instance.ClassType())) WriteProperty(Instance, *P, Prefix);
  std::string Saved = std::move(FPrefix);
  FPrefix = Prefix;
  try {
    Instance.DefineProperties(*this);
  } catch (...) {
    FPrefix = std::move(Saved);
    throw;
  }
  FPrefix = std::move(Saved);
}

void TWriter::DefineProperty(std::string_view Name, const TReaderProc&, const TWriterProc& WriteData,
                             bool HasData) {
  if (!HasData || !WriteData) return;
  WriteStr(FPrefix + std::string(Name));
  int64_t Start = Position();
  WriteData(*this);
  // An entry without a value would make the reader take the next name for its value.
  if (Position() == Start) throw EWriteError(FmtStr("Extra entry %s%s wrote no value", {FPrefix, Name}));
}

void TWriter::DefineBinaryProperty(std::string_view Name, const TStreamProc&, const TStreamProc& WriteData,
                                   bool HasData) {
  if (!HasData || !WriteData) return;
  TMemoryStream Data;
  WriteData(Data);
  WriteStr(FPrefix + std::string(Name));
  WriteBinary(Data.Memory(), Data.Bytes().size());
}

void TWriter::WriteComponent(TComponent& Component) {
  TNest Nest(FDepth);
  // Restores the flag on every path, an exception from a getter included.
  struct TWritingFlag {
    TComponent& C;
    bool Was;
    explicit TWritingFlag(TComponent& AC) : C(AC), Was(AC.ComponentState().Contains(csWriting)) {
      C.SetComponentStateFlag(csWriting, true);
    }
    ~TWritingFlag() { C.SetComponentStateFlag(csWriting, Was); }
  } Flag(Component);
  if (!FRoot) FRoot = &Component;
  WriteStr(Component.ClassName());
  WriteStr(Component.Name());
  WriteObjectProperties(Component, "");
  WriteValue(vaNull);
  Component.GetChildren(
      [this](TComponent* Child) {
        if (Child) WriteComponent(*Child);
      },
      FRoot);
  WriteValue(vaNull);
}

void TWriter::WriteRootComponent(TComponent& Root) {
  FRoot = &Root;
  WriteSignature();
  WriteComponent(Root);
  FlushBuffer();
}

void WriteComponent(TStream& Stream, TComponent& Root) {
  TWriter Writer(Stream);
  Writer.WriteRootComponent(Root);
}

void WriteComponentFile(const std::string& FileName, TComponent& Root) {
  TReplaceFileStream File(FileName);
  WriteComponent(File, Root);
  File.Commit();
}

}  // namespace vex
