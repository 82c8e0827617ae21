// The binary component stream: TWriter writes a component with its stored published properties,
// extra entries and children; TReader reads it back, creating components only from the class
// registry and resolving references by name once the whole stream is read.
//
// Layout. A stream starts with the signature "TPF0" and holds one component:
//   component := [flags] ShortString(class name) ShortString(component name)
//                property* 00  component* 00
//   flags     := byte $F0 | flags (1 inherited, 2 child position, 4 inline), then, with flag 2, an
//                integer value (the child position, read and ignored); written only for the text form
//   property  := ShortString(name, dotted for nested objects: "Pen.Color") value
// A ShortString is a length byte and that many bytes; an empty property name ends the properties
// (it is the 00 byte) and an empty class name ends the children. Integers are little-endian.
//
// Values: a tag byte (TValueType), then
//   vaNull 0        nothing: the end of a list, a set's element names, a collection, an item
//   vaList 1        values up to vaNull
//   vaInt8 2, vaInt16 3, vaInt32 4, vaInt64 19
//                   1, 2, 4 or 8 bytes, signed; the writer uses the smallest that holds the value
//   vaExtended 5    10 bytes, 80-bit extended: what the writer uses for every float (each double
//                   has an exact extended form). Read as the nearest double (exact when it fits;
//                   beyond the double range +-inf; below it +-0 or a subnormal; unnormal
//                   encodings are refused as invalid values)
//   vaDouble 21     8 bytes, IEEE double: read only (a later kind that older readers lack)
//   vaSingle 15     4 bytes, IEEE single      } read as floats; written only when the text form
//   vaCurrency 16   8 bytes, value * 10000    } asks for them (suffixes s, c, d)
//   vaDate 17       8 bytes, IEEE double days }
//   vaString 6      length byte, bytes: ASCII text of up to 255 bytes
//   vaLString 12    32-bit length, bytes: ASCII text of more than 255 bytes
//   vaUTF8String 20 32-bit length, bytes: text with any non-ASCII character, UTF-8
//   vaWString 18    32-bit count of UTF-16 code units, then the units: read only
//                   (vaString and vaLString bytes above 127 are read as Windows-1252 text)
//   vaIdent 7       ShortString: enumeration values, named integers (clRed), component names
//   vaFalse 8, vaTrue 9   Booleans, no payload
//   vaNil 13        no payload: no component
//   vaBinary 10     32-bit length, bytes (pictures, extra entries)
//   vaSet 11        ShortStrings of the members, up to an empty one
//   vaCollection 14 items up to vaNull; an item is an optional integer value (its order), then
//                   vaList and the item's properties up to vaNull
//
// Reading is for untrusted input: every length is checked against the bytes that remain before
// anything is allocated; components, lists and collections together may nest kMaxStreamNesting
// levels deep (the root is the first level); every structural fault (truncation, a bad tag, a
// length past the end, too deep nesting, a wrong signature) raises EReadError with the stream
// position. A property that cannot be applied (unknown name, wrong kind, a setter that raises, a
// reference that is not found), a component that cannot be created (unregistered class, bad or
// taken name, a parent that refuses it) and a Loaded that raises go to the OnError hook first;
// when it sets Handled, the entry is skipped whole and reading goes on at the next.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "Component.h"
#include "Properties.h"
#include "Stream.h"

namespace vex {

enum TValueType : uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
  vaDouble = 21,
};

// The stream's first four bytes.
inline constexpr char kFilerSignature[4] = {'T', 'P', 'F', '0'};
// How deep components, lists and collections may be nested, the root counting as one level (the
// writer also bounds chains of nested objects by it). A chart needs three levels (chart, series,
// function); the bound keeps a hostile stream, or a cycle of children, from exhausting the stack.
inline constexpr int kMaxStreamNesting = 64;

class TReader;
class TWriter;

// What TWriter and TReader share: the root being streamed, and the extra named entries that a
// class declares in DefineProperties.
class VEX4C_EXPORT TFiler {
 public:
  using TReaderProc = std::function<void(TReader& Reader)>;
  using TWriterProc = std::function<void(TWriter& Writer)>;
  using TStreamProc = std::function<void(TStream& Stream)>;

  TFiler() = default;
  TFiler(const TFiler&) = delete;
  TFiler& operator=(const TFiler&) = delete;
  virtual ~TFiler() = default;

  // An extra entry Name. Writing calls WriteData (when HasData), which writes exactly one value;
  // reading calls ReadData when the stream has an entry of that name, which reads exactly one.
  virtual void DefineProperty(std::string_view Name, const TReaderProc& ReadData,
                              const TWriterProc& WriteData, bool HasData) = 0;
  // An extra entry stored as a vaBinary value: WriteData writes the bytes into a memory stream,
  // ReadData gets a memory stream holding them, positioned at the start.
  virtual void DefineBinaryProperty(std::string_view Name, const TStreamProc& ReadData,
                                    const TStreamProc& WriteData, bool HasData) = 0;

  // The component at the top of what is streamed; names of references are relative to it.
  TComponent* Root() const { return FRoot; }

 protected:
  TComponent* FRoot = nullptr;
};

class VEX4C_EXPORT TWriter : public TFiler {
 public:
  explicit TWriter(TStream& Stream);
  // Writes what is still buffered.
  ~TWriter() override;

  // The signature and Root with its properties and children.
  void WriteRootComponent(TComponent& Root);
  // Root's properties (published, then extra entries) and children, without the signature.
  void WriteComponent(TComponent& Component);
  // Passes the buffered bytes to the stream.
  void FlushBuffer();
  // Where the next byte goes, in the stream.
  int64_t Position() const { return FStreamPos + static_cast<int64_t>(FBuffer.size()); }

  void DefineProperty(std::string_view Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(std::string_view Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                            bool HasData) override;

  // The pieces of the layout, for converters: the signature, a component's flags prefix (only
  // written when Flags is not 0), and a ShortString (names; raises EWriteError beyond 255 bytes).
  void WriteSignature();
  void WritePrefix(uint8_t Flags, int64_t ChildPos);
  void WriteStr(std::string_view S);

  // Values, for extra entries.
  void WriteValue(TValueType Value);
  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }
  void WriteInteger(int64_t Value);  // the smallest kind that holds it
  void WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }
  void WriteFloat(double Value);  // vaExtended, exact for every double
  void WriteSingle(float Value);
  void WriteCurrency(int64_t Scaled);  // the value times 10000
  void WriteDate(double Value);
  void WriteString(std::string_view Value);  // UTF-8; the kind as described above
  void WriteIdent(std::string_view Ident);   // "False", "True", "nil" (any case): their own kinds
  void WriteSet(const TEnumInfo& Type, uint64_t Bits);
  void WriteBinary(const void* Data, size_t Count);
  // A collection of persistent items, each with its stored properties and extra entries.
  void WriteCollection(const std::vector<TPersistent*>& Items);
  // The properties of Instance (published, then extra entries) up to the end marker; for items and
  // objects kept in extra entries.
  void WriteProperties(TPersistent& Instance);

 private:
  class TNest;
  void WriteBytes(const void* Data, size_t Count);
  void WriteLength(size_t Count);
  void WriteObjectProperties(TPersistent& Instance, const std::string& Prefix);
  void WriteProperty(TPersistent& Instance, const TPropInfo& P, const std::string& Prefix);
  std::string ReferenceName(const TComponent* Target) const;
  const std::vector<const TPropInfo*>& PropertiesOf(const TClassInfo& Class);

  TStream& FStream;
  int64_t FStreamPos;
  std::vector<uint8_t> FBuffer;
  int FDepth = 0;        // components and collections being written
  int FObjectDepth = 0;  // nested objects being written
  std::string FPrefix;   // of the extra entries being defined
  std::unordered_map<const TClassInfo*, std::vector<const TPropInfo*>> FPropCache;
};

// Given a message about an entry that cannot be applied; setting Handled skips the entry.
using TReaderError = std::function<void(TReader& Reader, const std::string& Message, bool& Handled)>;
// Told of every component entry, in stream order: Component is what was read, or nullptr when the
// entry was skipped through the error hook. Parent is the component the entry lies in.
using TComponentReadEvent =
    std::function<void(TReader& Reader, TComponent* Parent, const std::string& ClassName,
                       const std::string& Name, TComponent* Component)>;
// Finds a top-level component by name, for references of the form "Owner.Name" outside the root.
using TFindGlobalComponent = std::function<TComponent*(std::string_view Name)>;

class VEX4C_EXPORT TReader : public TFiler {
 public:
  explicit TReader(TStream& Stream);
  // Leaves the stream positioned just after what was read.
  ~TReader() override;

  // Reads the signature and one component. With Root nullptr the root is created from its class,
  // with no owner, and the caller owns the result. Otherwise the stream is read into Root, which
  // keeps its name (the stored one is RootName()) and may be of another class than the stream's.
  // Components read inside the root are owned by it and put in their parent with
  // SetParentComponent; csLoading and csReading are set while they are read; after the whole
  // stream is read references are resolved, then Loaded is called once on every component read,
  // the root first, in stream order.
  // On an error that is not handled, every component this call created is freed, Root's state
  // flags are restored, and EReadError is raised (message ending in " at position N").
  TComponent* ReadRootComponent(TComponent* Root = nullptr);

  TReaderError OnError;
  TComponentReadEvent OnComponentRead;
  TFindGlobalComponent OnFindGlobalComponent;

  const std::string& RootName() const { return FRootName; }
  const std::string& RootClassName() const { return FRootClassName; }
  // The component whose entry is being read, and the one it lies in.
  TComponent* Owner() const { return FCurrent; }
  TComponent* Parent() const { return FParent; }
  // The stream position of the next byte to be read.
  int64_t Position() const { return FBufStart + static_cast<int64_t>(FBufPos); }

  void DefineProperty(std::string_view Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(std::string_view Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                            bool HasData) override;

  // The pieces of the layout, for converters: the signature (EReadError when it is wrong), a
  // component's optional flags prefix (Flags 0 when there is none), a ShortString.
  void ReadSignature();
  void ReadPrefix(uint8_t& Flags, int64_t& ChildPos);
  std::string ReadStr();

  // Values, for extra entries. A value of another kind than asked raises EReadError; a value that
  // is well-formed but not acceptable (invalid UTF-8, an unnormal extended) raises EConvertError.
  TValueType NextValue();  // without consuming it
  TValueType ReadValue();
  void CheckValue(TValueType Expected);
  void ReadListBegin() { CheckValue(vaList); }
  bool EndOfList();  // the next value (or name) is vaNull, the end marker
  void ReadListEnd() { CheckValue(vaNull); }
  int64_t ReadInteger();                    // any integer kind
  bool ReadBoolean();                       // vaFalse, vaTrue
  double ReadFloat();                       // any float kind, or an integer
  int64_t ReadCurrency();                   // vaCurrency exactly: the value times 10000
  std::string ReadString();                 // any string kind, as UTF-8
  std::string ReadIdent();                  // vaIdent, or "False", "True", "nil" for their kinds
  uint64_t ReadSet(const TEnumInfo& Type);  // raises EPropertyError for a name Type lacks
  std::vector<uint8_t> ReadBinary();
  // Calls AddItem(Index) for each item and reads the item's properties into the object it returns.
  void ReadCollection(const std::function<TPersistent*(int Index)>& AddItem);
  // Reads properties into Instance up to the end marker (items, objects kept in extra entries).
  void ReadProperties(TPersistent& Instance);
  // Skips one value of any kind.
  void SkipValue();

  // Raises EReadError with Message and the current position.
  [[noreturn]] void Error(const std::string& Message) const;

 private:
  struct TFixup;
  struct TDefineSearch;
  class TGuard;
  class TState;

  // Input.
  void Fill(size_t Count);
  void Need(size_t Count);
  uint8_t ReadByte();
  void ReadBytes(void* Data, size_t Count);
  void SkipBytes(uint64_t Count);
  uint64_t ReadLength(uint64_t UnitSize);
  std::string ReadShortString();
  void SkipShortString();
  void Seek(int64_t Pos);
  void Enter();
  void Leave() { --FDepth; }

  // Structure.
  TComponent* ReadComponentEntry(TComponent* Parent, bool IsRoot, TComponent* Root);
  void ReadComponentBody(TComponent& Component);
  void SkipComponentBody();
  void ReadPropertiesOf(TPersistent& Instance, TComponent* Component, const std::string& NamePrefix);
  void ReadProperty(TPersistent& Instance, TComponent* Component, const std::string& NamePrefix);
  bool ApplyPublished(TPersistent& Obj, const TPropInfo& P, TComponent* Component,
                      const std::string& NamePrefix, const std::string& Path, int64_t EntryPos);
  bool ApplyDefined(TPersistent& Obj, std::string_view Name, const std::string& Path, int64_t EntryPos);
  static bool AcceptsKind(const TPropInfo& P, TValueType Kind);
  const TPropInfo* FindProperty(const TClassInfo& Class, std::string_view Name);
  void ResolveFixups();
  TComponent* FindReference(std::string_view Name) const;
  // Reports Message to the hook; returns whether it was handled, raises EReadError otherwise.
  bool HandleError(const std::string& Message, int64_t Position);
  [[noreturn]] void ErrorAt(const std::string& Message, int64_t Position) const;
  void ClearState();

  TStream& FStream;
  int64_t FStreamSize;
  int64_t FBufStart;
  std::vector<uint8_t> FBuffer;
  size_t FBufLen = 0;  // bytes of FBuffer that hold stream data
  size_t FBufPos = 0;
  int FDepth = 0;
  bool FFailing = false;   // an error was not handled: the read is ending
  std::string FEntryPath;  // of the extra entry being read, for messages
  int64_t FEntryPos = 0;

  std::string FRootName;
  std::string FRootClassName;
  TComponent* FCurrent = nullptr;
  TComponent* FParent = nullptr;
  TState* FState = nullptr;
  TDefineSearch* FSearch = nullptr;
  std::unordered_map<const TClassInfo*, std::unordered_map<std::string, const TPropInfo*>> FPropTables;
};

// Convenience: the whole component stream of Root into Stream, or out of it (see
// TReader::ReadRootComponent for Root and the result).
VEX4C_EXPORT void WriteComponent(TStream& Stream, TComponent& Root);
VEX4C_EXPORT TComponent* ReadComponent(TStream& Stream, TComponent* Root = nullptr,
                                       const TReaderError& OnError = {});
// Files: writing goes through TReplaceFileStream, so a failure leaves the old file intact.
VEX4C_EXPORT void WriteComponentFile(const std::string& FileName, TComponent& Root);
VEX4C_EXPORT TComponent* ReadComponentFile(const std::string& FileName, TComponent* Root = nullptr,
                                           const TReaderError& OnError = {});

}  // namespace vex
